# The Debian package's own files beside the program: the copyright file made
# from LICENSE, and the bash completion made from the tool's own lists.
set(KVZDT_COPYRIGHT ${CMAKE_BINARY_DIR}/copyright)
add_custom_command(OUTPUT ${KVZDT_COPYRIGHT}
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/debian_copyright.sh ${CMAKE_SOURCE_DIR}/LICENSE
    ${KVZDT_COPYRIGHT}
  DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/debian_copyright.sh
  COMMENT "Debian copyright file from LICENSE" VERBATIM)
add_custom_target(kvzdt_copyright ALL DEPENDS ${KVZDT_COPYRIGHT})
install(FILES ${KVZDT_COPYRIGHT} DESTINATION share/doc/kvzdt)

# The completion knows the commands, options and format names that
# `kvzdt --completion-lists` prints, so it follows the tool's parser.
if(TARGET kvzdt)
  set(KVZDT_COMPLETION ${CMAKE_BINARY_DIR}/kvzdt.bash-completion)
  add_custom_command(OUTPUT ${KVZDT_COMPLETION}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/make_completion.sh $<TARGET_FILE:kvzdt>
      ${CMAKE_CURRENT_LIST_DIR}/completion.bash ${KVZDT_COMPLETION}
    DEPENDS kvzdt ${CMAKE_CURRENT_LIST_DIR}/make_completion.sh
      ${CMAKE_CURRENT_LIST_DIR}/completion.bash
    COMMENT "Bash completion of kvzdt from its own lists" VERBATIM)
  add_custom_target(kvzdt_completion ALL DEPENDS ${KVZDT_COMPLETION})
  install(FILES ${KVZDT_COMPLETION} DESTINATION ${KVZDT_INSTALL_COMPLETION_DIR} RENAME kvzdt)

  if(KVZDT_BUILD_TESTS)
    add_test(NAME bash_completion
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_completion.sh ${KVZDT_COMPLETION}
        $<TARGET_FILE:kvzdt>)
    set_tests_properties(bash_completion PROPERTIES LABELS "suite" TIMEOUT 60)
  endif()
endif()
