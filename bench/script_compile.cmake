# Compiling a generated script of 100,000 lines.
find_package(PkgConfig REQUIRED)
# The reference interpreter the script benchmarks are measured against.
pkg_check_modules(VESQUA_LUA REQUIRED IMPORTED_TARGET lua5.4)
add_executable(script_compile_bench ${CMAKE_CURRENT_LIST_DIR}/script_compile_bench.cpp)
target_link_libraries(script_compile_bench PRIVATE vesqua_script benchmark::benchmark
                      benchmark::benchmark_main PkgConfig::VESQUA_LUA)
