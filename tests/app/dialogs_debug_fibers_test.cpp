// The debug dialog with script threads: the locals it lists are those of
// the main fiber's innermost running interpreter, whichever fiber asks,
// while a thread runs a nested interpreter of its own.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/context.h"
#include "app/dialogs/debug_dialog.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/fiber_table.h"
#include "script/headless_host.h"
#include "script/script_command.h"
#include "script/script_thread.h"

namespace vesqua::app {
namespace {

using Files = std::map<std::string, std::string>;

// An interpreter whose CALL with SRC runs the named text in a nested
// interpreter, as the game's CALL does.
class FileScript : public script::TextScript {
 public:
  explicit FileScript(const Files* files) : files_(files) {}
  script::ScriptCommand* CreateCommand() override;
  const Files* files() const { return files_; }

 private:
  const Files* files_;
};

class CallCommand : public script::ScriptCommand {
 public:
  using ScriptCommand::ScriptCommand;
  ScriptCommand* Execute(script::ExprNode* argument) override {
    std::string src;
    if (code != script::kCmdCall || !GetParamString("SRC", &src)) {
      return ScriptCommand::Execute(argument);
    }
    auto* owner = static_cast<FileScript*>(Script());
    FileScript nested(owner->files());
    nested.SetDepth(owner->Depth() + 1);
    nested.Compile(owner->files()->at(src), src.c_str());
    nested.Run(nullptr);
    return NextCommand();
  }
};

script::ScriptCommand* FileScript::CreateCommand() {
  return new CallCommand(this, Line());
}

// The rows of the debug dialog's local variable list, opened as the player
// would: 変数一覧 of the locals, then OK in both dialogs.
std::vector<std::string> LocalRows() {
  std::vector<std::string> rows;
  const ModalRunner run = [&rows, &run](platform::DialogModel& view) -> std::optional<int> {
    view.OnOpen();
    if (view.caption == "デバッグ") {
      view.Press(kLocalListButton);
    } else {
      rows = view.Find(1031)->items;
    }
    view.Press(platform::kDialogOk);
    return view.Result();
  };
  OpenDebugDialog(run);
  return rows;
}

// Opens the dialog at the main fiber's second frame and at the thread's.
class DebugHost : public script::HeadlessHost {
 public:
  int WaitFrame() override {
    const bool main = script::FiberCurrent() == script::kNoFiber;
    if (++(main ? main_frames : thread_frames) == 2) (main ? from_main : from_thread) = LocalRows();
    return HeadlessHost::WaitFrame();
  }
  int main_frames = 0;
  int thread_frames = 0;
  std::vector<std::string> from_main;
  std::vector<std::string> from_thread;
};

TEST(DebugDialogFibers, TheMainFibersInnermostLocalsAreListed) {
  script::Context().Reset();
  DebugHost host;
  script::Context().host = &host;
  const Files files = {
      {"main_sub.txt", "%MAINLOCAL := 1\nWAIT 16\nWAIT 16\nWAIT 16\nWAIT 16\nRETURN\n"},
      {"thread_sub.txt", "%THREADLOCAL := 2\nWHILE 1 {\nWAIT 16\n}\n"},
  };
  script::FiberInit();
  auto thread = std::make_unique<FileScript>(&files);
  thread->Compile("%OUTER := 3\nCALL SRC=\"thread_sub.txt\"\n", "thread.txt");
  ASSERT_TRUE(script::StartScriptThread(thread.get(), nullptr));
  thread.release();  // the thread's now
  FileScript main(&files);
  main.Compile("%TOP := 4\nCALL SRC=\"main_sub.txt\"\nEXIT 0\n", "main.txt");
  main.Run(nullptr);
  EXPECT_GE(host.thread_frames, 2);
  EXPECT_EQ(host.from_main, std::vector<std::string>{"%MAINLOCAL=1"});
  EXPECT_EQ(host.from_thread, std::vector<std::string>{"%MAINLOCAL=1"});
  // Once the main script's run is over no interpreter is left to show.
  EXPECT_EQ(MainFiberScript(), nullptr);
  script::Context().Reset();
  Context().Reset();
}

}  // namespace
}  // namespace vesqua::app
