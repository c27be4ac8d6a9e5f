# Text pages drawn through the glyph cache, cold and warm, beside the blend
# of one cached glyph.
add_executable(glyphs_bench ${CMAKE_CURRENT_LIST_DIR}/glyphs_bench.cpp)
target_link_libraries(glyphs_bench PRIVATE vesqua_scene benchmark::benchmark)
