# Chat text wrapping: the first byte chooses the width (-5 to 104 units), the
# rest is the text. Seeds: a name with a hanging indent, labels and forced
# breaks, and an indent character as the 40th of an 80-unit line.
vesqua_fuzz(chat_wrap ${CMAKE_CURRENT_SOURCE_DIR}/chat_wrap_fuzz.cpp vesqua_game)
target_include_directories(fuzz_chat_wrap PRIVATE ${PROJECT_SOURCE_DIR}/tests/game)
