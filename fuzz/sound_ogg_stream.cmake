# The Ogg Vorbis stream on a channel: header parse, decoding, loops, the end.
vesqua_fuzz(sound_ogg_stream ${CMAKE_CURRENT_LIST_DIR}/sound_ogg_stream.cpp vesqua_sound)
