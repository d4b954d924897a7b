// Whole ergexp runs over the real POSIX file system in a scratch directory, with the output
// moved to its number by the hard link that stands in where renameat2 is missing: the record
// must then have its number as its only name.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ergexp/ergexp.h"
#include "platform/fake/fake_platform.h"
#include "platform/posix/posix_platform.h"

namespace {

constexpr const char* kResultFile =
    "Velmar Frabina for Windows 5.2\r\n"
    "[patient identification]\r\n"
    "group/pid: 4711\r\n"
    "[time stamp]\r\n"
    "date of test: 05.03.2007\r\n"
    "start time: 14:05:00\r\n"
    "[HADS raw data]\r\n"
    "1: 2\r\n"
    "[HADS computed test results]\r\n"
    "Angst Score HADS-A: 9 Punkte\r\n"
    "[end of file]\r\n";

class PosixPublishTest : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/publish-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    base_ = name;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
    // The run works relative to its start directory (temp, ergexp.ini).
    ASSERT_EQ(chdir(base_.c_str()), 0);
    std::filesystem::create_directory(base_ + "/out");
    std::ofstream(base_ + "/ergexp.ini", std::ios::binary) << "destdir=out/\r\n";
    std::ofstream(base_ + "/in.frb", std::ios::binary) << kResultFile;
  }
  void TearDown() override {
    if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) ADD_FAILURE() << "chdir back";
    std::error_code ignored;
    if (!base_.empty()) std::filesystem::remove_all(base_, ignored);
  }

  int Run(FileSystem& fs) {
    FakeClock clock;
    FakeTerminal terminal(clock);
    std::unique_ptr<Environment> env = NewPosixEnvironment(fs);
    Platform platform{fs, terminal, clock, *env};
    int code = RunErgexp({"/opt/praxis/ergexp", "in.frb"}, platform);
    EXPECT_EQ(terminal.output, "");
    return code;
  }

  // The names in destdir, each with its number of links.
  std::vector<std::pair<std::string, int>> DestDir() {
    std::vector<std::pair<std::string, int>> entries;
    for (const auto& entry : std::filesystem::directory_iterator(base_ + "/out")) {
      struct stat info;
      int links = lstat(entry.path().c_str(), &info) == 0 ? static_cast<int>(info.st_nlink) : 0;
      entries.emplace_back(entry.path().filename().string(), links);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  std::string base_, old_cwd_;
};

TEST_F(PosixPublishTest, HardLinkMoveLeavesOnlyTheNumberedName) {
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem(NoReplaceRename::kHardLinkOnly);
  ASSERT_EQ(Run(*fs), 0);
  using Entries = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(DestDir(), (Entries{{"VUDIZUVO.000", 1}}));
  ASSERT_EQ(Run(*fs), 0);
  EXPECT_EQ(DestDir(), (Entries{{"VUDIZUVO.000", 1}, {"VUDIZUVO.001", 1}}));
  // The same record as the move by renameat2 gives.
  std::unique_ptr<FileSystem> best = NewPosixFileSystem();
  ASSERT_EQ(Run(*best), 0);
  auto content = [this](const char* name) {
    std::ifstream in(base_ + "/out/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(content("VUDIZUVO.001").substr(0, 11), "01380006310");
  EXPECT_EQ(content("VUDIZUVO.001"), content("VUDIZUVO.002"));
}

}  // namespace
