// Running scripts: statements per second through the run loop and the
// evaluator, and the cost of one turn of every script fiber.
#include <benchmark/benchmark.h>

#include <string>

#include "script/context.h"
#include "script/fiber_table.h"
#include "script/text_script.h"

namespace {

using vesqua::script::Context;
using vesqua::script::TextScript;

// A loop of arithmetic, string, array and call statements; 10 records run
// per turn of the loop.
constexpr const char* kLoop =
    "ARRAY %A[16] : %I := 0 : $S := \"\"\n"
    "WHILE %I < %@N {\n"
    "  %A[%I MOD 16] += %I * 3 + 1\n"
    "  IF %I MOD 7 == 0 AND $S EQ \"\" {\n"
    "    $S := ITOA(%I, 6)\n"
    "  } ELSE {\n"
    "    $S := \"\"\n"
    "  }\n"
    "  %X := [CALL f (V=%I)]\n"
    "  %I += 1\n"
    "}\n"
    "EXIT 0\n"
    ":f\n"
    "RETURN GETARGNUM(\"V\", 0) + 1\n";

void BM_RunLoop(benchmark::State& state) {
  const int turns = static_cast<int>(state.range(0));
  TextScript script;
  script.Compile(kLoop, "bench.txt");
  for (auto _ : state) {
    Context().globals.SetInt("@N", turns);
    // Depth 1: the outermost run's end would clear @N.
    script.SetDepth(1);
    script.Run(nullptr);
  }
  state.SetItemsProcessed(state.iterations() * turns * 10);
  state.SetLabel("statements");
  Context().Reset();
}
BENCHMARK(BM_RunLoop)->Arg(10000);

void Spin(intptr_t) {
  for (;;) vesqua::script::FiberYield();
}

// One main-fiber yield gives each of 15 threads one turn.
void BM_FiberTurns(benchmark::State& state) {
  vesqua::script::FiberInit();
  for (int i = 0; i < 15; ++i) vesqua::script::FiberCreate(&Spin, 0);
  for (auto _ : state) vesqua::script::FiberYield();
  state.SetItemsProcessed(state.iterations() * 16);
  state.SetLabel("switches");
  Context().Reset();
}
BENCHMARK(BM_FiberTurns);

}  // namespace
