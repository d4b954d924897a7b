// Linked into every test program of a Windows cross build: standard output in binary mode, so
// that "\n" stays "\n" for the tools that read it.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

namespace {
[[maybe_unused]] const int kBinaryStdout = _setmode(_fileno(stdout), _O_BINARY);
}  // namespace
