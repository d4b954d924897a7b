# What both programs get beyond their code: ergexp_patimp_program(<target> <description>)
#   - the C++ runtime linked in, as the Windows build does: the program then needs no library
#     beyond the C library, and a start saves loading libstdc++ (a third of the time a cp of a
#     result file takes);
#   - on Windows a version resource (cmake/version.rc.in): the project's version, the
#     product's name and <description>, as Explorer shows them under Properties, Details;
#   - stripped in a Release build;
#   - installed into bin/ (on Windows into the package's top folder, beside its .ini files).
include(GNUInstallDirs)

function(ergexp_patimp_program target description)
  if(WIN32)
    set(VERSION_RC_NAME ${target})
    set(VERSION_RC_DESCRIPTION "${description}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    install(TARGETS ${target} RUNTIME DESTINATION .)
  else()
    if(NOT SANITIZE)
      target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  target_link_options(${target} PRIVATE $<$<CONFIG:Release>:-s>)
endfunction()
