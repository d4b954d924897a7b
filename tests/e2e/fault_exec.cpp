// Starts a program with a disk fault planted (tests/syscall_faults.h):
//
//   fault_exec <fault>[,<fault>...] <program> [<argument>...]
//
// <fault> is a name SyscallFaultNamed knows or "file-size=<bytes>". When a fault cannot be
// planted here, it says why on standard error and exits with 125 (tests skip then).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/syscall_faults.h"

namespace {

constexpr int kCannotPlant = 125;

bool Plant(const std::string& fault, std::string* why) {
  const std::string kFileSize = "file-size=";
  if (fault.compare(0, kFileSize.size(), kFileSize) == 0) {
    return LimitFileSize(std::strtoull(fault.c_str() + kFileSize.size(), nullptr, 10), why);
  }
  SyscallFault named;
  if (!SyscallFaultNamed(fault, &named)) {
    *why = "unknown fault " + fault;
    return false;
  }
  return PlantSyscallFault(named, why);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fault_exec <fault>[,<fault>...] <program> [<argument>...]\n");
    return 2;
  }
  std::string faults = argv[1];
  for (size_t start = 0; start <= faults.size();) {
    size_t end = faults.find(',', start);
    if (end == std::string::npos) end = faults.size();
    std::string why;
    if (!Plant(faults.substr(start, end - start), &why)) {
      std::fprintf(stderr, "fault_exec: %s\n", why.c_str());
      return kCannotPlant;
    }
    start = end + 1;
  }
  if (faults.find("directory-open-fails") != std::string::npos) {
    // A sanitized program's leak check lists /proc/self/task, a directory that it can then not
    // open, and ends the run with its own fatal error: the check is left out for this fault.
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string with = std::string(options != nullptr ? options : "") + ":detect_leaks=0";
    setenv("ASAN_OPTIONS", with.c_str(), 1);
  }
  execv(argv[2], argv + 2);
  std::perror("fault_exec: execv");
  return 127;
}
