# Compiling and running scripts with the base interpreter, within a budget.
vesqua_fuzz(script_run ${CMAKE_CURRENT_LIST_DIR}/script_run_fuzz.cpp vesqua_script)
target_include_directories(fuzz_script_run PRIVATE ${CMAKE_CURRENT_LIST_DIR})
