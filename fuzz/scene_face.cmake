# Face animations from definition files of any bytes, stepped and rendered.
vesqua_fuzz(scene_face ${CMAKE_CURRENT_SOURCE_DIR}/scene_face_fuzz.cpp vesqua_scene)
