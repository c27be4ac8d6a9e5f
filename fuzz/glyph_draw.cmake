# Script-given text, sizes, areas and cursors drawn in both glyph forms.
vesqua_fuzz(glyph_draw ${CMAKE_CURRENT_SOURCE_DIR}/glyph_draw_fuzz.cpp vesqua_scene)
