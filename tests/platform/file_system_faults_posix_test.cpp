// The POSIX file layer over real failures of its system calls: a full disk, a flush that
// cannot write, a directory that cannot be opened for its flush, a file system or kernel
// without renameat2. Each case runs in a child process with the fault planted there
// (tests/syscall_faults.h), since a planted fault stays for the process's life.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "tests/syscall_faults.h"

namespace {

constexpr int kCannotPlant = 125;

class FileSystemFaultsTest : public testing::Test {
 protected:
  FileSystemFaultsTest() {
    char name[] = "/tmp/platform-faults-XXXXXX";
    if (mkdtemp(name) != nullptr) base_ = name;
  }
  ~FileSystemFaultsTest() override {
    std::error_code ignored;
    if (!base_.empty()) std::filesystem::remove_all(base_, ignored);
  }
  std::string Path(const std::string& name) const { return base_ + "/" + name; }
  std::string Content(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  void AddFile(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }

  // Runs `body` in a child after `plant` and gives back the numbers it returned; skips the
  // test (and returns nothing) when the fault cannot be planted here.
  std::vector<int> InChild(const std::function<bool(std::string*)>& plant,
                           const std::function<std::vector<int>(FileSystem&)>& body) {
    int fds[2];
    if (pipe(fds) != 0) {
      ADD_FAILURE() << "pipe";
      return {};
    }
    pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      std::string why;
      std::string report;
      int code = 0;
      if (!plant(&why)) {
        report = why;
        code = kCannotPlant;
      } else {
        std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
        for (int result : body(*fs)) report += std::to_string(result) + " ";
      }
      ssize_t ignored = write(fds[1], report.data(), report.size());
      (void)ignored;
      _exit(code);
    }
    close(fds[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotPlant) {
      skipped_ = report;
      return {};
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    std::vector<int> results;
    std::istringstream words(report);
    for (int result; words >> result;) results.push_back(result);
    return results;
  }

  static std::function<bool(std::string*)> Planting(SyscallFault fault) {
    return [fault](std::string* why) { return PlantSyscallFault(fault, why); };
  }

  std::string base_;
  std::string skipped_;
};

#define SKIP_WHEN_NOT_PLANTED() \
  if (!skipped_.empty()) GTEST_SKIP() << skipped_

// Writes that do not fit fail with 101, whether they come one by one or as a copy; what fits
// is written. The file keeps only the bytes that fitted.
TEST_F(FileSystemFaultsTest, FullDiskFailsTheWriteThatDoesNotFit) {
  ASSERT_FALSE(base_.empty());
  const std::string block(40000, 'x');
  AddFile("source", std::string(100000, 's'));
  std::vector<int> results =
      InChild([](std::string* why) { return LimitFileSize(64 * 1024, why); },
              [&](FileSystem& fs) {
                std::vector<int> r;
                std::unique_ptr<File> file, copy, source;
                r.push_back(fs.CreateNew(Path("~00000000.tmp"), &file));
                r.push_back(file->Write(block.data(), block.size()));
                r.push_back(file->Write(block.data(), block.size()));  // past 64 KiB
                r.push_back(file->Sync());
                r.push_back(file->Close());
                r.push_back(fs.CreateNew(Path("~00000001.tmp"), &copy));
                r.push_back(fs.OpenForReading(Path("source"), &source));
                r.push_back(source->CopyRestTo(*copy));
                r.push_back(copy->Close());
                return r;
              });
  SKIP_WHEN_NOT_PLANTED();
  EXPECT_EQ(results, (std::vector<int>{0, 0, 101, 0, 0, 0, 0, 101, 0}));
  EXPECT_EQ(std::filesystem::file_size(Path("~00000000.tmp")), 64u * 1024);
  EXPECT_EQ(Content("~00000000.tmp").substr(0, 40000), block);
}

// A new file whose status cannot be read after its open fails, and is gone again: a failed
// create leaves no empty file under the name, which would push the next run to another one.
TEST_F(FileSystemFaultsTest, CreateNewThatFailsAfterTheOpenLeavesNoFile) {
  ASSERT_FALSE(base_.empty());
  std::vector<int> results = InChild(Planting(SyscallFault::kFstatFails), [&](FileSystem& fs) {
    std::unique_ptr<File> file;
    return std::vector<int>{fs.CreateNew(Path("~00000000.tmp"), &file), file == nullptr};
  });
  SKIP_WHEN_NOT_PLANTED();
  EXPECT_EQ(results, (std::vector<int>{5, 1}));
  EXPECT_FALSE(std::filesystem::exists(Path("~00000000.tmp")));
}

// A rename that the disk fails completes no output: a failed write (101), not a read error,
// both for a new file moved to its name and for a content replaced through its sibling, which
// is gone again.
TEST_F(FileSystemFaultsTest, FailedRenameIsAFailedWrite) {
  ASSERT_FALSE(base_.empty());
  AddFile("x.pid", "old\r\n");
  std::vector<int> results = InChild(Planting(SyscallFault::kRenameEio), [&](FileSystem& fs) {
    std::vector<int> r;
    std::unique_ptr<File> file;
    r.push_back(fs.CreateNew(Path("~00000000.tmp"), &file));
    r.push_back(file->Write("6310", 4));
    r.push_back(file->Close());
    r.push_back(fs.RenameNoReplace(Path("~00000000.tmp"), Path("VUDIZUVO.000")));
    r.push_back(fs.RenameReplacing(Path("~00000000.tmp"), Path("VUDIZUVO.000")));
    ReplaceStep failed = ReplaceStep::kNone;
    r.push_back(fs.ReplaceContent(Path("x.pid"), "new\r\n", &failed));
    r.push_back(static_cast<int>(failed));
    return r;
  });
  SKIP_WHEN_NOT_PLANTED();
  EXPECT_EQ(results,
            (std::vector<int>{0, 0, 0, 101, 101, 101, static_cast<int>(ReplaceStep::kFinish)}));
  EXPECT_EQ(Content("x.pid"), "old\r\n");
  EXPECT_FALSE(std::filesystem::exists(Path("~x.pid.tmp")));
  EXPECT_FALSE(std::filesystem::exists(Path("VUDIZUVO.000")));
}

// A line that does not fit under a file-size limit is cut off again: the log holds whole
// lines only, and the next line that fits follows right after the last whole one. At the limit
// itself the write fails whole (EFBIG, with SIGXFSZ ignored as the programs ignore it).
TEST_F(FileSystemFaultsTest, ShortAppendIsCutBack) {
  ASSERT_FALSE(base_.empty());
  const std::string a = "2027-01-04 line a\r\n", b = "2027-01-04 line b is longer\r\n";
  AddFile("log", "one\r\n");
  std::vector<int> ends;
  std::vector<int> results =
      InChild([](std::string* why) { return LimitFileSize(40, why); },
              [&](FileSystem& fs) {
                std::vector<int> r;
                AppendOptions lines;
                lines.line_end = "\r\n";
                int64_t end = -1;
                r.push_back(fs.AppendToFile(Path("log"), a, &end, lines));  // 24 bytes
                r.push_back(static_cast<int>(end));
                r.push_back(fs.AppendToFile(Path("log"), b, &end, lines));  // 54: short
                r.push_back(static_cast<int>(end));
                r.push_back(fs.AppendToFile(Path("log"), "0123456789abcd\r\n", &end, lines));
                r.push_back(static_cast<int>(end));  // 40: just fits
                r.push_back(fs.AppendToFile(Path("log"), "x\r\n", &end, lines));
                r.push_back(static_cast<int>(end));  // at the limit: nothing goes in
                return r;
              });
  SKIP_WHEN_NOT_PLANTED();
  EXPECT_EQ(results, (std::vector<int>{0, 24, 101, 0, 0, 40, 101, 0}));
  EXPECT_EQ(Content("log"), "one\r\n" + a + "0123456789abcd\r\n");
}

// While another process holds the append lock (a run stopped in its append), the append goes
// on without it after about two seconds, and then cuts nothing: it cannot be sure that the
// end of the file is still its own part. The part stays; the next line starts on its own.
TEST_F(FileSystemFaultsTest, ShortAppendWithoutTheLockIsNotCut) {
  ASSERT_FALSE(base_.empty());
  AddFile("log", "one\r\n");
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    int fd = open(Path("log").c_str(), O_RDWR);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const char byte = fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0 ? '1' : '0';
    (void)!write(ready[1], &byte, 1);
    char ignored;
    (void)!read(release[0], &ignored, 1);
    _exit(0);
  }
  char locked = '0';
  ASSERT_EQ(read(ready[0], &locked, 1), 1);
  ASSERT_EQ(locked, '1');
  std::vector<int> results = InChild(
      [](std::string* why) { return LimitFileSize(20, why); },
      [&](FileSystem& fs) {
        AppendOptions lines;
        lines.line_end = "\r\n";
        int64_t end = 0;
        return std::vector<int>{fs.AppendToFile(Path("log"), "2027-01-04 line\r\n", &end, lines)};
      });
  (void)!write(release[1], "x", 1);
  int status = 0;
  waitpid(holder, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
  SKIP_WHEN_NOT_PLANTED();
  EXPECT_EQ(results, std::vector<int>{101});
  EXPECT_EQ(Content("log"), "one\r\n2027-01-04 line");  // the first 20 bytes
}

// Where a part of a line stayed (the cut could not be done: a run killed right after its
// write, a system that cannot cut), the next line begins on a line of its own.
TEST_F(FileSystemFaultsTest, AppendAfterAPartLineBeginsALineOfItsOwn) {
  ASSERT_FALSE(base_.empty());
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  struct Row {
    const char* before;
    const char* line_end;
    const char* after;
  };
  const Row rows[] = {
      {"one\r\ntw", "\r\n", "one\r\ntw\r\nnext\r\n"},
      {"one\r\ntwo\r", "\r\n", "one\r\ntwo\r\r\nnext\r\n"},
      {"one\r\n", "\r\n", "one\r\nnext\r\n"},
      {"", "\r\n", "next\r\n"},
      {"o", "\r\n", "o\r\nnext\r\n"},
      {"one\r\ntw", "", "one\r\ntwnext\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.before);
    AddFile("log", row.before);
    AppendOptions options;
    options.line_end = row.line_end;
    int64_t end = 0;
    EXPECT_EQ(fs->AppendToFile(Path("log"), "next\r\n", &end, options), 0);
    EXPECT_EQ(Content("log"), row.after);
    EXPECT_EQ(end, static_cast<int64_t>(std::string(row.after).size()));
  }
}

// A flush that cannot write is a failed write: of a file and of a directory's entries.
TEST_F(FileSystemFaultsTest, FailedFlushIsAFailedWrite) {
  ASSERT_FALSE(base_.empty());
  std::vector<int> results = InChild(Planting(SyscallFault::kFsyncFails), [&](FileSystem& fs) {
    std::vector<int> r;
    std::unique_ptr<File> file;
    r.push_back(fs.CreateNew(Path("~00000000.tmp"), &file));
    r.push_back(file->Write("6310", 4));
    r.push_back(file->Sync());
    r.push_back(file->Close());
    r.push_back(fs.RenameNoReplace(Path("~00000000.tmp"), Path("VUDIZUVO.000")));
    r.push_back(fs.SyncDirectoryOf(Path("VUDIZUVO.000")));
    return r;
  });
  SKIP_WHEN_NOT_PLANTED();
  EXPECT_EQ(results, (std::vector<int>{0, 0, 101, 0, 0, 101}));
}

// A directory that cannot be opened for its flush leaves its new names unflushed: a failed
// write. (A directory we may not read is another matter: the contract test's drop box.) The
// fault is that open alone: the files' own flush and the directory search still work.
TEST_F(FileSystemFaultsTest, DirectoryThatCannotBeOpenedForItsFlush) {
  ASSERT_FALSE(base_.empty());
  std::vector<int> results =
      InChild(Planting(SyscallFault::kDirectoryOpenFails), [&](FileSystem& fs) {
        std::vector<int> r;
        std::unique_ptr<File> file;
        r.push_back(fs.CreateNew(Path("~00000000.tmp"), &file));
        r.push_back(file->Write("6310", 4));
        r.push_back(file->Sync());
        r.push_back(file->Close());
        r.push_back(fs.RenameNoReplace(Path("~00000000.tmp"), Path("VUDIZUVO.000")));
        r.push_back(fs.SyncDirectoryOf(Path("VUDIZUVO.000")));
        std::vector<std::string> names;
        r.push_back(fs.FindNames(Path("VUDIZUVO.*"), &names));
        r.push_back(static_cast<int>(names.size()));
        return r;
      });
  SKIP_WHEN_NOT_PLANTED();
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 101, 0, 1}));
}

// Without renameat2 (a file system without RENAME_NOREPLACE answers EINVAL, an old kernel
// ENOSYS) the move goes by a hard link: one name afterwards, the whole content, and still
// never over an existing entry.
TEST_F(FileSystemFaultsTest, MoveWithoutRenameat2) {
  ASSERT_FALSE(base_.empty());
  for (SyscallFault fault : {SyscallFault::kRenameat2Einval, SyscallFault::kRenameat2Enosys}) {
    SCOPED_TRACE(fault == SyscallFault::kRenameat2Einval ? "EINVAL" : "ENOSYS");
    std::error_code ignored;
    for (const char* name : {"~00000000.tmp", "~00000001.tmp", "VUDIZUVO.000", "VUDIZUVO.001"}) {
      std::filesystem::remove(Path(name), ignored);
    }
    AddFile("~00000000.tmp", "complete\r\n");
    AddFile("~00000001.tmp", "second\r\n");
    AddFile("VUDIZUVO.001", "taken");
    std::vector<int> results = InChild(Planting(fault), [&](FileSystem& fs) {
      return std::vector<int>{fs.RenameNoReplace(Path("~00000000.tmp"), Path("VUDIZUVO.000")),
                              fs.RenameNoReplace(Path("~00000001.tmp"), Path("VUDIZUVO.001"))};
    });
    SKIP_WHEN_NOT_PLANTED();
    EXPECT_EQ(results, (std::vector<int>{0, 5}));
    EXPECT_EQ(Content("VUDIZUVO.000"), "complete\r\n");
    EXPECT_EQ(Content("~00000000.tmp"), "<missing>");
    struct stat info;
    ASSERT_EQ(stat(Path("VUDIZUVO.000").c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(Content("VUDIZUVO.001"), "taken");
    EXPECT_EQ(Content("~00000001.tmp"), "second\r\n");
  }
}

// Where writing is refused (as to an ordinary user in a folder of the administrator's), the
// probes say so, for an existing file, a missing one and a directory, and make nothing.
TEST_F(FileSystemFaultsTest, ProbesTellARefusedWrite) {
  ASSERT_FALSE(base_.empty());
  AddFile("run.log", "earlier\r\n");
  std::vector<int> results =
      InChild(Planting(SyscallFault::kWriteAccessRefused), [&](FileSystem& fs) {
        bool exists = false, missing_exists = true;
        std::vector<int> r;
        r.push_back(fs.ProbeFileForWriting(Path("run.log"), &exists));
        r.push_back(exists);
        r.push_back(fs.ProbeFileForWriting(Path("new.log"), &missing_exists));
        r.push_back(missing_exists);
        r.push_back(fs.ProbeDirectoryForWriting(base_));
        r.push_back(fs.ProbeDirectoryForWriting(Path("nodir")));
        return r;
      });
  SKIP_WHEN_NOT_PLANTED();
  EXPECT_EQ(results, (std::vector<int>{5, 1, 5, 0, 5, 3}));
  EXPECT_EQ(Content("run.log"), "earlier\r\n");
  EXPECT_EQ(Content("new.log"), "<missing>");
}

}  // namespace
