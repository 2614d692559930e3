# The reader's exhaustive round trip (label "sweep"): every day of the years
# 1582 to 9999 rendered and read back in each format whose layout shows it.
add_executable(kvzdt_parse_sweep ${CMAKE_CURRENT_LIST_DIR}/sweep/parse_sweep_main.cpp
  ${CMAKE_SOURCE_DIR}/cli/text_layouts.cpp ${CMAKE_SOURCE_DIR}/cli/text_reader.cpp
  ${CMAKE_SOURCE_DIR}/cli/text_reader_output.cpp)
target_link_libraries(kvzdt_parse_sweep PRIVATE kvzdt_host)
target_compile_options(kvzdt_parse_sweep PRIVATE -O2)
add_dependencies(kvzdt_parse_sweep kvzdtmod)
add_test(NAME parse_sweep COMMAND kvzdt_parse_sweep)
set_tests_properties(parse_sweep PROPERTIES LABELS "sweep" TIMEOUT 600)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set_tests_properties(parse_sweep PROPERTIES FIXTURES_REQUIRED wine)
endif()
