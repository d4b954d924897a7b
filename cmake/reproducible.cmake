# The same commit built twice, in different directories, gives the same bytes.
#
# No build paths in a Release build: file names that the compiler writes into objects
# (__FILE__, debug information) are relative to the source tree ("./ergexp/main.cpp") or the
# build tree ("build/..."). GCC tries the map given last first, so the build tree wins when it
# lies inside the source tree. Other builds keep full paths, for the debugger.
add_compile_options(
  $<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>
  $<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>)

# No time stamps and no owners in the static libraries (most binutils do this by default).
foreach(language CXX C)
  set(CMAKE_${language}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
endforeach()

# A PE file carries its link time unless told not to; an ELF file carries none.
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
