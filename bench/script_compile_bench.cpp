// Compiling a generated script of 100,000 lines; reports lines per second.
#include <benchmark/benchmark.h>

#include <string>

#include "script/context.h"
#include "script/text_script.h"

namespace {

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

void BM_CompileScript(benchmark::State& state) {
  std::string text = MakeScript(kLines);
  for (auto _ : state) {
    vesqua::script::TextScript script;
    script.Compile(text, "bench.txt");
    benchmark::DoNotOptimize(script.Count());
  }
  vesqua::script::Context().Reset();
  state.counters["lines_per_second"] = benchmark::Counter(
      static_cast<double>(kLines) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompileScript)->Unit(benchmark::kMillisecond);

}  // namespace
