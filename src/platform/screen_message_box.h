// Message boxes on screen: drawn as a modal box over the game window, or in
// a small window of their own while no game window exists. Every box is
// answered and logged through the box hooks; without a display the box
// goes to the debug output as the default sink does.
#pragma once

namespace vesqua::platform {

// Installs the on-screen sink for the rest of the process (the program
// does it once at start-up). Main thread only.
void InstallScreenMessageBoxes();

}  // namespace vesqua::platform
