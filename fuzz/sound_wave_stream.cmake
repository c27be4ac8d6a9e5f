# The ".wav" stream on a channel: header parse, decoding, loops, the end.
vesqua_fuzz(sound_wave_stream ${CMAKE_CURRENT_LIST_DIR}/sound_wave_stream.cpp vesqua_sound)
