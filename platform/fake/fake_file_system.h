// The in-memory file system of the fake platform: files and directories in a map, errors
// injectable per path or per call.
//
// Open files read and write whatever has their name now; their identity (File::Identify)
// follows the file they opened, as a real handle's does.
//
// Paths are POSIX-style. A path without "/" at its start is relative to the current
// directory (initially "/work"). The directories "/" and the current directory exist at start.
//
// Power cuts. The file system also keeps what a power cut would leave, by this model:
// - Every file has its content as of its last File::Sync (empty for a file never synced).
//   A write reaches it only with the next Sync of that file. The emptying of an existing
//   file by Create reaches it at once: a journal may commit the truncation at any moment
//   after it, independent of the data written after it, so a cut anywhere between the
//   Create and the next Sync leaves the file empty.
// - Every directory has its entries (names, and which file or directory each one names) as of
//   its last SyncDirectoryOf. A create, rename, delete or MakeDirectory reaches them only with
//   the next SyncDirectoryOf of the directory it happened in (a rename: of the target's
//   directory for the new name, of the source's for the removal of the old one).
// - An entry survives only when every directory above it survives.
// - Whatever the test sets up (AddFile, AddDirectory, SetCurrentDirectory, the start) is
//   durable at once: it stands for the work of other programs.
// FilesAfterPowerCut() tells what would be left; PowerCut() makes it so.
#ifndef PLATFORM_FAKE_FAKE_FILE_SYSTEM_H_
#define PLATFORM_FAKE_FAKE_FILE_SYSTEM_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// The kinds of platform calls that can be failed on purpose.
enum class FakeOp {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kClose,
  kDelete,
  kRename,
  kFind,
  kMakeDir,
  kSync,           // File::Sync
  kSyncDirectory,  // FileSystem::SyncDirectoryOf
  kAppend,         // FileSystem::AppendToFile
  kIdentify,       // FileSystem::Identify
  kProbe,          // FileSystem::ProbeFileForWriting, ProbeDirectoryForWriting
};

class FakeFileSystem : public FileSystem {
 public:
  FakeFileSystem();

  // Test setup and inspection. Paths are normalised like FullPath.
  void AddFile(std::string_view path, std::string_view content);
  void AddDirectory(std::string_view path);  // with its parents
  bool Exists(std::string_view path) const;
  bool IsDirectory(std::string_view path) const;
  // Who may read the file or directory, as it was created (kShared for what the test added).
  FileAccess AccessOf(std::string_view path) const;
  // The content of a file; fails the test (ADD_FAILURE) and returns "" when there is none.
  std::string Content(std::string_view path) const;
  // Every file and directory path, sorted.
  std::vector<std::string> List() const;
  void SetCurrentDirectory(std::string_view path);
  // Files that are open at the moment (for leak checks).
  int open_files() const;
  // The system's clock in seconds, for the files' modification times: every create and write
  // stamps the file with it. Tests move it by hand.
  int64_t now_seconds = 1173096000;  // 05.03.2007 12:00 UTC
  // Stamps the file `path` as last written `seconds` before now_seconds.
  // Stamps a directory too, as last changed `seconds` ago.
  void SetModifiedSecondsAgo(std::string_view path, int64_t seconds);

  // The run that calls: its process number and its computer's name (as the sibling of
  // ReplaceContent names them), and the process numbers that no longer run on that computer
  // (every other one runs).
  uint32_t process_id = 4711;
  std::string computer_name = "PRAXIS-PC1";
  std::set<uint32_t> gone_processes;

  // Every file (path and content) that a power cut at this moment would leave.
  std::map<std::string, std::string> FilesAfterPowerCut() const;
  // The power cut itself: files and directories become what the cut leaves. Files open
  // before it write into whatever now has their name.
  void PowerCut();

  // Makes every call of `op` on `path` fail with `error`.
  void FailPath(FakeOp op, std::string_view path, int error);
  // Makes the `k`-th call (counting from 1 over all kinds, or over `op` only) fail with `error`.
  // Every FileSystem call and every Read, Write and Close of a fake file counts (a call on a
  // closed file, which gives 103, does not). A failed call has no effect, except that a failed
  // Close still closes the file, as close(2) does.
  void FailCall(int k, int error);
  void FailCall(FakeOp op, int k, int error);
  // The number of calls made so far (all kinds; or of one kind).
  int calls() const;
  int calls(FakeOp op) const;
  // Called before every call with its kind and path (after counting); may change files.
  std::function<void(FakeOp, std::string_view)> on_call;
  // When not 0, a read hands out at most this many bytes (as a pipe or a slow disk may).
  size_t read_chunk = 0;

  // FileSystem.
  const PathRules& path_rules() const override;
  int OpenForReading(std::string_view path, std::unique_ptr<File>* file) override;
  int Create(std::string_view path, std::unique_ptr<File>* file) override;
  // The access a file or directory was created with is kept (Node::access).
  int CreateNew(std::string_view path, std::unique_ptr<File>* file,
                FileAccess access = FileAccess::kShared) override;
  int RenameNoReplace(std::string_view from, std::string_view to) override;
  int RenameReplacing(std::string_view from, std::string_view to) override;
  // An append that would take the file past `file_size_limit` (when not 0) writes up to it
  // and fails with 101, as under RLIMIT_FSIZE; the part is cut off again unless
  // `keep_short_appends` (as when the cut cannot be done).
  int AppendToFile(std::string_view path, std::string_view data, int64_t* end,
                   const AppendOptions& options = {}) override;
  int64_t file_size_limit = 0;
  bool keep_short_appends = false;
  // Always through the sibling (the fake has neither links nor permissions), unless the
  // sibling's creation fails with 5; every step is one of the calls above, each counted and
  // failable on its own. The sibling is "~<name>.<computer_name>-<process_id>.tmp", names
  // at most 255 bytes long.
  int ReplaceContent(std::string_view path, std::string_view content, ReplaceStep* failed) override;
  int Delete(std::string_view path) override;
  // Counted as kDelete.
  int DeleteIfUnchanged(std::string_view path, const FileIdentity& read,
                        DeleteVerdict* verdict) override;
  int SyncDirectoryOf(std::string_view path) override;
  int MakeDirectory(std::string_view path, FileAccess access = FileAccess::kShared) override;
  int FindFirst(std::string_view pattern, DirEntry* entry) override;
  int FindNames(std::string_view pattern, std::vector<std::string>* names) override;
  int ModifiedSecondsAgo(std::string_view path, int64_t* seconds) override;
  // A directory's time moves when an entry is made, renamed or removed in it, as on a disk.
  int DirectoryChangedSecondsAgo(std::string_view path, int64_t* seconds) override;
  int RemoveEmptyDirectory(std::string_view path) override;
  // Volume 1, the node's id as its index, its size and its stamp.
  int Identify(std::string_view path, FileIdentity* identity) override;
  // From the entries alone (the fake has no permissions): a refusal is planted with
  // FailPath(FakeOp::kProbe, ...).
  int ProbeFileForWriting(std::string_view path, bool* exists) override;
  int ProbeDirectoryForWriting(std::string_view path) override;
  ShortString CurrentDirectory() override;
  ShortString FullPath(std::string_view path) override;

  // Implementation state, public for the fake's own file objects.
  struct Node {
    bool directory = false;
    std::string content;
    uint64_t id = 0;       // which file or directory this is, across renames
    int64_t modified = 0;  // now_seconds at the last create or write
    // The stamp of its identity in ns: `modified` and a count of the changes, so that every
    // change moves it, as a real file system's time stamp moves, even within one second.
    int64_t stamp = 0;
    FileAccess access = FileAccess::kShared;  // as it was created
  };
  // Stamps `node` as changed now (or `seconds` earlier).
  void Touch(Node& node, int64_t seconds_ago = 0);
  // The identity of `node`.
  static FileIdentity IdentityOf(const Node& node);
  std::map<std::string, Node> nodes_;
  std::string cwd_ = "/work";
  int CheckCall(FakeOp op, std::string_view path);
  int open_count_ = 0;
  // The file at `path` (a full path) makes its content durable.
  void SyncContent(const std::string& path);

 private:
  // A durable directory entry: which file or directory it names.
  struct DurableEntry {
    uint64_t id;
    bool directory;
  };
  // The directory that holds `full` changed now.
  void TouchParentOf(const std::string& full);
  // A new node at `full` with an id of its own; not yet durable.
  Node& NewNode(const std::string& full, bool directory);
  // The node at `full` and its name made durable at once (test setup).
  void MakeDurable(const std::string& full);
  std::map<std::string, Node> SurvivingNodes() const;
  // ReplaceContent's in-place way.
  int RewriteInPlace(const std::string& full, std::string_view content, ReplaceStep* failed);
  // The full path of the directory that `pattern`'s directory part names (the current one
  // when it has none) and the name pattern after it; 0, or 3 when that is no directory.
  int PatternDirectory(std::string_view pattern, std::string* directory,
                       std::string_view* name) const;
  // Calls `take(full, name, node)` for the entries right inside `directory` (a full path), in
  // sorted order, until it returns true.
  template <typename Take>
  void ForEachEntryIn(const std::string& directory, Take take) const;

  uint64_t next_id_ = 1;
  int64_t changes_ = 0;
  std::map<uint64_t, std::string> durable_content_;
  std::map<std::string, DurableEntry> durable_entries_;

  struct PathFailure {
    FakeOp op;
    std::string path;
    int error;
  };
  struct CallFailure {
    bool any_op;
    FakeOp op;
    int k;
    int error;
  };
  std::vector<PathFailure> path_failures_;
  std::vector<CallFailure> call_failures_;
  int total_calls_ = 0;
  std::map<FakeOp, int> op_calls_;
};

#endif  // PLATFORM_FAKE_FAKE_FILE_SYSTEM_H_
