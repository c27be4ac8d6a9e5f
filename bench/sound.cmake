# The sound benchmarks: the mixer under a full load.
add_executable(sound_bench ${CMAKE_CURRENT_LIST_DIR}/sound_bench.cpp)
target_link_libraries(sound_bench PRIVATE vesqua_sound benchmark::benchmark)
