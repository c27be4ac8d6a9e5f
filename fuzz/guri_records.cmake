# The recorder's reading of a replay file: whatever its count says, only the
# records it holds. Seeds: two records with a forged count, and a cut file.
vesqua_fuzz(guri_records ${CMAKE_CURRENT_SOURCE_DIR}/guri_records_fuzz.cpp vesqua_app)
