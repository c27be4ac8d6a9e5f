# Decoding ".cur" and ".ani" cursor files.
vesqua_fuzz(cursor ${CMAKE_CURRENT_SOURCE_DIR}/cursor_fuzz.cpp vesqua_platform)

# fuzz_cursor_seeds <folder>: writes the seed files of seeds/cursor/.
add_executable(fuzz_cursor_seeds ${CMAKE_CURRENT_SOURCE_DIR}/cursor_seeds.cpp)
target_include_directories(fuzz_cursor_seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform)
target_link_libraries(fuzz_cursor_seeds PRIVATE vesqua_platform)
