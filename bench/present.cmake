# The window canvas: strips copied in and the frame presented, under SDL's
# dummy video driver and software renderer.
add_executable(present_bench ${CMAKE_CURRENT_LIST_DIR}/present_bench.cpp)
target_link_libraries(present_bench PRIVATE vesqua_platform benchmark::benchmark)
