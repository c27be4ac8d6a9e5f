# JPEG files through the jpeg decoder into a surface.
vesqua_fuzz(decoder_jpeg ${CMAKE_CURRENT_SOURCE_DIR}/decoder_jpeg_fuzz.cpp vesqua_graphics)
