// The menu a MAKEMENU block described, shown and run until the player
// chooses, cancels or the time runs out.
#pragma once

namespace vesqua::game {

class GameCommand;

// Runs the menu data of `menu` (a MAKEMENU record holding it) frame by
// frame; `runner` is the statement that runs it (its interpreter calls the
// EXTRAFUNC labels and raises the markup's events). Answers the chosen
// item's number, -1 when cancelled, -2 when timed out, 0 at once for a
// type neither text nor picture. The objects it shows stay in the menu's
// runtime for FreeMenuData; what a frame or a label throws passes on with
// them there.
int RunMenu(GameCommand& menu, GameCommand& runner);

}  // namespace vesqua::game
