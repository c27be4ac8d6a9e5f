// Answers of lookups remembered by the exact bytes of the name asked, for a
// directory that never changes once read: a name asked again is answered
// by one hash probe and one comparison.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/flat_index.h"

namespace vesqua::base {

class NameMemo {
 public:
  // True with the remembered answer when `name` was asked before.
  bool Find(std::string_view name, int* answer) const {
    const uint32_t i = index_.Find(platform::HashBytes(name), [&](uint32_t k) {
      return std::string_view(bytes_).substr(items_[k].offset, items_[k].size) == name;
    });
    if (i == platform::FlatIndex::kNone) return false;
    *answer = items_[i].answer;
    return true;
  }

  // Remembers an answer; when the memo is full it starts again empty, so
  // any number of different names costs bounded memory.
  void Remember(std::string_view name, int answer) {
    if (name.size() > kMaxName) return;
    if (items_.size() >= kMaxItems || bytes_.size() + name.size() > kMaxBytes) Clear();
    index_.Add(platform::HashBytes(name), static_cast<uint32_t>(items_.size()));
    items_.push_back(
        {static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(name.size()), answer});
    bytes_.append(name);
  }

  void Clear() {
    index_.Clear();
    items_.clear();
    bytes_.clear();
  }

 private:
  static constexpr size_t kMaxName = 512;
  static constexpr size_t kMaxItems = 16384;
  static constexpr size_t kMaxBytes = size_t{1} << 20;

  struct Item {
    uint32_t offset;
    uint32_t size;
    int answer;
  };

  platform::FlatIndex index_;
  std::vector<Item> items_;
  std::string bytes_;
};

}  // namespace vesqua::base
