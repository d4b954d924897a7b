// Runs of the real programs over real disk failures: fault_exec (fault_exec.cpp) plants the
// fault in the program's process, a tmpfs gives a directory that is really full. Both only for
// native programs on a system that allows them; the tests skip otherwise, with the reason.
#ifndef TESTS_E2E_DISK_FAULTS_H_
#define TESTS_E2E_DISK_FAULTS_H_

#include <string>
#include <vector>

#include "e2e_support.h"

// Why runs with planted faults cannot be made here; empty when they can.
std::string WhyNoPlantedFaults();

// RunProgram of `binary` with `fault` planted (a fault_exec fault, "" for none).
RunResult RunWithFault(const std::string& fault, const std::string& binary,
                       const std::vector<std::string>& args, const std::string& directory,
                       const std::string& input = "");

// A tmpfs of `bytes` mounted on a new directory, unmounted when the object goes away. The
// mount is private to this test process (its own mount namespace), so it needs the right to
// mount; ok() is false otherwise, with the reason in why().
class SmallTmpfs {
 public:
  SmallTmpfs(const std::string& directory, size_t bytes);
  ~SmallTmpfs();
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  // Fills what is left of it with a file of its own, so that nothing more fits.
  void Fill(const std::string& name);

 private:
  std::string directory_, why_;
  bool mounted_ = false;
};

#endif  // TESTS_E2E_DISK_FAULTS_H_
