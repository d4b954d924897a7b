// The POSIX file system in a scratch directory, with and without renameat2: the shared
// contract (file_system_contract.h) and what only the POSIX side has, links and FIFOs.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file_system_contract.h"
#include "file_system_posix_rules.h"
#include "platform/internal/interrupt_cleanup.h"
#include "platform/posix/posix_platform.h"

namespace {

// The POSIX file system; with kHardLinkOnly as on a system without renameat2.
template <NoReplaceRename kRename>
class PosixBackendWith : public DiskFiles {
 public:
  PosixBackendWith() : fs_(NewPosixFileSystem(kRename)) {
    char name[] = "/tmp/platform-test-XXXXXX";
    if (mkdtemp(name) != nullptr) base_ = name;
  }
  ~PosixBackendWith() {
    std::error_code ignored;
    if (!base_.empty()) std::filesystem::remove_all(base_, ignored);
  }
  static constexpr bool kNamesIgnoreCase = false;
  static constexpr const char* kName =
      kRename == NoReplaceRename::kHardLinkOnly ? "PosixHardLink" : "Posix";
  SiblingOwner Self() const {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return SiblingOwnerOfRun(host, static_cast<uint32_t>(getpid()));
  }
  // The test runner that started this process.
  uint32_t LiveProcess() const { return static_cast<uint32_t>(getppid()); }
  // A child that has ended and been reaped: its number names no process (until the system
  // hands it out again, which takes a whole round of process numbers).
  uint32_t GoneProcess() {
    if (gone_ == 0) {
      pid_t child = fork();
      if (child == 0) _exit(0);
      int status = 0;
      if (child > 0) waitpid(child, &status, 0);
      gone_ = child > 0 ? static_cast<uint32_t>(child) : 0;
    }
    return gone_;
  }
  FileSystem& fs() { return *fs_; }
  const std::string& base() const { return base_; }
  std::string Path(const std::string& name) const { return base_ + "/" + name; }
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

 private:
  std::string base_;
  std::unique_ptr<FileSystem> fs_;
  uint32_t gone_ = 0;
};

using PosixBackend = PosixBackendWith<NoReplaceRename::kBestAvailable>;
using PosixHardLinkBackend = PosixBackendWith<NoReplaceRename::kHardLinkOnly>;

using PosixBackends = testing::Types<PosixBackend, PosixHardLinkBackend>;
INSTANTIATE_TYPED_TEST_SUITE_P(Contract, FileSystemContractTest, PosixBackends, BackendName);
INSTANTIATE_TYPED_TEST_SUITE_P(Contract, PosixRulesContractTest, PosixBackends, BackendName);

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

// A link to an empty, old directory is no directory: neither aged nor removed, and its target
// stays.
TEST(FileSystemPosixTest, DirectoryCallsDoNotFollowLinks) {
  PosixBackend backend;
  ASSERT_FALSE(backend.base().empty());
  const std::string base = backend.base();
  backend.AddDirectory(base + "/elsewhere");
  backend.SetModifiedSecondsAgo(base + "/elsewhere", 2 * 24 * 3600);
  backend.AddLink(base + "/00000000.und", base + "/elsewhere");
  int64_t seconds = 12345;
  EXPECT_EQ(backend.fs().DirectoryChangedSecondsAgo(base + "/00000000.und", &seconds), 5);
  EXPECT_EQ(seconds, 12345);
  EXPECT_EQ(backend.fs().RemoveEmptyDirectory(base + "/00000000.und"), 3);
  EXPECT_TRUE(std::filesystem::is_symlink(base + "/00000000.und"));
  EXPECT_TRUE(std::filesystem::is_directory(base + "/elsewhere"));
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

// A large file gets its blocks reserved ahead of its writes; what lies beyond its end is
// given back by the sync and by the close, so a published output takes no more of the disk
// than it holds. The bound leaves room for the file system's own blocks.
TEST(FileSystemPosixTest, BlocksReservedAheadAreGivenBack) {
  PosixBackend backend;
  ASSERT_FALSE(backend.base().empty());
  const std::string block(256 * 1024 + 3, 'x');
  auto allocated = [](const std::string& path) -> int64_t {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? int64_t{info.st_blocks} * 512 : -1;
  };
  for (bool sync : {false, true}) {
    SCOPED_TRACE(sync ? "synced" : "closed");
    std::string path = backend.Path(sync ? "synced.tmp" : "closed.tmp");
    std::unique_ptr<File> file;
    ASSERT_EQ(backend.fs().CreateNew(path, &file), 0);
    for (int i = 0; i < 9; ++i) ASSERT_EQ(file->Write(block.data(), block.size()), 0);
    const int64_t size = 9 * static_cast<int64_t>(block.size());
    if (sync) {
      ASSERT_EQ(file->Sync(), 0);
      EXPECT_LT(allocated(path), size + 256 * 1024);
    }
    ASSERT_EQ(file->Close(), 0);
    EXPECT_LT(allocated(path), size + 256 * 1024);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, size);
  }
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

// The names in `directory` that begin with "~" (a sibling of any run).
std::vector<std::string> Siblings(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    if (!name.empty() && name[0] == '~') names.push_back(name);
  }
  return names;
}

struct FileId {
  ino_t inode = 0;
  mode_t mode = 0;
  nlink_t links = 0;
};

FileId IdOf(const std::string& path, bool follow = true) {
  struct stat info;
  if ((follow ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0) return {};
  return {info.st_ino, info.st_mode, info.st_nlink};
}

// The .pid is a new file under its name (a new inode), with the old one's permission bits;
// of a link the target is replaced and the link stays; a file with hard links keeps its inode,
// so that every name sees the new content; nothing is left beside it.
TEST(FileSystemPosixTest, ReplaceContentKeepsWhatOthersSeeOfTheFile) {
  ForgetAllOwnFiles();
  PosixBackend backend;
  ASSERT_FALSE(backend.base().empty());
  const std::string base = backend.base();
  ReplaceStep failed = ReplaceStep::kNone;
  for (mode_t mode : {0600, 0640, 0604, 0751}) {
    SCOPED_TRACE(mode);
    backend.AddFile(base + "/x.pid", "old");
    ASSERT_EQ(chmod((base + "/x.pid").c_str(), mode), 0);
    const FileId before = IdOf(base + "/x.pid");
    ASSERT_EQ(backend.fs().ReplaceContent(base + "/x.pid", "new", &failed), 0);
    const FileId after = IdOf(base + "/x.pid");
    EXPECT_EQ(backend.Content(base + "/x.pid"), "new");
    EXPECT_NE(after.inode, before.inode);
    EXPECT_EQ(after.mode & 07777, mode);
    EXPECT_EQ(Siblings(base), std::vector<std::string>{});
    const std::string own = base + "/~x.pid." + backend.Self().computer + "-" +
                            std::to_string(backend.Self().process) + ".tmp";
    EXPECT_FALSE(IsOwnFile(own));
  }

  // A link, relative, into another directory: the target there is replaced.
  std::filesystem::create_directories(base + "/frabina");
  backend.AddFile(base + "/frabina/real.pid", "old");
  ASSERT_EQ(chmod((base + "/frabina/real.pid").c_str(), 0640), 0);
  backend.AddLink(base + "/link.pid", "frabina/real.pid");
  ASSERT_EQ(backend.fs().ReplaceContent(base + "/link.pid", "through the link", &failed), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(base + "/link.pid"));
  EXPECT_EQ(std::filesystem::read_symlink(base + "/link.pid"), "frabina/real.pid");
  EXPECT_EQ(backend.Content(base + "/frabina/real.pid"), "through the link");
  EXPECT_EQ(IdOf(base + "/frabina/real.pid").mode & 07777, 0640u);
  EXPECT_EQ(Siblings(base), std::vector<std::string>{});
  EXPECT_EQ(Siblings(base + "/frabina"), std::vector<std::string>{});

  // Two names of one file: rewritten in place, both see it.
  backend.AddFile(base + "/linked.pid", "old content");
  ASSERT_EQ(link((base + "/linked.pid").c_str(), (base + "/other-name.pid").c_str()), 0);
  const FileId linked = IdOf(base + "/linked.pid");
  ASSERT_EQ(backend.fs().ReplaceContent(base + "/linked.pid", "new", &failed), 0);
  EXPECT_EQ(IdOf(base + "/linked.pid").inode, linked.inode);
  EXPECT_EQ(backend.Content(base + "/other-name.pid"), "new");
  EXPECT_EQ(backend.Links(base + "/linked.pid"), 2);
  EXPECT_EQ(Siblings(base), std::vector<std::string>{});
}

// A sibling under this run's name left behind as a link (a killed run cannot leave one,
// someone else may) is removed as a name; whatever it points to stays untouched.
TEST(FileSystemPosixTest, ReplaceContentRemovesALeftoverWithoutFollowingIt) {
  PosixBackend backend;
  ASSERT_FALSE(backend.base().empty());
  const std::string base = backend.base();
  const std::string own = base + "/~x.pid." + backend.Self().computer + "-" +
                          std::to_string(backend.Self().process) + ".tmp";
  backend.AddFile(base + "/x.pid", "old");
  backend.AddFile(base + "/elsewhere", "keep");
  backend.AddLink(own, base + "/elsewhere");
  ReplaceStep failed = ReplaceStep::kNone;
  ASSERT_EQ(backend.fs().ReplaceContent(base + "/x.pid", "new", &failed), 0);
  EXPECT_EQ(backend.Content(base + "/x.pid"), "new");
  EXPECT_EQ(backend.Content(base + "/elsewhere"), "keep");
  EXPECT_FALSE(backend.Exists(own));
}

// `body` as an ordinary user does it: here when this process is no root; as root in a child
// that has become the user "nobody" (no groups beside its own), with `tree` handed over to it
// first, so that a refused permission is really refused. Returns what `body` returned, or -1
// when no such user could be become (the test fails then: it must not skip).
int AsOrdinaryUser(const std::string& tree, const std::function<int()>& body) {
  if (geteuid() != 0) return body();
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return -1;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree)) {
    if (lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return -1;
  }
  if (lchown(tree.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 ||
        setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
        setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0) {
      _exit(255);
    }
    _exit(body() & 0x7F);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

// A .pid with an umlaut in its name (UTF-8 on the disk): its siblings are named, found and
// judged under the programs' spelling, so a dead run's goes and a running one's stays.
TEST(FileSystemPosixTest, SiblingsOfANameBeyondAscii) {
  PosixBackend backend;
  ASSERT_FALSE(backend.base().empty());
  const std::string dir = backend.base() + "/";
  const std::string pid = dir + "M\xFCller.pid";
  const std::string start = dir + "~M\xFCller.pid." + backend.Self().computer + "-";
  const std::string gone = start + std::to_string(backend.GoneProcess()) + ".tmp";
  const std::string live = start + std::to_string(backend.LiveProcess()) + ".tmp";
  for (const std::string& name : {gone, live}) {
    std::unique_ptr<File> file;
    ASSERT_EQ(backend.fs().CreateNew(name, &file), 0);
    ASSERT_EQ(file->Close(), 0);
  }
  ForgetAllOwnFiles();
  ReplaceStep failed = ReplaceStep::kNone;
  ASSERT_EQ(backend.fs().ReplaceContent(pid, "neu\r\n", &failed), 0);
  std::vector<std::string> names;
  ASSERT_EQ(backend.fs().FindNames(dir + "~M\xFCller.pid.*", &names), 0);
  EXPECT_EQ(names, std::vector<std::string>{live.substr(dir.size())});
  EXPECT_EQ(Siblings(backend.base()).size(), 1u);
  EXPECT_TRUE(backend.Exists(backend.base() + "/M\xC3\xBCller.pid"));
}

// A process that this run may not signal (another user's: here process 1, the system's own,
// seen by the user "nobody") still runs: its sibling stays.
TEST(FileSystemPosixTest, SiblingOfAnotherUsersProcessStays) {
  PosixBackend backend;
  ASSERT_FALSE(backend.base().empty());
  const std::string base = backend.base();
  const std::string other = base + "/~x.pid." + backend.Self().computer + "-1.tmp";
  backend.AddFile(base + "/x.pid", "old");
  backend.AddFile(other, "another user's run");
  const int result = AsOrdinaryUser(base, [&] {
    ReplaceStep failed = ReplaceStep::kNone;
    std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
    return fs->ReplaceContent(base + "/x.pid", "new", &failed);
  });
  ASSERT_NE(result, -1) << "no ordinary user to run as";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(backend.Content(base + "/x.pid"), "new");
  EXPECT_EQ(backend.Content(other), "another user's run");
}

// Under the usual umask (022), kOwnerOnly makes files 0600 and directories 0700 from their
// creation on; kShared leaves the umask's 0644 and 0755; an existing file keeps its bits.
TEST(FileSystemPosixTest, OwnerOnlyFromTheCreationOn) {
  PosixBackend backend;
  ASSERT_FALSE(backend.base().empty());
  const std::string base = backend.base();
  const mode_t umask_before = umask(022);
  auto mode_of = [](const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  };
  for (FileAccess access : {FileAccess::kOwnerOnly, FileAccess::kShared}) {
    const bool own = access == FileAccess::kOwnerOnly;
    const std::string tag = own ? "own" : "shared";
    SCOPED_TRACE(tag);
    std::unique_ptr<File> file;
    ASSERT_EQ(backend.fs().CreateNew(base + "/" + tag + ".tmp", &file, access), 0);
    // Already as it will stay while the file is still empty and open.
    EXPECT_EQ(mode_of(base + "/" + tag + ".tmp"), own ? 0600u : 0644u);
    ASSERT_EQ(file->Close(), 0);
    ASSERT_EQ(backend.fs().MakeDirectory(base + "/" + tag + ".und", access), 0);
    EXPECT_EQ(mode_of(base + "/" + tag + ".und"), own ? 0700u : 0755u);
    AppendOptions options;
    options.access = access;
    int64_t end = 0;
    ASSERT_EQ(backend.fs().AppendToFile(base + "/" + tag + ".log", "a\r\n", &end, options), 0);
    EXPECT_EQ(mode_of(base + "/" + tag + ".log"), own ? 0600u : 0644u);
  }
  // A log that is there keeps its bits, whichever access the append asks for.
  backend.AddFile(base + "/kept.log", "a\r\n");
  ASSERT_EQ(chmod((base + "/kept.log").c_str(), 0640), 0);
  AppendOptions own;
  own.access = FileAccess::kOwnerOnly;
  int64_t end = 0;
  ASSERT_EQ(backend.fs().AppendToFile(base + "/kept.log", "b\r\n", &end, own), 0);
  EXPECT_EQ(mode_of(base + "/kept.log"), 0640u);
  umask(umask_before);
}

// A directory that takes no new entry from this run: the file is rewritten in place, as the
// only way left. (As root, by the user "nobody", for whom the directory's bits count.)
TEST(FileSystemPosixTest, ReplaceContentInADirectoryThatRefusesTheSibling) {
  PosixBackend backend;
  ASSERT_FALSE(backend.base().empty());
  const std::string base = backend.base();
  std::filesystem::create_directories(base + "/frabina");
  backend.AddFile(base + "/frabina/x.pid", "old");
  const FileId before = IdOf(base + "/frabina/x.pid");
  ASSERT_EQ(chmod((base + "/frabina").c_str(), 0555), 0);
  const int result = AsOrdinaryUser(base, [&] {
    ReplaceStep failed = ReplaceStep::kNone;
    std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
    return fs->ReplaceContent(base + "/frabina/x.pid", "new", &failed);
  });
  chmod((base + "/frabina").c_str(), 0755);
  ASSERT_NE(result, -1) << "no ordinary user to run as";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(backend.Content(base + "/frabina/x.pid"), "new");
  EXPECT_EQ(IdOf(base + "/frabina/x.pid").inode, before.inode);
  EXPECT_EQ(Siblings(base + "/frabina"), std::vector<std::string>{});
}

}  // namespace
