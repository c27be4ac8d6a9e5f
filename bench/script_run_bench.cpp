// Running scripts: an integer loop against the reference interpreter in
// paired rounds, statements per second through the run loop and the
// evaluator, and the cost of one turn of every script fiber.
#include <benchmark/benchmark.h>

#include <string>

#include "script/context.h"
#include "script/fiber_table.h"
#include "script/text_script.h"
#include "script_lua_support.h"

namespace {

using vesqua::script::Context;
using vesqua::script::TextScript;
namespace bench = vesqua::bench;

constexpr int kAdditions = 10000000;
constexpr double kRunGoal = 1.5;

// 10M additions on global variables, here and in the reference.
constexpr const char* kIntLoop =
    "%@S := 0 : %@I := 0\n"
    "WHILE %@I < 10000000 {\n"
    "  %@S += %@I\n"
    "  %@I += 1\n"
    "}\n";
constexpr const char* kLuaIntLoop =
    "S = 0 I = 0\n"
    "while I < 10000000 do\n"
    "  S = S + I\n"
    "  I = I + 1\n"
    "end\n";

void BM_IntLoopAgainstLua(benchmark::State& state) {
  TextScript script;
  script.Compile(kIntLoop, "bench.txt");
  // Depth 1: the outermost run's end would clear the globals.
  script.SetDepth(1);
  lua_State* lua = bench::NewLua();
  std::vector<double> ours;
  std::vector<double> reference;
  for (auto _ : state) {
    auto t0 = bench::Now();
    script.Run(nullptr);
    auto t1 = bench::Now();
    bench::LoadLua(lua, kLuaIntLoop, "loop");
    lua_call(lua, 0, 0);
    auto t2 = bench::Now();
    ours.push_back(t1 - t0);
    reference.push_back(t2 - t1);
    state.SetIterationTime(ours.back());
  }
  vesqua::script::VarEntry* sum = Context().globals.Find(vesqua::script::kVarInt, "@S");
  lua_getglobal(lua, "S");
  if (!sum || sum->value.integer != static_cast<int32_t>(lua_tointeger(lua, -1))) {
    state.SkipWithError("the two loops disagree");
  }
  lua_close(lua);
  bench::ReportPaired(state, ours, reference, "lua", kRunGoal);
  state.SetItemsProcessed(state.iterations() * kAdditions);
  Context().Reset();
}
BENCHMARK(BM_IntLoopAgainstLua)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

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
