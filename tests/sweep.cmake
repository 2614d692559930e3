# The exhaustive sweep (label "sweep"): its own executable, since it runs tens
# of millions of calls in tight loops. The golden digests are copied beside it.
add_executable(kvzdt_sweep ${CMAKE_CURRENT_LIST_DIR}/sweep/sweep_main.cpp)
target_link_libraries(kvzdt_sweep PRIVATE kvzdt_host)
target_compile_options(kvzdt_sweep PRIVATE -O2)
add_dependencies(kvzdt_sweep kvzdtmod)
configure_file(${CMAKE_CURRENT_LIST_DIR}/sweep/golden_digest.txt
  ${CMAKE_BINARY_DIR}/sweep_golden_digest.txt COPYONLY)
add_test(NAME sweep COMMAND kvzdt_sweep)
set_tests_properties(sweep PROPERTIES LABELS "sweep" TIMEOUT 1200)
