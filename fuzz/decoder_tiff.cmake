# TIFF files through the tiff decoder into a surface.
vesqua_fuzz(decoder_tiff ${CMAKE_CURRENT_SOURCE_DIR}/decoder_tiff_fuzz.cpp vesqua_graphics)
