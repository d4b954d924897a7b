// One set of tests for every FileSystem: the POSIX one in a scratch directory and the fake,
// so that the fake answers as the real one does.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "platform/interrupt_cleanup.h"
#include "platform/posix/posix_platform.h"

namespace {

// The POSIX file system; with kHardLinkOnly as on a system without renameat2.
template <NoReplaceRename kRename>
class PosixBackendWith {
 public:
  PosixBackendWith() : fs_(NewPosixFileSystem(kRename)) {
    char name[] = "/tmp/platform-test-XXXXXX";
    if (mkdtemp(name) != nullptr) base_ = name;
  }
  ~PosixBackendWith() {
    std::error_code ignored;
    if (!base_.empty()) std::filesystem::remove_all(base_, ignored);
  }
  FileSystem& fs() { return *fs_; }
  const std::string& base() const { return base_; }
  void AddFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  void AddDirectory(const std::string& path) { std::filesystem::create_directories(path); }
  void AddLink(const std::string& path, const std::string& target) {
    std::filesystem::create_symlink(target, path);
  }
  // How many names the file `path` has.
  int Links(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_nlink) : 0;
  }
  bool Exists(const std::string& path) {
    return std::filesystem::symlink_status(path).type() != std::filesystem::file_type::not_found;
  }
  std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

 private:
  std::string base_;
  std::unique_ptr<FileSystem> fs_;
};

using PosixBackend = PosixBackendWith<NoReplaceRename::kBestAvailable>;
using PosixHardLinkBackend = PosixBackendWith<NoReplaceRename::kHardLinkOnly>;

class FakeBackend {
 public:
  FakeBackend() { fs_.AddDirectory(base_); }
  FileSystem& fs() { return fs_; }
  const std::string& base() const { return base_; }
  void AddFile(const std::string& path, const std::string& content) { fs_.AddFile(path, content); }
  void AddDirectory(const std::string& path) { fs_.AddDirectory(path); }
  bool Exists(const std::string& path) { return fs_.Exists(path); }
  std::string Content(const std::string& path) {
    return fs_.Exists(path) && !fs_.IsDirectory(path) ? fs_.Content(path) : "<missing>";
  }

 private:
  std::string base_ = "/scratch/area";
  FakeFileSystem fs_;
};

template <typename Backend>
class FileSystemContractTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(backend_.base().empty()); }
  FileSystem& fs() { return backend_.fs(); }
  std::string Path(const std::string& name) { return backend_.base() + "/" + name; }
  std::string ReadAll(File& file) {
    std::string content;
    char buffer[7];
    size_t got = 0;
    while (file.Read(buffer, sizeof buffer, &got) == 0 && got > 0) content.append(buffer, got);
    return content;
  }
  Backend backend_;
};

using Backends = testing::Types<PosixBackend, PosixHardLinkBackend, FakeBackend>;
class BackendNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    if (std::is_same_v<T, PosixBackend>) return "Posix";
    if (std::is_same_v<T, PosixHardLinkBackend>) return "PosixHardLink";
    return "Fake";
  }
};
TYPED_TEST_SUITE(FileSystemContractTest, Backends, BackendNames);

TYPED_TEST(FileSystemContractTest, OpenForReading) {
  std::unique_ptr<File> file;
  EXPECT_EQ(this->fs().OpenForReading(this->Path("none.txt"), &file), 2);
  EXPECT_EQ(this->fs().OpenForReading(this->Path("nodir/none.txt"), &file), 3);
  this->backend_.AddFile(this->Path("plain"), "x");
  EXPECT_EQ(this->fs().OpenForReading(this->Path("plain/below"), &file), 3);
  this->backend_.AddDirectory(this->Path("sub"));
  EXPECT_EQ(this->fs().OpenForReading(this->Path("sub"), &file), 5);
  EXPECT_EQ(file, nullptr);

  std::string bytes("a\r\nb\0\xFC\x1a" "end", 10);
  this->backend_.AddFile(this->Path("in.frb"), bytes);
  ASSERT_EQ(this->fs().OpenForReading(this->Path("in.frb"), &file), 0);
  EXPECT_EQ(this->ReadAll(*file), bytes);
  size_t got = 99;
  char c;
  EXPECT_EQ(file->Read(&c, 1, &got), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(file->Read(&c, 1, &got), 103);
  EXPECT_EQ(file->Write("x", 1), 103);
  EXPECT_EQ(file->Close(), 103);
}

TYPED_TEST(FileSystemContractTest, CreateWritesBytesAndEmpties) {
  std::unique_ptr<File> file;
  this->backend_.AddFile(this->Path("out.gdt"), "old content that is longer");
  ASSERT_EQ(this->fs().Create(this->Path("out.gdt"), &file), 0);
  EXPECT_EQ(file->Write("ab\r\n", 4), 0);
  EXPECT_EQ(file->Write("c", 1), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(file->Write("x", 1), 103);
  EXPECT_EQ(this->backend_.Content(this->Path("out.gdt")), "ab\r\nc");
  EXPECT_EQ(this->fs().Create(this->Path("nodir/out.gdt"), &file), 3);
  this->backend_.AddDirectory(this->Path("sub"));
  EXPECT_EQ(this->fs().Create(this->Path("sub"), &file), 5);
}

TYPED_TEST(FileSystemContractTest, CreateNewNeverReplaces) {
  std::unique_ptr<File> file;
  this->backend_.AddFile(this->Path("taken.pid"), "keep");
  EXPECT_EQ(this->fs().CreateNew(this->Path("taken.pid"), &file), 5);
  EXPECT_EQ(this->backend_.Content(this->Path("taken.pid")), "keep");
  this->backend_.AddDirectory(this->Path("sub"));
  EXPECT_EQ(this->fs().CreateNew(this->Path("sub"), &file), 5);
  EXPECT_EQ(this->fs().CreateNew(this->Path("nodir/x"), &file), 3);
  ASSERT_EQ(this->fs().CreateNew(this->Path("fresh.pid"), &file), 0);
  EXPECT_EQ(file->Write("new", 3), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(this->backend_.Content(this->Path("fresh.pid")), "new");
}

TYPED_TEST(FileSystemContractTest, RenameNoReplace) {
  this->backend_.AddFile(this->Path("a.tmp"), "A");
  this->backend_.AddFile(this->Path("b.gdt"), "B");
  EXPECT_EQ(this->fs().RenameNoReplace(this->Path("a.tmp"), this->Path("b.gdt")), 5);
  EXPECT_EQ(this->backend_.Content(this->Path("a.tmp")), "A");
  EXPECT_EQ(this->backend_.Content(this->Path("b.gdt")), "B");
  EXPECT_EQ(this->fs().RenameNoReplace(this->Path("a.tmp"), this->Path("c.gdt")), 0);
  EXPECT_FALSE(this->backend_.Exists(this->Path("a.tmp")));
  EXPECT_EQ(this->backend_.Content(this->Path("c.gdt")), "A");
  EXPECT_EQ(this->fs().RenameNoReplace(this->Path("a.tmp"), this->Path("d.gdt")), 2);
  EXPECT_EQ(this->fs().RenameNoReplace(this->Path("c.gdt"), this->Path("nodir/d.gdt")), 3);
  EXPECT_EQ(this->backend_.Content(this->Path("c.gdt")), "A");
}

TYPED_TEST(FileSystemContractTest, SyncAndSyncDirectory) {
  std::unique_ptr<File> file;
  ASSERT_EQ(this->fs().CreateNew(this->Path("~00000000.tmp"), &file), 0);
  EXPECT_EQ(file->Write("record", 6), 0);
  EXPECT_EQ(file->Sync(), 0);
  EXPECT_EQ(file->Write("\r\n", 2), 0);
  EXPECT_EQ(file->Sync(), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(file->Sync(), 103);
  ASSERT_EQ(this->fs().RenameNoReplace(this->Path("~00000000.tmp"), this->Path("X.000")), 0);
  EXPECT_EQ(this->fs().SyncDirectoryOf(this->Path("X.000")), 0);
  EXPECT_EQ(this->backend_.Content(this->Path("X.000")), "record\r\n");
  // A file open for reading syncs too (nothing to write).
  ASSERT_EQ(this->fs().OpenForReading(this->Path("X.000"), &file), 0);
  EXPECT_EQ(file->Sync(), 0);
  EXPECT_EQ(file->Close(), 0);
}

TYPED_TEST(FileSystemContractTest, MakeDirectoryAndDelete) {
  EXPECT_EQ(this->fs().MakeDirectory(this->Path("temp")), 0);
  EXPECT_EQ(this->fs().MakeDirectory(this->Path("temp")), 5);
  EXPECT_EQ(this->fs().MakeDirectory(this->Path("nodir/temp")), 3);
  this->backend_.AddFile(this->Path("file"), "x");
  EXPECT_EQ(this->fs().MakeDirectory(this->Path("file")), 5);
  EXPECT_EQ(this->fs().MakeDirectory(this->Path("temp/00000000.und")), 0);
  DirEntry entry;
  ASSERT_EQ(this->fs().FindFirst(this->Path("temp/00000000.und"), &entry), 0);
  EXPECT_EQ(entry.attributes, 0x10);

  EXPECT_EQ(this->fs().Delete(this->Path("file")), 0);
  EXPECT_FALSE(this->backend_.Exists(this->Path("file")));
  EXPECT_EQ(this->fs().Delete(this->Path("file")), 2);
  EXPECT_EQ(this->fs().Delete(this->Path("nodir/file")), 3);
  EXPECT_EQ(this->fs().Delete(this->Path("temp")), 5);
}

TYPED_TEST(FileSystemContractTest, FindFirst) {
  this->backend_.AddDirectory(this->Path("in"));
  this->backend_.AddFile(this->Path("in/VIREDUZE.007"), "12345");
  this->backend_.AddDirectory(this->Path("in/subdir"));
  this->backend_.AddFile(this->Path("in/.hidden"), "");
  this->backend_.AddDirectory(this->Path("empty"));
  struct Row {
    const char* pattern;
    int result;
    const char* name;
    int attributes;
  } rows[] = {
      {"in/VIREDUZE.007", 0, "VIREDUZE.007", 0x20},
      {"in/VIREDUZE.*", 0, "VIREDUZE.007", 0x20},
      {"in/VIREDUZE.00?", 0, "VIREDUZE.007", 0x20},
      {"in/*.007", 0, "VIREDUZE.007", 0x20},
      {"in/VIREDUZE.000", 2, "", 0},
      {"in/VIREDUZE.0?", 2, "", 0},
      {"in/vireduze.*", 2, "", 0},  // names are case-sensitive
      {"in/viREDUZE.007", 2, "", 0},
      {"in/sub*", 0, "subdir", 0x10},
      {"in/subdir", 0, "subdir", 0x10},
      {"in/.hid*", 0, ".hidden", 0x20},
      {"in/.hidden", 0, ".hidden", 0x20},
      {"empty/*", 2, "", 0},  // "." and ".." are no entries
      {"empty/x", 2, "", 0},
      {"nodir/*", 3, "", 0},
      {"nodir/x", 3, "", 0},
      {"in/VIREDUZE.007/*", 3, "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    DirEntry entry;
    ASSERT_EQ(this->fs().FindFirst(this->Path(row.pattern), &entry), row.result);
    if (row.result != 0) continue;
    EXPECT_EQ(entry.name, row.name);
    EXPECT_EQ(entry.attributes, row.attributes);
    if (entry.name == "VIREDUZE.007") {
      EXPECT_EQ(entry.size, 5);
    }
    // Some date after 1980 in DOS packed form: year bits above 0, month 1..12, day 1..31.
    uint32_t date = entry.packed_time >> 16;
    EXPECT_GE((date >> 5) & 15, 1u);
    EXPECT_LE((date >> 5) & 15, 12u);
    EXPECT_GE(date & 31, 1u);
  }
}

TYPED_TEST(FileSystemContractTest, FindNames) {
  this->backend_.AddDirectory(this->Path("in"));
  this->backend_.AddFile(this->Path("in/VIREDUZE.007"), "12345");
  this->backend_.AddFile(this->Path("in/VIREDUZE.008"), "");
  this->backend_.AddFile(this->Path("in/vireduze.009"), "");
  this->backend_.AddDirectory(this->Path("in/VIREDUZE.sub"));
  this->backend_.AddFile(this->Path("in/.hidden"), "");
  this->backend_.AddDirectory(this->Path("empty"));
  struct Row {
    const char* pattern;
    int result;
    std::vector<std::string> names;  // sorted
  } rows[] = {
      {"in/VIREDUZE.*", 0, {"VIREDUZE.007", "VIREDUZE.008", "VIREDUZE.sub"}},
      {"in/VIREDUZE.00?", 0, {"VIREDUZE.007", "VIREDUZE.008"}},
      {"in/*", 0, {".hidden", "VIREDUZE.007", "VIREDUZE.008", "VIREDUZE.sub", "vireduze.009"}},
      {"in/VIREDUZE.007", 0, {"VIREDUZE.007"}},
      {"in/VIREDUZE.000", 2, {}},
      {"in/VIREDUZE.0?", 2, {}},
      {"empty/*", 2, {}},
      {"nodir/*", 3, {}},
      {"nodir/x", 3, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    std::vector<std::string> names;
    EXPECT_EQ(this->fs().FindNames(this->Path(row.pattern), &names), row.result);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, row.names);
  }
}

TYPED_TEST(FileSystemContractTest, CopyRestToAppendsFromThePosition) {
  std::string big;
  for (int i = 0; big.size() < 600000; ++i) big += std::to_string(i) + "\r\n";
  struct Row {
    std::string content;
    size_t skipped;  // read before the copy
  } rows[] = {{"0123456789", 3}, {"0123456789", 0}, {"0123456789", 10}, {"", 0}, {big, 7}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.content.size());
    this->backend_.AddFile(this->Path("temp.tmp"), row.content);
    std::unique_ptr<File> source, target;
    ASSERT_EQ(this->fs().OpenForReading(this->Path("temp.tmp"), &source), 0);
    std::string skipped(row.skipped, '\0');
    size_t got = 0;
    if (row.skipped > 0) {
      ASSERT_EQ(source->Read(skipped.data(), row.skipped, &got), 0);
      ASSERT_EQ(got, row.skipped);
    }
    ASSERT_EQ(this->fs().Create(this->Path("out.gdt"), &target), 0);
    ASSERT_EQ(target->Write("AB", 2), 0);
    EXPECT_EQ(source->CopyRestTo(*target), 0);
    EXPECT_EQ(target->Write("Z", 1), 0);
    char c;
    EXPECT_EQ(source->Read(&c, 1, &got), 0);
    EXPECT_EQ(got, 0u);  // the source is at its end
    EXPECT_EQ(target->Close(), 0);
    EXPECT_EQ(source->Close(), 0);
    EXPECT_EQ(this->backend_.Content(this->Path("out.gdt")),
              "AB" + row.content.substr(row.skipped) + "Z");
  }
}

TYPED_TEST(FileSystemContractTest, CopyRestToAClosedFile) {
  this->backend_.AddFile(this->Path("temp.tmp"), "abc");
  std::unique_ptr<File> source, target;
  ASSERT_EQ(this->fs().OpenForReading(this->Path("temp.tmp"), &source), 0);
  ASSERT_EQ(this->fs().Create(this->Path("out.gdt"), &target), 0);
  ASSERT_EQ(target->Close(), 0);
  EXPECT_EQ(source->CopyRestTo(*target), 103);
  ASSERT_EQ(source->Close(), 0);
  EXPECT_EQ(source->CopyRestTo(*target), 103);
}

TYPED_TEST(FileSystemContractTest, FullPathIsLexical) {
  ShortString cwd = this->fs().CurrentDirectory();
  ASSERT_FALSE(cwd.empty());
  EXPECT_EQ(cwd[0], '/');
  ShortString prefix = cwd == "/" ? ShortString() : cwd;
  EXPECT_EQ(this->fs().FullPath("a/../b/./c"), prefix + "/b/c");
  EXPECT_EQ(this->fs().FullPath("Temp/X.MSG"), prefix + "/Temp/X.MSG");
  EXPECT_EQ(this->fs().FullPath("/x/../y"), "/y");
  EXPECT_EQ(this->fs().FullPath("//x//y/"), "/x/y");
  EXPECT_EQ(this->fs().FullPath("/.."), "/");
  EXPECT_EQ(this->fs().FullPath("/"), "/");
  EXPECT_EQ(this->fs().FullPath(this->Path("in/../Out/./A.B")), this->backend_.base() + "/Out/A.B");
}

// What only the POSIX side has: links and FIFOs.

TEST(FileSystemPosixTest, CreateNewDoesNotFollowLinks) {
  PosixBackend backend;
  ASSERT_FALSE(backend.base().empty());
  std::string base = backend.base();
  std::unique_ptr<File> file;
  backend.AddFile(base + "/target", "keep");
  backend.AddLink(base + "/link", base + "/target");
  EXPECT_EQ(backend.fs().CreateNew(base + "/link", &file), 5);
  EXPECT_EQ(backend.Content(base + "/target"), "keep");
  backend.AddLink(base + "/dangling", base + "/nowhere");
  EXPECT_EQ(backend.fs().CreateNew(base + "/dangling", &file), 5);
  EXPECT_FALSE(backend.Exists(base + "/nowhere"));
  // A dangling link is still an entry for the search.
  DirEntry entry;
  EXPECT_EQ(backend.fs().FindFirst(base + "/dangling", &entry), 0);
  EXPECT_EQ(backend.fs().FindFirst(base + "/dang*", &entry), 0);
  EXPECT_EQ(entry.name, "dangling");
}

TEST(FileSystemPosixTest, OnlyRegularFilesOpenForReading) {
  PosixBackend backend;
  ASSERT_FALSE(backend.base().empty());
  std::string fifo = backend.base() + "/VIREDUZE.000";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string socket_path = backend.base() + "/VIREDUZE.001";
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  backend.AddFile(backend.base() + "/target", "x");
  backend.AddLink(backend.base() + "/link-to-fifo", fifo);
  backend.AddLink(backend.base() + "/link-to-file", backend.base() + "/target");
  struct Row {
    std::string path;
    int result;
  } rows[] = {
      {fifo, 5},  // without a writer it must not wait either
      {socket_path, 5},
      {"/dev/null", 5},
      {"/dev/zero", 5},
      {backend.base() + "/link-to-fifo", 5},
      {backend.base() + "/link-to-file", 0},
      {backend.base(), 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    std::unique_ptr<File> file;
    EXPECT_EQ(backend.fs().OpenForReading(row.path, &file), row.result);
    EXPECT_EQ(file != nullptr, row.result == 0);
  }
  close(sock);
  // Nobody reads the FIFO: a create cannot write there and must not wait either.
  std::unique_ptr<File> file;
  EXPECT_EQ(backend.fs().Create(fifo, &file), 5);
}

TEST(FileSystemPosixTest, HardLinkMoveLeavesOneName) {
  PosixHardLinkBackend backend;
  ASSERT_FALSE(backend.base().empty());
  std::string pending = backend.base() + "/~00000000.tmp";
  std::string numbered = backend.base() + "/VUDIZUVO.000";
  std::unique_ptr<File> file;
  ASSERT_EQ(backend.fs().CreateNew(pending, &file), 0);
  ASSERT_EQ(file->Write("6310", 4), 0);
  ASSERT_EQ(file->Close(), 0);
  ASSERT_EQ(backend.fs().RenameNoReplace(pending, numbered), 0);
  EXPECT_FALSE(backend.Exists(pending));
  EXPECT_EQ(backend.Links(numbered), 1);
  EXPECT_EQ(backend.Content(numbered), "6310");
}

TEST(FileSystemPosixTest, OwnFilesAreRemovedOnInterruptUntilHandedOn) {
  ForgetAllOwnFiles();  // files of earlier tests in this process
  PosixBackend backend;
  ASSERT_FALSE(backend.base().empty());
  std::string base = backend.base();
  std::unique_ptr<File> temp, pending, renamed, created;
  ASSERT_EQ(backend.fs().CreateNew(base + "/00000000.tmp", &temp), 0);
  ASSERT_EQ(backend.fs().CreateNew(base + "/~00000000.tmp", &pending), 0);
  ASSERT_EQ(backend.fs().CreateNew(base + "/~00000001.tmp", &renamed), 0);
  ASSERT_EQ(backend.fs().Create(base + "/x.pid", &created), 0);
  backend.AddFile(base + "/VUDIZUVO.000", "taken");
  ASSERT_EQ(renamed->Close(), 0);
  // A move that fails keeps the file the run's own; one that succeeds hands it on.
  EXPECT_EQ(backend.fs().RenameNoReplace(base + "/~00000001.tmp", base + "/VUDIZUVO.000"), 5);
  EXPECT_TRUE(IsOwnFile(base + "/~00000001.tmp"));
  EXPECT_EQ(backend.fs().RenameNoReplace(base + "/~00000001.tmp", base + "/VUDIZUVO.001"), 0);
  EXPECT_FALSE(IsOwnFile(base + "/~00000001.tmp"));
  ASSERT_EQ(temp->Close(), 0);
  EXPECT_EQ(backend.fs().Delete(base + "/00000000.tmp"), 0);
  EXPECT_FALSE(IsOwnFile(base + "/00000000.tmp"));
  // Recreated by someone else under the deleted name: not ours.
  backend.AddFile(base + "/00000000.tmp", "someone else's");

  RemoveOwnFiles();  // as the interrupt handlers do, with the pending file still open
  EXPECT_FALSE(backend.Exists(base + "/~00000000.tmp"));
  EXPECT_EQ(backend.Content(base + "/00000000.tmp"), "someone else's");
  EXPECT_EQ(backend.Content(base + "/VUDIZUVO.000"), "taken");
  EXPECT_TRUE(backend.Exists(base + "/VUDIZUVO.001"));
  EXPECT_TRUE(backend.Exists(base + "/x.pid"));
  ForgetOwnFile(base + "/~00000000.tmp");
}

}  // namespace
