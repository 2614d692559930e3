# The coverage build (KVZDT_COVERAGE, preset linux-x86-coverage): every target
# of the project compiled with gcc's --coverage at -O0, so that each line and
# branch gcov reports is one of the source. Included after every target exists,
# since the options must come after the targets' own -O2 to win.
#
# The module keeps its freestanding compile and its -nostdlib link; gcov's
# runtime (libgcov, which writes the counts at exit through the C library) is
# linked into it here and in no other build. That runtime brings a static
# constructor and imports, so the module file check is skipped in this build.
if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "the coverage build is gcc's on linux-x86 (preset linux-x86-coverage)")
endif()

# Atomic counter updates: the suite calls the module from several threads at
# once, and plain updates would lose counts (or make them negative).
set(KVZDT_COVERAGE_FLAGS --coverage -fprofile-update=atomic -O0 -fno-lto)
foreach(target kvzdtmod kvzdt_host kvzdt kvzdt_tests kvzdt_sweep kvzdt_parse_sweep)
  if(TARGET ${target})
    target_compile_options(${target} PRIVATE ${KVZDT_COVERAGE_FLAGS})
    target_link_options(${target} PRIVATE ${KVZDT_COVERAGE_FLAGS})
  endif()
endforeach()
# A function the module forces inline would count its branches once for every
# place it is inlined into, each such copy a branch of its own in gcov's report;
# called instead, each branch of the source counts once. Only the coverage
# build's code changes: the same source, its inline functions called.
foreach(target kvzdtmod kvzdt_tests)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE always_inline=noinline)
  endif()
endforeach()
# The tests that damage the module's code know that in this build the code
# run first is gcov's, whose functions need not start on a multiple of 4.
target_compile_definitions(kvzdt_tests PRIVATE KVZDT_COVERAGE_BUILD)
# -nostdlib drops the libraries --coverage would add: name them.
target_link_libraries(kvzdtmod PRIVATE gcov c gcc)
