# A drag step of the chat text view (the bar moved, the page redrawn at the
# new top line) over 100,000 lines beside one over 100.
add_executable(chat_bench ${CMAKE_CURRENT_LIST_DIR}/chat_bench.cpp)
target_link_libraries(chat_bench PRIVATE vesqua_game benchmark::benchmark)
