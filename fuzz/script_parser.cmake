# The script lexer and parser together (compiling whole texts).
vesqua_fuzz(script_parser ${CMAKE_CURRENT_LIST_DIR}/script_parser_fuzz.cpp vesqua_script)
target_include_directories(fuzz_script_parser PRIVATE ${CMAKE_CURRENT_LIST_DIR})
