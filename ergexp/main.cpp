// ergexp: converts one result file of the questionnaire program into a GDT or LDT file.
#include <string>
#include <vector>

#include "ergexp/ergexp.h"
#include "platform/native_platform.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  NativePlatform native;
  return RunErgexp(args, native.platform());
}
