# BMP files and packed DIBs through the picture loader.
vesqua_fuzz(bmp ${CMAKE_CURRENT_SOURCE_DIR}/bmp_fuzz.cpp vesqua_graphics)
