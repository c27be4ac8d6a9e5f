# The save file: the chunk list, every slot loaded, the histories, a save
# over what read. Seeds: a file as a game writes it.
vesqua_fuzz(save_file ${CMAKE_CURRENT_SOURCE_DIR}/save_file_fuzz.cpp vesqua_game)
