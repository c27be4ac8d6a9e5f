# The message markup compiler over random texts and variables, self-referring
# ones too.
vesqua_fuzz(markup ${CMAKE_CURRENT_SOURCE_DIR}/markup_fuzz.cpp vesqua_scene)
