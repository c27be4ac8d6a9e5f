# Response files and the settings' Options text through the command line's
# tokenizer and options. The seeds hold quotes, escapes, line ends and
# double-byte characters.
vesqua_fuzz(command_line ${CMAKE_CURRENT_SOURCE_DIR}/command_line_fuzz.cpp vesqua_app)
