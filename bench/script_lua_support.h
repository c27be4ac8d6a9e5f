// What the script benchmarks share: the reference interpreter (lua5.4,
// linked in), the median of paired rounds and the heap in use.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstddef>
#include <lua.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_start.h"

namespace vesqua::bench {

// Bytes of the heap in use (small blocks and mapped ones).
inline size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The medians of paired rounds as counters: ours_ms, <name>_ms, their
// ratio and the goal for it; answers our median in seconds.
inline double ReportPaired(benchmark::State& state, const std::vector<double>& ours,
                           const std::vector<double>& reference, const std::string& name,
                           double goal) {
  double ours_s = Median(ours);
  double reference_s = Median(reference);
  state.counters["ours_ms"] = ours_s * 1000;
  state.counters[name + "_ms"] = reference_s * 1000;
  state.counters["ratio"] = ours_s / reference_s;
  state.counters["goal"] = goal;
  return ours_s;
}

// A reference state with the standard libraries; closed with lua_close.
inline lua_State* NewLua() {
  lua_State* lua = luaL_newstate();
  if (!lua) throw std::runtime_error("no lua state");
  luaL_openlibs(lua);
  return lua;
}

// Loads (parses) a chunk without running it, as `luac -p` does; the
// function stays on the stack.
inline void LoadLua(lua_State* lua, const std::string& text, const char* name) {
  if (luaL_loadbuffer(lua, text.data(), text.size(), name) != LUA_OK) {
    throw std::runtime_error(lua_tostring(lua, -1));
  }
}

}  // namespace vesqua::bench
