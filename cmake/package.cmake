# Installation and the release package (CPack).
#
# Windows: one folder for the practice, as the ZIP package holds it:
#   ergexp.exe, patimp.exe, LIESMICH.txt, LICENSE.txt, and the examples under names that no
#   installation uses (ergexp.ini.beispiel, patimp.ini.beispiel), so that unpacking an update
#   over an installed folder replaces programs, guide and samples and never the practice's
#   ergexp.ini and patimp.ini; probe\ holds the trial of the guide (a result file and a GDT
#   record of a test patient, and PROBE.INI, the settings of both programs for the trial).
# Elsewhere: bin/ergexp, bin/patimp and share/doc/ergexp-patimp/ with the Linux guide, the
# licence, the package's own README (packaging/README-linux.md: the repository's README is
# about building and links to files that only the sources hold), the reference of each
# program, the German examples for Linux paths as ergexp.ini.beispiel and patimp.ini.beispiel
# (examples/linux/), the English examples for trying by hand and the trial.
#
# The text files are kept in the sources as UTF-8 with LF. The Windows package gets them as
# Windows text files: CR LF and a UTF-8 byte-order mark, which Notepad shows correctly and the
# programs read (they convert a configuration file with that mark to Windows-1252). The
# trial's result file and GDT record are exchange files and go in as they are.
set(package_text_dir ${PROJECT_BINARY_DIR}/package)

# Writes <source> as <package_text_dir>/<name>, with @PROJECT_VERSION@ and the like replaced;
# WINDOWS: with CR LF and the byte-order mark, else with LF alone.
function(package_text_file source name)
  cmake_parse_arguments(PARSE_ARGV 2 text "WINDOWS" "" "")
  file(READ ${source} text)
  # A checkout with CR LF (core.autocrlf), or a source saved with the mark, gives the same
  # package.
  string(REPLACE "\r\n" "\n" text "${text}")
  string(ASCII 239 187 191 byte_order_mark)
  string(FIND "${text}" "${byte_order_mark}" mark_at)
  if(mark_at EQUAL 0)
    string(SUBSTRING "${text}" 3 -1 text)
  endif()
  if(text_WINDOWS)
    file(CONFIGURE OUTPUT ${package_text_dir}/${name} CONTENT "${byte_order_mark}${text}"
      @ONLY NEWLINE_STYLE CRLF)
  else()
    file(CONFIGURE OUTPUT ${package_text_dir}/${name} CONTENT "${text}" @ONLY NEWLINE_STYLE LF)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

set(trial_files ${PROJECT_SOURCE_DIR}/packaging/probe/PROBE.FRB
  ${PROJECT_SOURCE_DIR}/packaging/probe/VIREDUZE.000)
if(WIN32)
  package_text_file(${PROJECT_SOURCE_DIR}/packaging/LIESMICH.txt LIESMICH.txt WINDOWS)
  package_text_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt WINDOWS)
  package_text_file(${PROJECT_SOURCE_DIR}/examples/windows/ergexp.ini ergexp.ini.beispiel WINDOWS)
  package_text_file(${PROJECT_SOURCE_DIR}/examples/windows/patimp.ini patimp.ini.beispiel WINDOWS)
  package_text_file(${PROJECT_SOURCE_DIR}/packaging/probe/PROBE.INI PROBE.INI WINDOWS)
  install(FILES ${package_text_dir}/LIESMICH.txt ${package_text_dir}/LICENSE.txt
    ${package_text_dir}/ergexp.ini.beispiel ${package_text_dir}/patimp.ini.beispiel DESTINATION .)
  install(FILES ${package_text_dir}/PROBE.INI ${trial_files} DESTINATION probe)
else()
  package_text_file(${PROJECT_SOURCE_DIR}/packaging/LIESMICH-linux.txt LIESMICH.txt)
  package_text_file(${PROJECT_SOURCE_DIR}/packaging/README-linux.md README.md)
  package_text_file(${PROJECT_SOURCE_DIR}/examples/linux/ergexp.ini ergexp.ini.beispiel)
  package_text_file(${PROJECT_SOURCE_DIR}/examples/linux/patimp.ini patimp.ini.beispiel)
  package_text_file(${PROJECT_SOURCE_DIR}/packaging/probe/PROBE.INI PROBE.INI)
  install(FILES ${package_text_dir}/LIESMICH.txt ${PROJECT_SOURCE_DIR}/LICENSE
    ${package_text_dir}/README.md ${package_text_dir}/ergexp.ini.beispiel
    ${package_text_dir}/patimp.ini.beispiel DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/ergexp.md ${PROJECT_SOURCE_DIR}/docs/patimp.md
    ${PROJECT_SOURCE_DIR}/docs/run-log.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
  install(FILES ${PROJECT_SOURCE_DIR}/examples/ergexp.ini ${PROJECT_SOURCE_DIR}/examples/patimp.ini
    ${PROJECT_SOURCE_DIR}/examples/befragung.frb DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  install(FILES ${PROJECT_SOURCE_DIR}/examples/gdt/VIREDUZE.000
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/gdt)
  install(FILES ${package_text_dir}/PROBE.INI ${trial_files} DESTINATION ${CMAKE_INSTALL_DOCDIR}/probe)
endif()

set(CPACK_PACKAGE_NAME ergexp-patimp)
set(CPACK_PACKAGE_VENDOR "${PRODUCT_COMPANY}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The programs are built with their symbols; the packages get them stripped (CMAKE_STRIP,
# the cross toolchain's own for Windows).
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PRODUCT_NAME}: GDT bridge between Frabina and the practice-management system")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CHECKSUM SHA256)
if(WIN32)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_GENERATOR ZIP)
  # Unpacked straight into the program folder (C:\FRABINA\GDT\).
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" CPACK_SYSTEM_NAME)
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME})

# The same commit gives the same package: every file in it carries the commit's time (CPack's
# archives take SOURCE_DATE_EPOCH) instead of the time of the build.
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE PACKAGE_SOURCE_DATE_EPOCH
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "@PACKAGE_SOURCE_DATE_EPOCH@" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "@PACKAGE_SOURCE_DATE_EPOCH@")
endif()
]] @ONLY)
# The source package (make package_source): the sources, without the build trees that live in
# the source tree (build/, build-win/, build-release/, ...) and without Git's files. The
# patterns go into CPack's own configuration files as written there, which CMake reads again:
# "[.]" instead of a backslash, which would need escaping twice.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/build[^/]*/" "/[.]git/" "/[.]git$" "/Testing/" "~$")
include(CPack)
