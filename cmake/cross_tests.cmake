# Unit tests in a cross build.
#
# GoogleTest is compiled from the sources of Debian's googletest package
# (/usr/src/googletest); it names its targets GTest::gtest and so on, as find_package(GTest)
# does in a native build.
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${GOOGLETEST_SOURCE_DIR} (apt-get install googletest)")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

foreach(library gtest gtest_main gmock gmock_main)
  # Their code is not ours to keep free of warnings.
  target_compile_options(${library} PRIVATE -w)
endforeach()

# On Windows the C runtime writes "\r\n" for "\n" on standard output, which the test discovery
# of CMake cannot parse: every test program writes its output in binary mode.
target_sources(gtest_main INTERFACE ${CMAKE_CURRENT_LIST_DIR}/binary_stdout.cpp)

if(TARGET platform_fake)
  # The fake platform reports misuse through GoogleTest; natively its headers are on the
  # system's include path.
  target_link_libraries(platform_fake PUBLIC GTest::gtest)
  # The fake is a POSIX machine in memory ("/work", "/" between names), so a test over it
  # takes the POSIX path rules with it: linked as an object, they come before the Win32 rules
  # in the platform library, whose paths.cpp is then never pulled in. The Win32 rules have
  # their own tests in tests/win32/, which do not use the fake.
  target_sources(platform_fake INTERFACE ${PROJECT_SOURCE_DIR}/platform/posix/paths.cpp)
endif()
