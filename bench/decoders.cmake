# Decoding 800 x 600 JPEG, PNG and TIFF pictures through the engine's
# decoders into a surface, paired with each library's plain decode of the
# same bytes.
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(TIFF REQUIRED)
add_executable(decoders_bench ${CMAKE_CURRENT_SOURCE_DIR}/decoders_bench.cpp)
target_link_libraries(decoders_bench PRIVATE vesqua_graphics benchmark::benchmark JPEG::JPEG
                      PNG::PNG TIFF::TIFF)
