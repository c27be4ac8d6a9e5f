# The XML reader, the tree builder and the settings document over arbitrary bytes.
vesqua_fuzz(xml ${CMAKE_CURRENT_SOURCE_DIR}/xml_fuzz.cpp vesqua_base)
