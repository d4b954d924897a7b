# What a library lets its users include. Every include names a path from the project root
# ("base/short_string.h", "platform/platform.h"); a library puts its own folder, or the files
# named, under a folder of its own in the build tree (as links to the sources) and hands that
# folder to what links it. A file therefore finds only the headers of the libraries its target
# links: an include of a layer that is not linked stops the build. .ci/layers checks the
# direction of the links and the circles.
#
#   expose_headers(<target> <path>...)   <path>: a folder or a file, from the project root
function(expose_headers target)
  set(folder ${PROJECT_BINARY_DIR}/headers/${target})
  foreach(path ${ARGN})
    get_filename_component(parent ${folder}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${folder}/${path})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${folder}/${path} SYMBOLIC COPY_ON_ERROR)
  endforeach()
  target_include_directories(${target} PUBLIC ${folder})
endfunction()
