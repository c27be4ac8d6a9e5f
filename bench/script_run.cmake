# Running compiled scripts: statements per second, and fiber turns.
add_executable(script_run_bench ${CMAKE_CURRENT_LIST_DIR}/script_run_bench.cpp)
target_link_libraries(script_run_bench PRIVATE vesqua_script benchmark::benchmark
                      benchmark::benchmark_main)
