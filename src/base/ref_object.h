// The reference-counted base of every shared object: stores, file readers,
// sound streams and surfaces. Held through base::Ref<T> (base/ref.h).
#pragma once

#include <atomic>
#include <cstdint>

namespace vesqua::base {

class RefObject {
 public:
  RefObject() = default;
  RefObject(const RefObject&) = delete;
  RefObject& operator=(const RefObject&) = delete;

  // The interface query every reference-counted object answers with 1.
  virtual int QueryInterface(const void* /*id*/, void** /*out*/) { return 1; }
  // Raises the count; answers the new count. Safe from any thread.
  virtual int AddRef() { return ++count_; }
  // Lowers the count; the release that reaches 0 destroys the object and
  // answers 0. A count already 0 answers 0 and does nothing. An object that
  // lives inside another may redirect both to its owner.
  virtual int Release() {
    int current = count_.load();
    do {
      if (current <= 0) return 0;
    } while (!count_.compare_exchange_weak(current, current - 1));
    if (current - 1 == 0) {
      delete this;
      return 0;
    }
    return current - 1;
  }
  int RefCount() const { return count_.load(); }

 protected:
  virtual ~RefObject() = default;

 private:
  std::atomic<int32_t> count_{1};  // a new object starts with one reference
};

}  // namespace vesqua::base
