# A page of message text through the renderer's Print beside DrawString of
# the same text, and the markup compiler alone.
add_executable(text_bench ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp)
target_link_libraries(text_bench PRIVATE vesqua_scene benchmark::benchmark)
