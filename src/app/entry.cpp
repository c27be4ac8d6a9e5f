// WinMain.
#include "app/entry.h"

#include <exception>
#include <memory>

#include "app/context.h"
#include "app/error_box.h"
#include "app/game_window.h"
#include "base/context.h"
#include "base/exception_handle.h"
#include "game/context.h"
#include "graphics/context.h"
#include "platform/context.h"
#include "platform/debug_out.h"
#include "platform/instance_lock.h"
#include "platform/process.h"
#include "platform/screen_message_box.h"
#include "platform/termination.h"
#include "platform/text_codec.h"
#include "scene/scene_context.h"
#include "script/context.h"
#include "sound/sound_context.h"

namespace vesqua::app {
namespace {

// Carries the program from its start to its exit code or restart. WinMain records the path and
// arguments, takes the instance guard, runs the window through RunGameWindow, then clears the
// process-wide contexts and gives up the guard before it returns or restarts. RunGameWindow turns
// an exception out of Main into a box and exit code 1, so the clean-up in WinMain still follows.
constexpr const char* kErrorCaption = "翠環堂 Exception Error";

// An error that is no ExceptionHandle, as one.
base::ExceptionHandle Unexpected(const char* what) {
  // The text is passed through "%s", so a percent sign in it is not read as a format.
  return base::ExceptionHandle(__FILE__, __LINE__).Format(0, nullptr, "%s", what);
}

// Main with every error turned into the box: the window goes first, so the
// box stands alone on the desktop.
int RunGameWindow(const std::vector<std::string>& arguments) {
  auto window = std::make_unique<GameWindow>();
  // Declared outside the try because the box is shown after the handlers have ended and the window
  // is gone.
  base::ExceptionHandle error(__FILE__, __LINE__);
  try {
    return window->Main(arguments);
  } catch (const base::ExceptionHandle& e) {
    error = e;
  } catch (const std::exception& e) {
    error = Unexpected(e.what());
  } catch (...) {
    error = Unexpected("unknown exception");
  }
  window.reset();
  ShowExceptionBox(error, kErrorCaption);
  return 1;
}

// What the run left in the process-wide state goes before the program
// ends or starts again: the script's state first (its arrays live in the
// foundation's heap), the platform's fonts and the raster switches last.
void ReleaseProcessState() {
  script::Context().Reset();
  game::Context().Reset();
  scene::Context().Reset();
  Context().Reset();
  sound::Context().Reset();
  base::Context().Reset();
  platform::Context().Reset();
  graphics::Context().Reset();
}

}  // namespace

std::string InstanceName(std::string_view path) {
  std::string name;
  for (size_t i = 0; i < path.size();) {
    const size_t n = platform::Cp932CharLength(path, i);
    // In CP932 the second byte of a character can be 0x5C, the value of '\', so only one-byte
    // characters are tested: the pair 83 5C stays whole, while "C:\a" becomes "C:/a".
    if (n == 1 && path[i] == '\\') {
      name += '/';
    } else {
      name.append(path, i, n);
    }
    i += n;
  }
  return name;
}

std::vector<std::string> RestartArguments(const std::string& program,
                                          const std::vector<std::string>& arguments, int32_t mode) {
  std::vector<std::string> out = {program};
  for (const std::string& a : arguments) {
    // Only the first two characters count, whatever follows them. With mode 2, {"-c1", "x"} gives
    // the program name, "x", "-c2", so repeated restarts do not pile up modes.
    if (a.size() >= 2 && a[0] == '-' && (a[1] == 'c' || a[1] == 'C')) continue;
    out.push_back(a);
  }
  out.push_back("-c" + std::to_string(mode));
  return out;
}

int WinMain(int argc, char** argv) {
  // With argc 0 there is no program name to skip, and the range is empty.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  ShellState& shell = Context().shell;
  shell.executable = platform::ExecutablePath();
  shell.arguments = arguments;
  platform::InstanceLock lock;
  switch (lock.Acquire(InstanceName(platform::Utf8ToCp932(shell.executable)))) {
    case platform::InstanceLockResult::kAcquired: break;
    case platform::InstanceLockResult::kHeldElsewhere: return 0;
    case platform::InstanceLockResult::kFailed:
      platform::DebugOut("The single-instance guard could not be made (" + lock.error() +
                         "); running without it\n");
      break;
  }
  platform::InstallScreenMessageBoxes();
  platform::WatchTermination();
  const int code = RunGameWindow(arguments);
  // Both values are copied out here because shell is part of the context that ReleaseProcessState
  // resets.
  const int32_t restart_mode = shell.restart_mode;
  const std::string executable = shell.executable;
  ReleaseProcessState();
  // The guard must go before the restart, since the new program asks for the same name.
  lock.Release();
  if (restart_mode == -1) return code;
  const std::string program = argc > 0 ? argv[0] : executable;
  platform::ExecuteInPlace(executable, RestartArguments(program, arguments, restart_mode));
  // Reached only when ExecuteInPlace comes back, that is, when the start failed.
  platform::DebugOut("The program could not be started again in screen mode " +
                     std::to_string(restart_mode) + "\n");
  return 1;
}

}  // namespace vesqua::app
