// Compiling a generated script of 100,000 lines against the reference's
// parser, in paired rounds; reports the ratios of time and memory.
#include <benchmark/benchmark.h>

#include <string>

#include "script/context.h"
#include "script/text_script.h"
#include "script_lua_support.h"

namespace {

namespace bench = vesqua::bench;

constexpr int kLines = 100000;

// A mix of what game scripts hold: assignments and expressions, messages,
// commands with parameters, labels, calls and nested blocks.
std::string MakeScript(int lines) {
  std::string text;
  int n = 0;
  for (int block = 0; n < lines; ++block) {
    std::string b = std::to_string(block);
    const std::string chunk[] = {
        ":L" + b,
        "%I := 0 ; counter",
        "WHILE %I < 10 {",
        "  IF %I MOD 2 == 0 AND $S" + b + " EQ \"abc\" {",
        "    %A[%I] += %I * 3 + (%B - 1) / 2",
        "  } ELIF %I == 5 {",
        "    $S := ITOA(%I, 4) . \"-\" . SUBSTR($T, 1, 2)",
        "  } ELSE {",
        "    BG LOAD FILE=\"bg" + b + "\" POS=[0, 0] FADE=2",
        "  }",
        "  %I += 1",
        "}",
        "#Message text of block " + b,
        "#continued on a second line",
        // A SWITCH reserves 65 of the 65536 label numbers: one every 16
        // blocks keeps the script within them.
        block % 16 == 0 ? "SWITCH %A {" : "%A := %A + 1",
        block % 16 == 0 ? "CASE 1: CALL sub X=1 (A=2 B=\"s\")" : "CALL sub X=1 (A=2 B=\"s\")",
        block % 16 == 0 ? "DEFAULT: WAIT 100 CANCEL=0" : "WAIT 100 CANCEL=0",
        block % 16 == 0 ? "}" : "PRINT",
        "WINDOW OPEN NUMBER=0",
        "/* a comment */ %R := [WAITKEY]",
    };
    for (const std::string& line : chunk) {
      text += line;
      text += '\n';
      ++n;
    }
  }
  return text;
}

// The same shape in the reference language: blocks of loops, branches,
// assignments, calls with tables and strings, comments.
std::string MakeLuaScript(int lines) {
  std::string text;
  int n = 0;
  for (int block = 0; n < lines; ++block) {
    std::string b = std::to_string(block);
    const std::string chunk[] = {
        "function L" + b + "()",
        "  I = 0 -- counter",
        "  while I < 10 do",
        "    if I % 2 == 0 and S" + b + " == \"abc\" then",
        "      A[I] = A[I] + I * 3 + (B - 1) / 2",
        "    elseif I == 5 then",
        "      S = string.format(\"%4d\", I) .. \"-\" .. string.sub(T, 1, 2)",
        "    else",
        "      bg_load{file = \"bg" + b + "\", pos = {0, 0}, fade = 2}",
        "    end",
        "    I = I + 1",
        "  end",
        "  message(\"Message text of block " + b + "\"",
        "    .. \"continued on a second line\")",
        "  A = A + 1",
        "  sub({x = 1}, {a = 2, b = \"s\"})",
        "  wait{second = 100, cancel = 0}",
        "  print_()",
        "  window_open{number = 0}",
        "  --[[ a comment ]] R = waitkey() end",
    };
    for (const std::string& line : chunk) {
      text += line;
      text += '\n';
      ++n;
    }
  }
  return text;
}

constexpr double kTimeGoal = 1.5;
constexpr double kMemoryGoal = 4.0;

// Paired rounds: our compile, then the reference's parse (luac -p), each
// timed without making the texts or freeing the results; memory is what
// the compiled result holds on the heap.
void BM_CompileAgainstLuac(benchmark::State& state) {
  const std::string text = MakeScript(kLines);
  const std::string lua_text = MakeLuaScript(kLines);
  std::vector<double> ours;
  std::vector<double> reference;
  double ours_bytes = 0;
  double lua_bytes = 0;
  for (auto _ : state) {
    size_t heap0 = bench::HeapInUse();
    auto* script = new vesqua::script::TextScript;
    auto t0 = bench::Now();
    script->Compile(text, "bench.txt");
    auto t1 = bench::Now();
    ours_bytes = static_cast<double>(bench::HeapInUse() - heap0);
    delete script;
    vesqua::script::Context().Reset();
    size_t heap1 = bench::HeapInUse();
    lua_State* lua = bench::NewLua();
    auto t2 = bench::Now();
    bench::LoadLua(lua, lua_text, "bench.lua");
    auto t3 = bench::Now();
    lua_bytes = static_cast<double>(bench::HeapInUse() - heap1);
    lua_close(lua);
    ours.push_back(t1 - t0);
    reference.push_back(t3 - t2);
    state.SetIterationTime(ours.back());
  }
  double ours_s = bench::ReportPaired(state, ours, reference, "luac", kTimeGoal);
  state.counters["ours_MB"] = ours_bytes / 1e6;
  state.counters["luac_MB"] = lua_bytes / 1e6;
  state.counters["mem_ratio"] = ours_bytes / lua_bytes;
  state.counters["mem_goal"] = kMemoryGoal;
  state.counters["lines_per_second"] = kLines / ours_s;
}
BENCHMARK(BM_CompileAgainstLuac)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
