# The sound benchmarks: the mixer under a game's load, and the streams
# against vorbisfile and libmpg123 in the same process.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(BENCH_MPG123 REQUIRED IMPORTED_TARGET libmpg123)
add_executable(sound_bench ${CMAKE_CURRENT_LIST_DIR}/sound_bench.cpp)
target_link_libraries(sound_bench PRIVATE vesqua_sound benchmark::benchmark
                      PkgConfig::BENCH_VORBISFILE PkgConfig::BENCH_MPG123)
