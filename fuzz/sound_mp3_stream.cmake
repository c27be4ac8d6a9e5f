# The ".mp3" stream on a channel: header parse, decoding, loops, the end.
vesqua_fuzz(sound_mp3_stream ${CMAKE_CURRENT_LIST_DIR}/sound_mp3_stream.cpp vesqua_sound)
