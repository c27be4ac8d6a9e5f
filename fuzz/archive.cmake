# Opening ".saf" archives and reading every entry of them.
vesqua_fuzz(archive ${CMAKE_CURRENT_SOURCE_DIR}/archive_fuzz.cpp vesqua_base)

# fuzz_archive_seeds <folder>: writes the seed archives of seeds/archive/.
find_package(ZLIB REQUIRED)
add_executable(fuzz_archive_seeds ${CMAKE_CURRENT_SOURCE_DIR}/archive_seeds.cpp
               ${PROJECT_SOURCE_DIR}/tests/base/saf_writer.cpp)
target_include_directories(fuzz_archive_seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests/base)
target_link_libraries(fuzz_archive_seeds PRIVATE ZLIB::ZLIB)
