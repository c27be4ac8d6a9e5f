# The definition-file parser over arbitrary bytes.
vesqua_fuzz(defparse ${CMAKE_CURRENT_SOURCE_DIR}/defparse_fuzz.cpp vesqua_base)
