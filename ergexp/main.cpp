// ergexp: converts one result file of the questionnaire program into a GDT or LDT file.
#include <string>
#include <vector>

#include "ergexp/ergexp.h"
#include "platform/native_platform.h"

int main(int argc, char** argv) {
  NativePlatform native;
  std::vector<std::string> args = native.Arguments(argc, argv);
  return RunErgexp(args, native.platform());
}
