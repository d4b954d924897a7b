# Unit tests in a cross build for Windows; GoogleTest itself comes from cmake/googletest.cmake,
# compiled for the target.

# On Windows the C runtime writes "\r\n" for "\n" on standard output, which the test discovery
# of CMake cannot parse: every test program writes its output in binary mode.
target_sources(gtest_main INTERFACE ${CMAKE_CURRENT_LIST_DIR}/binary_stdout.cpp)
