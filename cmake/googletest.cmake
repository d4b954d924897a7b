# GoogleTest for the tests, the fake platform and the benchmarks: the installed package
# (Debian's libgtest-dev and libgmock-dev) when there is one, or else compiled here from the
# sources of Debian's googletest package (/usr/src/googletest). A cross build always compiles
# it, for the target. Either way the targets are GTest::gtest, GTest::gtest_main, GTest::gmock
# and GTest::gmock_main.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest QUIET)
endif()
if(TARGET GTest::gtest AND TARGET GTest::gmock)
  message(STATUS "GoogleTest: the installed package")
  return()
endif()

set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, used when no installed GoogleTest is found")
if(NOT EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No installed GoogleTest and no GoogleTest sources in "
    "${GOOGLETEST_SOURCE_DIR} (apt-get install googletest, or libgtest-dev and libgmock-dev; "
    "-DBUILD_TESTING=OFF builds only the programs)")
endif()
message(STATUS "GoogleTest: compiled from ${GOOGLETEST_SOURCE_DIR}")

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

foreach(library gtest gtest_main gmock gmock_main)
  # Their code is not ours to keep free of warnings.
  target_compile_options(${library} PRIVATE -w)
endforeach()
