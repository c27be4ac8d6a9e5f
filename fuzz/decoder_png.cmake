# PNG files through the png decoder into a surface.
vesqua_fuzz(decoder_png ${CMAKE_CURRENT_SOURCE_DIR}/decoder_png_fuzz.cpp vesqua_graphics)
