# Runs the kvzdt tool over the cases of CASES and checks, for each, the exit
# status, standard output (byte for byte against a file of expected/, or by
# regular expressions) and standard error (by regular expressions).
#
#   cmake -DTOOL=path/kvzdt [-DEMULATOR=tools/wine-run] -DCASES=cases.cmake
#         -DSOURCE_DIR=tests/cli -DWORK_DIR=dir [-DUPDATE=1] -P run_cases.cmake
#
# The tool runs in SOURCE_DIR, so the fixture paths it prints are the same on
# every target. With -DUPDATE=1 the expected files are rewritten from what the
# tool printed (review the difference before keeping it).
cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY ${WORK_DIR})
set(failures "")

function(fail name what)
  message("FAIL ${name}: ${what}")
  set(failures "${failures};${name}" PARENT_SCOPE)
endfunction()

# tool_case(NAME name ARGS args...
#           [STDIN_TEXT text]            standard input (escapes like \r\n allowed)
#           [STDIN_REPEAT count]         standard input is STDIN_TEXT that many times
#           [OUTPUT_FILE path]           standard output goes to this file (/dev/full)
#           [PIPE_TO command...]         standard output goes through a pipe to this
#                                        command; EXIT is still the tool's status
#           [EXIT status]                default 0
#           [STDOUT expected-file]       compared byte for byte
#           [STDOUT_MATCHES regex...]    each must match standard output
#           [MAX_LINE_LENGTH n]          no line of standard output is longer
#           [STDERR_MATCHES regex...]    each must match standard error
#           [STDERR_EMPTY])
function(tool_case)
  cmake_parse_arguments(CASE "STDERR_EMPTY"
                        "NAME;STDIN_TEXT;STDIN_REPEAT;OUTPUT_FILE;EXIT;STDOUT;MAX_LINE_LENGTH"
                        "ARGS;PIPE_TO;STDOUT_MATCHES;STDERR_MATCHES" ${ARGN})
  if(NOT DEFINED CASE_EXIT)
    set(CASE_EXIT 0)
  endif()
  set(input_option "")
  if(DEFINED CASE_STDIN_TEXT)
    set(input_file ${WORK_DIR}/${CASE_NAME}.in)
    set(input "${CASE_STDIN_TEXT}")
    if(DEFINED CASE_STDIN_REPEAT)
      string(REPEAT "${CASE_STDIN_TEXT}" ${CASE_STDIN_REPEAT} input)
    endif()
    file(WRITE ${input_file} "${input}")
    set(input_option INPUT_FILE ${input_file})
  endif()
  set(output_option OUTPUT_VARIABLE out)
  if(DEFINED CASE_OUTPUT_FILE)
    set(output_option OUTPUT_FILE ${CASE_OUTPUT_FILE})
  endif()
  set(pipe "")
  if(CASE_PIPE_TO)
    set(pipe COMMAND ${CASE_PIPE_TO})
  endif()
  execute_process(COMMAND ${EMULATOR} ${TOOL} ${CASE_ARGS} ${pipe}
    WORKING_DIRECTORY ${SOURCE_DIR}
    ${input_option}
    ${output_option} ERROR_VARIABLE err RESULTS_VARIABLE statuses)
  list(GET statuses 0 status)
  file(WRITE ${WORK_DIR}/${CASE_NAME}.out "${out}")
  file(WRITE ${WORK_DIR}/${CASE_NAME}.err "${err}")

  set(ok TRUE)
  if(NOT "${status}" STREQUAL "${CASE_EXIT}")
    fail(${CASE_NAME} "exit status ${status}, expected ${CASE_EXIT}\n${err}")
    set(ok FALSE)
  endif()
  if(DEFINED CASE_STDOUT)
    set(expected_file ${SOURCE_DIR}/expected/${CASE_STDOUT})
    if(UPDATE)
      file(WRITE ${expected_file} "${out}")
    endif()
    file(READ ${expected_file} expected)
    if(NOT "${out}" STREQUAL "${expected}")
      execute_process(COMMAND diff -u ${expected_file} ${WORK_DIR}/${CASE_NAME}.out
        OUTPUT_VARIABLE difference)
      fail(${CASE_NAME} "standard output differs from expected/${CASE_STDOUT}:\n${difference}")
      set(ok FALSE)
    endif()
  endif()
  foreach(pattern IN LISTS CASE_STDOUT_MATCHES)
    if(NOT "${out}" MATCHES "${pattern}")
      fail(${CASE_NAME} "standard output does not match '${pattern}':\n${out}")
      set(ok FALSE)
    endif()
  endforeach()
  if(DEFINED CASE_MAX_LINE_LENGTH)
    math(EXPR too_long "${CASE_MAX_LINE_LENGTH} + 1")
    string(REPEAT "[^\n]" ${too_long} pattern)
    if("${out}" MATCHES "${pattern}")
      fail(${CASE_NAME} "a line of standard output is longer than ${CASE_MAX_LINE_LENGTH}: ${CMAKE_MATCH_0}")
      set(ok FALSE)
    endif()
  endif()
  foreach(pattern IN LISTS CASE_STDERR_MATCHES)
    if(NOT "${err}" MATCHES "${pattern}")
      fail(${CASE_NAME} "standard error does not match '${pattern}':\n${err}")
      set(ok FALSE)
    endif()
  endforeach()
  if(CASE_STDERR_EMPTY AND NOT "${err}" STREQUAL "")
    fail(${CASE_NAME} "standard error is not empty:\n${err}")
    set(ok FALSE)
  endif()
  if(ok)
    message("ok   ${CASE_NAME}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

include(${CASES})

list(REMOVE_ITEM failures "")
if(failures)
  list(LENGTH failures count)
  message(FATAL_ERROR "${count} tool case(s) failed:${failures}")
endif()
