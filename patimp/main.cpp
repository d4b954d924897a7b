// patimp: waits for the GDT file that names the next patient and writes the .pid file.
#include <string>
#include <vector>

#include "patimp/patimp.h"
#include "platform/native_platform.h"

int main(int argc, char** argv) {
  NativePlatform native;
  std::vector<std::string> args = native.Arguments(argc, argv);
  return RunPatimp(args, native.platform());
}
