// Ref<T>: a counted handle to a reference-counted object (anything with
// AddRef and Release: surfaces, stores, readers, streams).
#pragma once

#include <cstddef>
#include <utility>

namespace vesqua::base {

// Holds one reference. Copying adds a reference, destruction and reset give
// it up. A raw pointer becomes a Ref only by saying what happens to its
// reference: Adopt takes over the one the caller holds (a new object, a
// Duplicate), Share adds one of the handle's own.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: null converts implicitly

  // Takes over the caller's reference to `object` (null gives an empty Ref).
  static Ref Adopt(T* object) { return Ref(object); }
  // Adds a reference to `object` (null gives an empty Ref).
  static Ref Share(T* object) {
    if (object) object->AddRef();
    return Ref(object);
  }

  Ref(const Ref& other) : object_(other.object_) {
    if (object_) object_->AddRef();
  }
  Ref(Ref&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  template <class U>
  Ref(const Ref<U>& other) : object_(other.get()) {  // NOLINT: upcast
    if (object_) object_->AddRef();
  }
  template <class U>
  Ref(Ref<U>&& other) noexcept : object_(other.release()) {}  // NOLINT: upcast

  ~Ref() { reset(); }

  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Gives the reference back to the caller, who must release it; the handle
  // becomes empty.
  [[nodiscard]] T* release() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }
  // Releases the reference held (if any); the handle becomes empty.
  void reset() {
    if (T* object = std::exchange(object_, nullptr)) object->Release();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.object_ == b.object_; }
  friend bool operator==(const Ref& a, const T* b) { return a.object_ == b; }

 private:
  explicit Ref(T* object) : object_(object) {}
  T* object_ = nullptr;
};

template <class T>
Ref<T> AdoptRef(T* object) {
  return Ref<T>::Adopt(object);
}
template <class T>
Ref<T> ShareRef(T* object) {
  return Ref<T>::Share(object);
}

}  // namespace vesqua::base
