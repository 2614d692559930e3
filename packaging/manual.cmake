# The manual page kvzdt(1), made at build time from the README's section on the
# tool (between "<!-- kvzdt(1) begins -->" and "<!-- kvzdt(1) ends -->"), so
# the page and the README cannot drift apart. Installed compressed, as man
# expects.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
string(TIMESTAMP KVZDT_MANUAL_DATE "%Y-%m-%d" UTC)

set(KVZDT_MANUAL ${CMAKE_BINARY_DIR}/kvzdt.1)
set(KVZDT_MANUAL_CONVERTER ${CMAKE_CURRENT_LIST_DIR}/markdown_to_man.py)
add_custom_command(OUTPUT ${KVZDT_MANUAL} ${KVZDT_MANUAL}.gz
  COMMAND ${Python3_EXECUTABLE} ${KVZDT_MANUAL_CONVERTER}
    --name kvzdt --section 1 --summary ${KVZDT_SUMMARY}
    --version ${PROJECT_VERSION} --date ${KVZDT_MANUAL_DATE}
    "--file=/usr/lib/kvzdt/kvzdtmod.so=the module file: ../lib/kvzdt/ from the tool's directory, unless one lies beside the tool"
    "--file=/usr/share/kvzdt/afrikaans.cat=the shipped catalog: ../share/kvzdt/ from the tool's directory, unless one lies beside the tool"
    ${CMAKE_SOURCE_DIR}/README.md ${KVZDT_MANUAL}
  COMMAND gzip -9nkf ${KVZDT_MANUAL}
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${KVZDT_MANUAL_CONVERTER}
  COMMENT "Manual page kvzdt(1) from README.md" VERBATIM)
add_custom_target(kvzdt_manual ALL DEPENDS ${KVZDT_MANUAL} ${KVZDT_MANUAL}.gz)
install(FILES ${KVZDT_MANUAL}.gz DESTINATION share/man/man1)

# man_page checks the page the build made; man_converter runs the converter
# over a page with every construct it knows, which the README may come to use.
if(KVZDT_BUILD_TESTS)
  add_test(NAME man_page COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_manual.sh ${KVZDT_MANUAL})
  add_test(NAME man_converter
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_converter.sh ${Python3_EXECUTABLE}
      ${CMAKE_BINARY_DIR}/man-converter-test)
  set_tests_properties(man_page man_converter PROPERTIES LABELS "suite" TIMEOUT 60)
endif()
