# Lean installed files: the installed module and tool carry no debug sections
# and no symbol table. The build tree keeps the full files (the tests run
# those), and beside each a <file>.debug with its debug information alone; the
# installed file names it in a debug link, so a debugger given that file (or
# the build tree's own) finds the names and lines of the shipped code.

# Installs <target>, built as <file name> in the build directory, into
# <destination>, stripped, with a debug link.
function(kvzdt_install_lean target file_name destination)
  set(built ${CMAKE_BINARY_DIR}/${file_name})
  set(debug ${built}.debug)
  add_custom_command(OUTPUT ${debug}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${built} ${debug}
    DEPENDS ${target}
    COMMENT "Debug information of ${target}" VERBATIM)
  add_custom_target(${target}_debug_file ALL DEPENDS ${debug})

  install(TARGETS ${target} LIBRARY DESTINATION ${destination} RUNTIME DESTINATION ${destination})
  set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${file_name}")
  install(CODE "
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --strip-all
        \"--add-gnu-debuglink=${debug}\" \"${installed}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"could not strip ${installed}\")
    endif()")
endfunction()
