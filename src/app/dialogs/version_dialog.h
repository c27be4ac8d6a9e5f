// The version dialog: the game's own version texts and the engine's.
#pragma once

#include <optional>
#include <string>

#include "app/dialogs/dialog_view.h"
#include "game/system_services.h"

namespace vesqua::app {

// The texts the script gives the dialog (CP932).
using GameVersionTexts = game::VersionTexts;

// What stands for the executable's version information: the product name,
// version and copyright the engine was built with.
struct ExecutableVersion {
  std::string product_name;
  std::string product_version;
  std::string legal_copyright;
};

// The engine's version information (none would leave only the heading).
std::optional<ExecutableVersion> EngineVersion();

// The dialog's text: "バージョン情報" alone without version information,
// else the game's three texts, a blank line, "<name> Version <version>"
// and the copyright, each line ending in CR LF.
std::string VersionText(const GameVersionTexts& game,
                        const std::optional<ExecutableVersion>& executable);

// Shows the version dialog over the game window until OK.
void ShowVersionDialog(const ModalRunner& run, const GameVersionTexts& game);

}  // namespace vesqua::app
