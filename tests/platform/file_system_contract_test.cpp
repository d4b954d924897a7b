// The fake file system held to the contract that the real ones keep
// (file_system_contract.h; the POSIX side in file_system_posix_test.cpp, the Win32 side in
// tests/win32/file_system_test.cpp).
#include "file_system_contract.h"

#include <gtest/gtest.h>

#include <string>

#include "file_system_posix_rules.h"
#include "platform/fake/fake_platform.h"

namespace {

// Lets the typed contract suites set up and inspect files through one interface, passing the file
// operations on to a FakeFileSystem that each object owns. The constructor creates the base
// directory, under which Path() builds names, and marks one process as gone.
class FakeBackend {
 public:
  FakeBackend() {
    fs_.AddDirectory(base_);
    // Only 4713 goes into the set; LiveProcess() must keep returning a number that is not in it.
    fs_.gone_processes.insert(GoneProcess());
  }
  SiblingOwner Self() const { return {"PRAXIS-PC1", 4711}; }
  uint32_t LiveProcess() const { return 4712; }
  uint32_t GoneProcess() const { return 4713; }
  static constexpr bool kNamesIgnoreCase = false;
  static constexpr const char* kName = "Fake";
  FileSystem& fs() { return fs_; }
  const std::string& base() const { return base_; }
  std::string Path(const std::string& name) const { return base_ + "/" + name; }
  void AddFile(const std::string& path, const std::string& content) { fs_.AddFile(path, content); }
  void AddDirectory(const std::string& path) { fs_.AddDirectory(path); }
  void Remove(const std::string& path) {
    // Removing a path that does not exist does nothing.
    if (fs_.Exists(path)) fs_.Delete(path);
  }
  void Rename(const std::string& from, const std::string& to) { fs_.RenameReplacing(from, to); }
  void SetModifiedSecondsAgo(const std::string& path, int64_t seconds) {
    fs_.SetModifiedSecondsAgo(path, seconds);
  }
  bool Exists(const std::string& path) { return fs_.Exists(path); }
  std::string Content(const std::string& path) {
    // A directory gives the same text as a missing path; Exists() tells them apart.
    return fs_.Exists(path) && !fs_.IsDirectory(path) ? fs_.Content(path) : "<missing>";
  }

 private:
  std::string base_ = "/scratch/area";
  FakeFileSystem fs_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Contract, FileSystemContractTest, FakeBackend, BackendName);
// The prefix Contract can serve twice because the suite name is also part of each test's full
// name.
INSTANTIATE_TYPED_TEST_SUITE_P(Contract, PosixRulesContractTest, FakeBackend, BackendName);

}  // namespace
