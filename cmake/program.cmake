# The two programs, made alike:
#
#   add_bridge_program(<name> SOURCES <file>... LIBRARIES <target>... DESCRIPTION <text>)
#
# makes the executable <name> from SOURCES, linked with LIBRARIES, and gives it
#   - linked statically, as the Windows build is: the program then needs no shared library, and
#     a start loads and relocates none (loading the C and C++ libraries took about a quarter of
#     a run on a typical result file); as a static PIE where the toolchain builds one, so that
#     the program's code still lands at a random address;
#   - on Windows a version resource (cmake/version.rc.in): the project's version, the
#     product's name, DESCRIPTION, the licence holder and the licence, as Explorer shows them
#     under Properties, Details;
#   - installed into bin/ (on Windows into the package's top folder, beside the guide); the
#     build keeps its symbols, the packages and cmake --install --strip get them stripped.
include(GNUInstallDirs)
include(CheckCXXSourceCompiles)

if(NOT WIN32 AND NOT SANITIZE)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("int main() { return 0; }" BRIDGE_STATIC_PIE)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()

function(add_bridge_program name)
  cmake_parse_arguments(PARSE_ARGV 1 program "" "DESCRIPTION" "SOURCES;LIBRARIES")
  add_executable(${name} ${program_SOURCES})
  target_link_libraries(${name} PRIVATE ${program_LIBRARIES})
  if(WIN32)
    set(VERSION_RC_NAME ${name})
    set(VERSION_RC_DESCRIPTION "${program_DESCRIPTION}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
    target_sources(${name} PRIVATE ${rc})
    install(TARGETS ${name} RUNTIME DESTINATION .)
  else()
    if(NOT SANITIZE AND BRIDGE_STATIC_PIE)
      target_link_options(${name} PRIVATE -static-pie)
    elseif(NOT SANITIZE)
      target_link_options(${name} PRIVATE -static)
    endif()
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()
