// The display-driver chooser shown at start-up (--SELDRIVER): a list of the
// displays, the first selected.
#pragma once

#include <string>
#include <vector>

#include "graphics/ddraw_device.h"
#include "platform/dialog.h"

namespace vesqua::app {

class DriverSelectDialog {
 public:
  // `names`: the drivers' texts in table order (CP932).
  explicit DriverSelectDialog(std::vector<std::string> names) : names_(std::move(names)) {}

  const std::vector<std::string>& names() const { return names_; }
  int selected() const { return selected_; }
  // Ignored outside the list.
  void Select(int index);
  // The selected index (-1 for an empty list), or -1 for Cancel.
  int Ok() const { return names_.empty() ? -1 : selected_; }
  int Cancel() const { return -1; }

 private:
  std::vector<std::string> names_;
  int selected_ = 0;
};

// Shows the chooser in a window of its own (it has no parent) and answers
// the chosen driver's index, or -1. `run` shows the view (tests give their
// own; null: a window of its own).
int ShowDriverSelectDialog(int count, const graphics::DisplayDriverRecord* drivers,
                           int (*run)(platform::DialogModel&) = nullptr);

}  // namespace vesqua::app
