# Shared build settings and the helpers every folder uses.

add_compile_options(-Wall -Wextra)
# Error records name sources relative to the project, as "src/base/x.cpp".
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Engine text is CP932 end to end: narrow literals are stored as CP932 bytes.
  # clang knows only UTF-8 here, so the fuzz build keeps UTF-8 literals; only
  # message texts differ there.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fexec-charset=CP932>)
endif()

if(VESQUA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VESQUA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(VESQUA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VESQUA_FUZZ needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# vesqua_library(<name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
# One library per subsystem folder: every .cpp below the calling folder.
function(vesqua_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# vesqua_test_suite(<subsystem> <libraries>...)
# One GoogleTest executable per subsystem from tests/<subsystem>/*_test.cpp.
function(vesqua_test_suite subsystem)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/*.cpp)
  set(exe ${subsystem}_tests)
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE ${ARGN} vesqua_test_support GTest::gtest GTest::gmock
                        GTest::gtest_main)
  target_compile_definitions(${exe} PRIVATE
    VESQUA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    VESQUA_TOOL="$<TARGET_FILE:vesqua-tool>")
  add_dependencies(${exe} vesqua-tool)
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()
