# The manual page kvzdt(1), made at build time by pandoc from the README's
# parts between "<!-- kvzdt(1) begins -->" and "<!-- kvzdt(1) ends -->" (the
# section on the tool and the one on catalog files), so the page and the
# README cannot drift apart. manual_source.sh arranges the parts into a
# manual's sections, manual.lua sets literal text as man-pages(7) does.
# Installed compressed, as man expects.
find_program(KVZDT_PANDOC pandoc)
if(NOT KVZDT_PANDOC)
  message(FATAL_ERROR "pandoc not found: it makes the manual page (tools/ensure-deps installs it)")
endif()
string(TIMESTAMP KVZDT_MANUAL_DATE "%Y-%m-%d" UTC)

set(KVZDT_MANUAL ${CMAKE_BINARY_DIR}/kvzdt.1)
set(KVZDT_MANUAL_SOURCE ${CMAKE_BINARY_DIR}/kvzdt.1.md)
set(KVZDT_PACKAGED_MODULE ${KVZDT_PACKAGE_PREFIX}/${KVZDT_INSTALL_MODULE_DIR}/kvzdtmod.so)
set(KVZDT_PACKAGED_CATALOG ${KVZDT_PACKAGE_PREFIX}/${KVZDT_INSTALL_CATALOG_DIR}/afrikaans.cat)
set(KVZDT_PACKAGED_COMPLETION ${KVZDT_PACKAGE_PREFIX}/${KVZDT_INSTALL_COMPLETION_DIR}/kvzdt)
add_custom_command(OUTPUT ${KVZDT_MANUAL} ${KVZDT_MANUAL}.gz
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/manual_source.sh kvzdt 1 ${KVZDT_SUMMARY}
    ${CMAKE_SOURCE_DIR}/README.md ${KVZDT_MANUAL_SOURCE}
    "${KVZDT_PACKAGED_MODULE}=the module file: ../lib/kvzdt/ from the tool's directory, unless one lies beside the tool"
    "${KVZDT_PACKAGED_CATALOG}=the shipped catalog: ../share/kvzdt/ from the tool's directory, unless one lies beside the tool (on Windows: beside kvzdt.exe); its comments explain each of its numbers"
    "${KVZDT_PACKAGED_COMPLETION}=the bash completion of the commands, options and format names"
  COMMAND ${KVZDT_PANDOC} --standalone --from gfm+definition_lists --to man
    --lua-filter ${CMAKE_CURRENT_LIST_DIR}/manual.lua
    --metadata title=KVZDT --metadata section=1 --metadata "header=User Commands"
    --metadata "footer=kvzdt ${PROJECT_VERSION}" --metadata date=${KVZDT_MANUAL_DATE}
    --output ${KVZDT_MANUAL} ${KVZDT_MANUAL_SOURCE}
  COMMAND gzip -9nkf ${KVZDT_MANUAL}
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/manual_source.sh
    ${CMAKE_CURRENT_LIST_DIR}/manual.lua
  COMMENT "Manual page kvzdt(1) from README.md" VERBATIM)
add_custom_target(kvzdt_manual ALL DEPENDS ${KVZDT_MANUAL} ${KVZDT_MANUAL}.gz)
install(FILES ${KVZDT_MANUAL}.gz DESTINATION share/man/man1)

# The page the build made, as man shows it: no message from mandoc or groff,
# and no file of the repository named where an installed user reads it.
if(KVZDT_BUILD_TESTS)
  add_test(NAME man_page
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_manual.sh ${KVZDT_MANUAL} ${CMAKE_SOURCE_DIR})
  set_tests_properties(man_page PROPERTIES LABELS "suite" TIMEOUT 60)
endif()
