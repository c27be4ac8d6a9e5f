// The label table of one interpreter: a flat open-addressing table from a
// label's name to its record, the names kept end to end in one buffer.
// Labels are only ever added or re-targeted until the table is cleared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesqua::script {

class ScriptCommand;

class LabelMap {
 public:
  // The target of the name (null while the label is pending), or null
  // when the name is no label; `found` says which.
  ScriptCommand* Find(std::string_view name, bool* found) const;
  // Sets the target of the name, adding the name when new.
  void Define(std::string_view name, ScriptCommand* target);
  void Clear();
  size_t Size() const { return size_; }
  // f(name, target) for every label, in no particular order.
  template <typename F>
  void ForEach(F f) const {
    for (const Slot& slot : slots_) {
      if (slot.offset != kEmpty) f(Name(slot), slot.target);
    }
  }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  struct Slot {
    uint32_t hash = 0;
    uint32_t offset = kEmpty;  // of the name in names_
    uint32_t size = 0;
    ScriptCommand* target = nullptr;
  };

  std::string_view Name(const Slot& slot) const {
    return std::string_view(names_).substr(slot.offset, slot.size);
  }
  // The slot holding the name, or the empty slot where it would go.
  size_t Probe(std::string_view name, uint32_t hash) const;
  void Grow();

  std::vector<Slot> slots_;  // a power of two long, at most 3/4 full
  std::string names_;
  size_t size_ = 0;
};

}  // namespace vesqua::script
