# Compiling a generated script of 100,000 lines.
add_executable(script_compile_bench ${CMAKE_CURRENT_LIST_DIR}/script_compile_bench.cpp)
target_link_libraries(script_compile_bench PRIVATE vesqua_script benchmark::benchmark
                      benchmark::benchmark_main)
