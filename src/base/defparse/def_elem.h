// One element of a parsed definition file: a section, a block, an integer
// or a string, with its children in file order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vesqua::base {

class DefParse;

class DEFELEM {
 public:
  // Kinds, as flags.
  static constexpr int32_t kInteger = 1;
  static constexpr int32_t kString = 2;
  static constexpr int32_t kBlock = 4;
  static constexpr int32_t kSection = 8;

  // Frees every descendant (iteratively, so deep nesting cannot exhaust the
  // stack). Siblings are not touched.
  ~DEFELEM() { FreeChildren(); }
  DEFELEM(const DEFELEM&) = delete;
  DEFELEM& operator=(const DEFELEM&) = delete;

  int32_t Flags() const { return flags_; }
  // The element's name; null for an unnamed element and for a section.
  const char* Name() const { return name_.empty() ? nullptr : name_.c_str(); }
  // An integer's value; 0 for the other kinds.
  int32_t Value() const { return value_; }
  // A string's text or a section's name; empty for the other kinds. Owned by
  // the element (valid while the parser keeps it).
  const std::string& Text() const { return text_; }

  // The first child whose name equals `name` ignoring ASCII case (double-byte
  // characters compared whole); null when none has it.
  DEFELEM* FindName(const char* name) const;
  // FindName; raises ExceptionHandle "DEFELEM::GetName - Illegal Name %s -"
  // when there is no such child.
  DEFELEM* GetName(const char* name) const;
  // The child at the 0-based index; raises ExceptionHandle
  // "DEFELEM::GetArray - Illegal Index %d -" when the index is negative or at
  // or past the number of children.
  DEFELEM* GetArray(int index) const;
  // Number of children; 0 when none.
  int GetCount() const;

  // Walking the children in file order: the first child (null when none) and
  // the child after `child`, one of this element's children (null after the
  // last).
  DEFELEM* FirstChild() const { return children_ ? children_->next_ : nullptr; }
  DEFELEM* NextChild(const DEFELEM* child) const {
    return child == children_ ? nullptr : child->next_;
  }

 private:
  friend class DefParse;

  // Elements are made only by the parser, which owns them.
  DEFELEM(int32_t flags, std::string name) : flags_(flags), name_(std::move(name)) {}

  // Frees every descendant; the element is left without children.
  void FreeChildren();
  // Links `child` (a free element, taken over) after the last child.
  void Append(DEFELEM* child);
  // Equal ignoring ASCII letter case, double-byte characters compared whole.
  static bool SameName(std::string_view a, std::string_view b);

  DEFELEM* children_ = nullptr;  // last child of a circular list
  DEFELEM* next_ = nullptr;      // next sibling in the parent's circular list
  int32_t flags_;
  std::string name_;
  int32_t value_ = 0;
  std::string text_;
};

}  // namespace vesqua::base
