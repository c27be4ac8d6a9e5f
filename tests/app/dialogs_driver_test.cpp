// The driver chooser: the list of the displays, the first selected.
#include <gtest/gtest.h>

#include "app/dialogs/driver_dialog.h"

namespace vesqua::app {
namespace {

// Plays the user of the driver chooser: a runner opens the dialog model, may pick an entry,
// presses a button and hands back the result. OK must give the index of the chosen display and
// Cancel -1.
TEST(DriverSelectDialog, OkGivesTheSelectedDriverCancelGivesNone) {
  graphics::DisplayDriverRecord drivers[3];
  drivers[0].description = "主ディスプレイ";
  drivers[1].description = "Display 2";
  drivers[2].description = "Display 3";
  struct Case {
    int select;  // -1: leave the first selected
    int32_t press;
    int chosen;
  };
  for (const Case& c : {Case{-1, platform::kDialogOk, 0}, Case{2, platform::kDialogOk, 2},
                        Case{7, platform::kDialogOk, 0}, Case{1, platform::kDialogCancel, -1}}) {
    // The lambda captures nothing, so it reaches the current case through this static pointer, set
    // anew before each showing.
    static const Case* current;
    current = &c;
    auto run = [](platform::DialogModel& view) {
      view.OnOpen();
      platform::DialogControl* combo = view.Find(1000);
      EXPECT_EQ(combo->items,
                (std::vector<std::string>{"主ディスプレイ", "Display 2", "Display 3"}));
      if (current->select >= 0) {
        // Index 7 lies past the three entries, and OK then answers 0, the first display.
        combo->selected = current->select;
        view.Notify(1000, platform::DialogNotice::kChanged);
      }
      view.Press(current->press);
      return view.Result();
    };
    EXPECT_EQ(ShowDriverSelectDialog(3, drivers, run), c.chosen) << c.select;
  }
  DriverSelectDialog empty({});
  // With no displays even OK gives -1.
  EXPECT_EQ(empty.Ok(), -1);
}

}  // namespace
}  // namespace vesqua::app
