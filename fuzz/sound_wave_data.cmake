# The ".wav" parser of the static sound slots, through the whole play path.
vesqua_fuzz(sound_wave_data ${CMAKE_CURRENT_LIST_DIR}/sound_wave_data.cpp vesqua_sound)
