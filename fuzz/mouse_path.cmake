# Mouse-path record files (VESQUA_INPUT, replays). The seed holds two records:
# (100, 50) with the left button pressed, and (5, -6) with the wheel at -120.
vesqua_fuzz(mouse_path ${CMAKE_CURRENT_SOURCE_DIR}/mouse_path_fuzz.cpp vesqua_app)
