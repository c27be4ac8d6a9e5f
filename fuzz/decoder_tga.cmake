# TGA files through the tga decoder into a surface.
vesqua_fuzz(decoder_tga ${CMAKE_CURRENT_SOURCE_DIR}/decoder_tga_fuzz.cpp vesqua_graphics)
