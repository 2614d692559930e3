# cli: runs the built kvzdt tool (under wine for win32) over every case of
# tests/cli/cases.cmake and compares its output with tests/cli/expected/, the
# same files for both targets. One CMake script runs all cases, so the only
# processes started are the tool's own.
if(TARGET kvzdt)
  if(WIN32)
    set(KVZDT_CLI_EMULATOR ${CMAKE_SOURCE_DIR}/tools/wine-run)
  else()
    set(KVZDT_CLI_EMULATOR "")
  endif()
  add_test(NAME cli
    COMMAND ${CMAKE_COMMAND}
      -DTOOL=$<TARGET_FILE:kvzdt>
      -DEMULATOR=${KVZDT_CLI_EMULATOR}
      -DCASES=${CMAKE_CURRENT_LIST_DIR}/cli/cases.cmake
      -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/cli
      -DWORK_DIR=${CMAKE_BINARY_DIR}/cli-test
      -P ${CMAKE_CURRENT_LIST_DIR}/cli/run_cases.cmake)
  set_tests_properties(cli PROPERTIES LABELS "cli" TIMEOUT 300)
endif()
