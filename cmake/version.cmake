# Reads the module's version and release texts from contract/version.h, their one
# home, and derives the four-part version of the files and the packages from
# them: the version text's three digits and the release's build number, so
# "1.00" with release "1.00.0001.KVZDTR" is 1.0.0.1. Sets KVZDT_VERSION_TEXT,
# KVZDT_RELEASE_TEXT, KVZDT_FILE_VERSION ("1.0.0.1") and
# KVZDT_FILE_VERSION_COMMAS ("1,0,0,1", the resource compiler's form).
function(kvzdt_read_version header)
  file(STRINGS ${header} lines REGEX "^#define KVZDT_(VERSION|RELEASE)_TEXT ")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#define (KVZDT_[A-Z]+_TEXT) \"([^\"]*)\"$")
      set(${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
  endforeach()
  if(NOT KVZDT_VERSION_TEXT MATCHES "^([0-9])\\.([0-9])([0-9])$")
    message(FATAL_ERROR "${header}: KVZDT_VERSION_TEXT \"${KVZDT_VERSION_TEXT}\" is not d.dd")
  endif()
  set(parts ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
  string(REGEX REPLACE "\\." "\\\\." version_pattern "${KVZDT_VERSION_TEXT}")
  if(NOT KVZDT_RELEASE_TEXT MATCHES "^${version_pattern}\\.([0-9][0-9][0-9][0-9])\\.[A-Z]+$")
    message(FATAL_ERROR "${header}: KVZDT_RELEASE_TEXT \"${KVZDT_RELEASE_TEXT}\" is not "
                        "${KVZDT_VERSION_TEXT}.<four-digit build number>.<TAG>")
  endif()
  math(EXPR build "1${CMAKE_MATCH_1} - 10000")  # without its leading zeros
  list(APPEND parts ${build})
  list(JOIN parts "." file_version)
  list(JOIN parts "," file_version_commas)
  set(KVZDT_VERSION_TEXT ${KVZDT_VERSION_TEXT} PARENT_SCOPE)
  set(KVZDT_RELEASE_TEXT ${KVZDT_RELEASE_TEXT} PARENT_SCOPE)
  set(KVZDT_FILE_VERSION ${file_version} PARENT_SCOPE)
  set(KVZDT_FILE_VERSION_COMMAS ${file_version_commas} PARENT_SCOPE)
endfunction()

# Gives a Windows target its version resource: the file and product version,
# description (a macro of contract/version.h), product name, copyright line and
# original file name. windres runs as a plain command, away from the compile
# options of the target's C++ sources; its object is linked with the target.
#   kvzdt_add_version_resource(<target> <file name> VFT_DLL|VFT_APP <description macro>)
function(kvzdt_add_version_resource target file_name file_type description_macro)
  if(NOT WIN32)
    return()
  endif()
  set(KVZDT_RC_FILE_NAME ${file_name})
  get_filename_component(KVZDT_RC_INTERNAL_NAME ${file_name} NAME_WE)
  set(KVZDT_RC_FILE_TYPE ${file_type})
  set(KVZDT_RC_DESCRIPTION ${description_macro})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.res.obj)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version_info.rc.in ${rc} @ONLY)
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_RC_COMPILER} -I ${CMAKE_SOURCE_DIR} -O coff -i ${rc} -o ${object}
    DEPENDS ${rc} ${CMAKE_SOURCE_DIR}/contract/version.h
    COMMENT "Version resource of ${file_name}" VERBATIM)
  target_sources(${target} PRIVATE ${object})
endfunction()
