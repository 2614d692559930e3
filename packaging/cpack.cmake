# The packages, made by `cpack` in a build directory (into packages/):
#   win32:     kvzdt-<version>-win32.zip, the files side by side in one folder
#   linux-x86: kvzdt_<version>_i386.deb, prefix /usr, Depends found by
#              dpkg-shlibdeps from what the tool links
# tools/package makes and checks them.
set(CPACK_PACKAGE_NAME kvzdt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The kvzdtmod developers")
set(CPACK_PACKAGE_CONTACT "The kvzdtmod developers <kvzdtmod@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${KVZDT_SUMMARY})
set(CPACK_PACKAGE_DESCRIPTION
  "kvzdt renders day counts and datetimes in the nine Afrikaans formats of the
kvzdtmod format module, through the module's own routines and a reference
host, exactly as a host does; and it checks message catalogs against
everything the module needs. The package holds the tool, the module (a 32-bit
shared object), the shipped catalog and the manual page.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# The install rules strip the files themselves (lean_files.cmake).
set(CPACK_STRIP_FILES OFF)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kvzdt-${PROJECT_VERSION}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX ${KVZDT_PACKAGE_PREFIX})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
