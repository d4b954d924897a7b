// patimp: the real platform and the run.
#include <string>
#include <vector>

#include "patimp/patimp.h"
#include "platform/posix/posix_platform.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  PosixPlatform posix;
  return RunPatimp(args, posix.platform());
}
