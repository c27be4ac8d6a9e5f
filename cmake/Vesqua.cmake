# Shared build settings and the helpers every folder uses.

add_compile_options(-Wall -Wextra)
# Error records name sources relative to the project, as "src/base/x.cpp".
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# The include roots. Every header of src/ outside a detail/ folder appears in
# one public tree that every library exposes; the headers under a folder's
# detail/ appear only in that folder's private tree, which only its own
# library and its own test suite see. So no folder can include another
# folder's private headers: the include path does not reach them.
set(VESQUA_PUBLIC_INCLUDE ${CMAKE_BINARY_DIR}/include)
set(VESQUA_PRIVATE_INCLUDE ${CMAKE_BINARY_DIR}/private)
# Headers seen through the trees still name themselves "src/...".
add_compile_options(-fmacro-prefix-map=${VESQUA_PUBLIC_INCLUDE}/=src/)

# Links every header of src/ into the public or its folder's private tree,
# afresh at each configure (a new or moved header reconfigures the build).
function(vesqua_header_trees)
  file(REMOVE_RECURSE ${VESQUA_PUBLIC_INCLUDE} ${VESQUA_PRIVATE_INCLUDE})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
       ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.inc)
  foreach(header ${headers})
    if(header MATCHES "(^|/)detail/")
      string(REGEX REPLACE "/.*" "" folder ${header})
      set(link ${VESQUA_PRIVATE_INCLUDE}/${folder}/${header})
    else()
      set(link ${VESQUA_PUBLIC_INCLUDE}/${header})
    endif()
    get_filename_component(dir ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${header} ${link} SYMBOLIC)
  endforeach()
endfunction()

# Gives a target the private tree of `folder` (src/<folder>).
function(vesqua_private_headers target folder)
  set(root ${VESQUA_PRIVATE_INCLUDE}/${folder})
  file(MAKE_DIRECTORY ${root})
  target_include_directories(${target} PRIVATE ${root})
  target_compile_options(${target} PRIVATE -fmacro-prefix-map=${root}/=src/)
endfunction()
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
# One library per subsystem folder: every .cpp below the calling folder. It
# exposes the public headers of every folder and sees its own detail/.
function(vesqua_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${VESQUA_PUBLIC_INCLUDE})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  vesqua_private_headers(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# vesqua_test_suite(<subsystem> <libraries>...)
# One GoogleTest executable per subsystem from tests/<subsystem>/*_test.cpp;
# it sees the private headers of its own folder.
function(vesqua_test_suite subsystem)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/*.cpp)
  set(exe ${subsystem}_tests)
  add_executable(${exe} ${sources})
  vesqua_private_headers(${exe} ${subsystem})
  target_link_libraries(${exe} PRIVATE ${ARGN} vesqua_test_support GTest::gtest GTest::gmock
                        GTest::gtest_main)
  target_compile_definitions(${exe} PRIVATE
    VESQUA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    VESQUA_SOURCE_ROOT="${PROJECT_SOURCE_DIR}"
    VESQUA_TOOL="$<TARGET_FILE:vesqua-tool>")
  add_dependencies(${exe} vesqua-tool)
  if(TARGET vesqua)
    target_compile_definitions(${exe} PRIVATE VESQUA_PROGRAM="$<TARGET_FILE:vesqua>")
    add_dependencies(${exe} vesqua)
  endif()
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()
