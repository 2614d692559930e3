# module_file: inspects the built module file the way a host would before
# loading it (one export, mcn_main; no imports; no static constructors). It runs
# on the build machine with the binary tools, never under the cross-compiling
# emulator: the command is `sh`, not a target, so no emulator is put in front.
# Under KVZDT_SANITIZE the module imports the sanitizer runtimes by design, and
# under KVZDT_COVERAGE gcov's runtime with its constructor, so the check does
# not apply there.
if(KVZDT_SANITIZE OR KVZDT_COVERAGE)
  return()
endif()
if(WIN32)
  find_program(KVZDT_PE_OBJDUMP NAMES i686-w64-mingw32-objdump objdump)
  set(KVZDT_MODULE_FILE_KIND pe)
  set(KVZDT_MODULE_FILE_TOOL ${KVZDT_PE_OBJDUMP})
else()
  find_program(KVZDT_READELF NAMES readelf)
  set(KVZDT_MODULE_FILE_KIND elf)
  set(KVZDT_MODULE_FILE_TOOL ${KVZDT_READELF})
endif()

add_test(NAME module_file
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_module_file.sh
    ${KVZDT_MODULE_FILE_KIND} $<TARGET_FILE:kvzdtmod> ${KVZDT_MODULE_FILE_TOOL})
set_tests_properties(module_file PROPERTIES LABELS "suite" TIMEOUT 60)
