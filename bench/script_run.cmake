# Running compiled scripts: against the reference, statements per second, fiber turns.
find_package(PkgConfig REQUIRED)
# The reference interpreter the script benchmarks are measured against.
pkg_check_modules(VESQUA_LUA REQUIRED IMPORTED_TARGET lua5.4)
add_executable(script_run_bench ${CMAKE_CURRENT_LIST_DIR}/script_run_bench.cpp)
target_link_libraries(script_run_bench PRIVATE vesqua_script benchmark::benchmark
                      benchmark::benchmark_main PkgConfig::VESQUA_LUA)
