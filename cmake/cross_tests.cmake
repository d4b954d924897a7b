# Unit tests in a cross build for Windows; GoogleTest itself comes from cmake/googletest.cmake,
# compiled for the target.

# On Windows the C runtime writes "\r\n" for "\n" on standard output, which the test discovery
# of CMake cannot parse: every test program writes its output in binary mode.
target_sources(gtest_main INTERFACE ${CMAKE_CURRENT_LIST_DIR}/binary_stdout.cpp)

if(TARGET platform_fake)
  # The fake is a POSIX machine in memory ("/work", "/" between names), so a test over it
  # takes the POSIX path rules with it: linked as an object, they come before the Win32 rules
  # in the platform library, whose paths.cpp is then never pulled in. The Win32 rules have
  # their own tests in tests/win32/, which do not use the fake.
  target_sources(platform_fake INTERFACE ${PROJECT_SOURCE_DIR}/platform/posix/paths.cpp)
endif()
