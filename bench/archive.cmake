# Reading every entry of a large ".saf" archive, against plain reads and
# zlib's own inflate of the same bytes.
find_package(ZLIB REQUIRED)
add_executable(archive_bench ${CMAKE_CURRENT_SOURCE_DIR}/archive_bench.cpp
               ${PROJECT_SOURCE_DIR}/tests/base/saf_writer.cpp)
target_include_directories(archive_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/base)
target_link_libraries(archive_bench PRIVATE vesqua_base benchmark::benchmark ZLIB::ZLIB)
