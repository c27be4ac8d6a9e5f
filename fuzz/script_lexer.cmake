# The script lexer.
vesqua_fuzz(script_lexer ${CMAKE_CURRENT_LIST_DIR}/script_lexer_fuzz.cpp vesqua_script)
target_include_directories(fuzz_script_lexer PRIVATE ${CMAKE_CURRENT_LIST_DIR})
