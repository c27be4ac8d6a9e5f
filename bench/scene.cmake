# The screen root's frame at 1024 x 768: strips, clears and the tree walk
# beside the bare blits and memcpy.
add_executable(scene_bench ${CMAKE_CURRENT_LIST_DIR}/scene_bench.cpp)
target_link_libraries(scene_bench PRIVATE vesqua_scene benchmark::benchmark)
