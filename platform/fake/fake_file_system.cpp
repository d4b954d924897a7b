/*
 * Keeps a file system in a sorted map from absolute path to node, with a durable picture beside it
 * that tells what a power cut would leave. Operations such as OpenForReading or Delete first pass
 * CheckCall, which counts the call, runs the test's hook and may return a planted error, and then
 * work on the map. Open handles hold no content but go back to the map by path. Content becomes
 * durable under the file's id through Sync, names through SyncDirectoryOf, so a new file needs
 * both to survive PowerCut whole. What AddFile and AddDirectory set up is durable at once.
 */
#include "platform/fake/fake_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "base/wildcard.h"
#include "platform/internal/slash_path.h"
#include "platform/paths.h"
#include "platform/replace_sibling.h"

namespace {

// 05.03.2007 12:00:00 in DOS packed form, the time stamp of every fake entry.
constexpr uint32_t kFakePackedTime =
    ((((2007u - 1980u) << 9) | (3u << 5) | 5u) << 16) | (12u << 11);

// "/a/b" gives "/a"; "/a" and "/" itself both give "/". The root is its own parent, so a loop that
// climbs with this must stop at "/".
std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == 0 || slash == std::string::npos) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// An open fake file: reads and writes go straight to the map entry of its path.
class FakeFile : public File {
 public:
  // Path and id are both kept: reads and writes find the entry by path, Identify finds it by id.
  // The file system must outlive the handle, as even the destructor reaches into it.
  FakeFile(FakeFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {
    ++fs_.open_count_;
    auto it = fs_.nodes_.find(path_);
    if (it != fs_.nodes_.end()) {
      id_ = it->second.id;
      last_ = FakeFileSystem::IdentityOf(it->second);
    }
  }
  ~FakeFile() override {
    if (open_) --fs_.open_count_;
  }

  int Read(char* buffer, size_t n, size_t* got) override {
    *got = 0;
    if (!open_) return io::kFileNotOpen;
    if (int error = fs_.CheckCall(FakeOp::kRead, path_)) return error;
    // Looked up anew at each call, because the entry can be erased while the handle is open and a
    // stored iterator would then dangle. A vanished entry reads as end of file: success with no
    // bytes.
    auto it = fs_.nodes_.find(path_);
    if (it == fs_.nodes_.end() || it->second.directory) return io::kOk;
    const std::string& content = it->second.content;
    if (pos_ >= content.size()) return io::kOk;
    size_t count = std::min(n, content.size() - pos_);
    // With read_chunk 3 a request for 10 bytes brings at most 3, so a caller has to go on until a
    // read brings none. 0 sets no limit.
    if (fs_.read_chunk != 0) count = std::min(count, fs_.read_chunk);
    std::memcpy(buffer, content.data() + pos_, count);
    pos_ += count;
    *got = count;
    return io::kOk;
  }

  int Write(const char* data, size_t n) override {
    if (!open_) return io::kFileNotOpen;
    if (int error = fs_.CheckCall(FakeOp::kWrite, path_)) return error;
    auto it = fs_.nodes_.find(path_);
    // Like an unlinked file on POSIX: the bytes go nowhere visible.
    if (it == fs_.nodes_.end() || it->second.directory) return io::kOk;
    std::string& content = it->second.content;
    // The content can have become shorter than pos_ when another handle was made by Create. With
    // pos_ 10, an emptied file and 4 new bytes the size becomes 14, and the first 10 bytes are
    // zero.
    if (content.size() < pos_ + n) content.resize(pos_ + n);
    std::memcpy(content.data() + pos_, data, n);
    pos_ += n;
    fs_.Touch(it->second);
    return io::kOk;
  }

  // The file it opened wherever it is now (renamed, or under its name still); one that has
  // no name any more keeps the identity it was last seen with.
  int Identify(FileIdentity* identity) override {
    // Does not pass CheckCall, so this call is not counted and no failure can be planted for it.
    if (!open_) return io::kFileNotOpen;
    if (const FakeFileSystem::Node* node = Opened()) last_ = FakeFileSystem::IdentityOf(*node);
    *identity = last_;
    return io::kOk;
  }

  int Sync() override {
    if (!open_) return io::kFileNotOpen;
    if (int error = fs_.CheckCall(FakeOp::kSync, path_)) return error;
    fs_.SyncContent(path_);
    return io::kOk;
  }

  // A failed close still releases the file, as close(2) does.
  int Close() override {
    if (!open_) return io::kFileNotOpen;
    int error = fs_.CheckCall(FakeOp::kClose, path_);
    // Cleared even when an error was planted; otherwise the destructor would lower the open count
    // a second time. A second Close reports kFileNotOpen.
    open_ = false;
    --fs_.open_count_;
    return error;
  }

 private:
  const FakeFileSystem::Node* Opened() const {
    // A search by id, since a rename moves the node to another key but leaves its id.
    for (const auto& [full, node] : fs_.nodes_) {
      if (node.id == id_ && !node.directory) return &node;
    }
    return nullptr;
  }

  FakeFileSystem& fs_;
  std::string path_;
  uint64_t id_ = 0;
  FileIdentity last_;
  size_t pos_ = 0;
  bool open_ = true;
};

}  // namespace

FakeFileSystem::FakeFileSystem() {
  // The root is made by hand, because the upward walk in AddDirectory stops at "/" without
  // creating it.
  NewNode("/", true);
  MakeDurable("/");
  AddDirectory(cwd_);
}

void FakeFileSystem::TouchParentOf(const std::string& full) {
  if (full == "/") return;
  auto parent = nodes_.find(ParentOf(full));
  // Only `modified` is set, which DirectoryChangedSecondsAgo reads. The stamp stays, so the
  // directory's identity does not change when entries come and go.
  if (parent != nodes_.end()) parent->second.modified = now_seconds;
}

FakeFileSystem::Node& FakeFileSystem::NewNode(const std::string& full, bool directory) {
  // Has to be asked before nodes_[full], which creates the entry. Only a name that is new counts
  // as a change of the parent.
  if (nodes_.count(full) == 0) TouchParentOf(full);
  Node& node = nodes_[full];
  node.directory = directory;
  node.content.clear();
  // A fresh id even under an existing path: durable content is kept by id, so that of the former
  // node cannot turn up under the new one.
  node.id = next_id_++;
  Touch(node);
  node.access = FileAccess::kShared;
  return node;
}

void FakeFileSystem::Touch(Node& node, int64_t seconds_ago) {
  node.modified = now_seconds - seconds_ago;
  // The counter in the lower digits tells changes within the same second apart: at second 100 the
  // third change gives 100000000003. Being below 1000000, it never reaches the seconds' digits, so
  // stamps of different seconds keep their order.
  node.stamp = node.modified * 1000000000 + (++changes_ % 1000000);
}

FileIdentity FakeFileSystem::IdentityOf(const Node& node) {
  FileIdentity identity;
  identity.volume = 1;
  identity.index = node.id;
  identity.size = node.directory ? 0 : static_cast<int64_t>(node.content.size());
  identity.modified = node.stamp;
  return identity;
}

void FakeFileSystem::MakeDurable(const std::string& full) {
  // The entry must exist, as at() throws otherwise. Name and content are copied as they are now;
  // later changes in nodes_ do not reach the durable copy.
  const Node& node = nodes_.at(full);
  durable_entries_[full] = {node.id, node.directory};
  if (!node.directory) durable_content_[node.id] = node.content;
}

void FakeFileSystem::SyncContent(const std::string& path) {
  auto it = nodes_.find(path);
  if (it != nodes_.end() && !it->second.directory) {
    // Covers the content only. A new name still needs SyncDirectoryOf, without which the saved
    // bytes have no entry to appear under after a cut.
    durable_content_[it->second.id] = it->second.content;
  }
}

void FakeFileSystem::AddFile(std::string_view path, std::string_view content) {
  std::string full = ResolveSlashPath(cwd_, path);
  AddDirectory(ParentOf(full));
  auto it = nodes_.find(full);
  // A file already there is overwritten in place and keeps its id and access.
  Node& node = it != nodes_.end() && !it->second.directory ? it->second : NewNode(full, false);
  node.content = std::string(content);
  Touch(node);
  MakeDurable(full);
}

void FakeFileSystem::SetModifiedSecondsAgo(std::string_view path, int64_t seconds) {
  auto it = nodes_.find(ResolveSlashPath(cwd_, path));
  if (it == nodes_.end()) {
    ADD_FAILURE() << "no entry " << path;
    return;
  }
  // Touch also gives a new stamp, so the entry's identity changes although its content does not.
  Touch(it->second, seconds);
}

void FakeFileSystem::AddDirectory(std::string_view path) {
  std::string full = ResolveSlashPath(cwd_, path);
  // Climbs from the deepest directory: "/a/b/c" handles "/a/b/c", then "/a/b", then "/a". Existing
  // directories are made durable too, so that no missing ancestor can hide the new one after a
  // power cut. A file in the way is turned into a directory.
  for (std::string dir = full; dir != "/"; dir = ParentOf(dir)) {
    auto it = nodes_.find(dir);
    if (it == nodes_.end() || !it->second.directory) NewNode(dir, true);
    MakeDurable(dir);
  }
}

std::map<std::string, FakeFileSystem::Node> FakeFileSystem::SurvivingNodes() const {
  std::map<std::string, Node> left;
  // Sorted paths put every directory before the entries below it.
  for (const auto& [path, entry] : durable_entries_) {
    if (path != "/") {
      // An entry whose directory did not survive is lost as well. As it is not put into `left`,
      // everything below it fails the same test.
      auto parent = left.find(ParentOf(path));
      if (parent == left.end() || !parent->second.directory) continue;
    }
    Node node;
    node.directory = entry.directory;
    node.id = entry.id;
    if (!entry.directory) {
      // A file whose name was synced but whose content never was comes back empty: Create, Write
      // and SyncDirectoryOf without Sync leave a file of 0 bytes.
      auto content = durable_content_.find(entry.id);
      if (content != durable_content_.end()) node.content = content->second;
    }
    left[path] = std::move(node);
  }
  return left;
}

std::map<std::string, std::string> FakeFileSystem::FilesAfterPowerCut() const {
  std::map<std::string, std::string> files;
  // Works on a computed copy, so a test can look at the outcome at any step and go on; PowerCut
  // really puts it in force.
  for (const auto& [path, node] : SurvivingNodes()) {
    if (!node.directory) files[path] = node.content;
  }
  return files;
}

void FakeFileSystem::PowerCut() {
  // Also takes back deletions and renames whose directory was not synced: the old name returns
  // with the content last made durable for its id.
  nodes_ = SurvivingNodes();
  // What survived is durable as it stands.
  durable_entries_.clear();
  // Rebuilt from the survivors to drop entries whose directory was lost. Left in, they would
  // reappear at a later cut once a directory of that name had become durable.
  for (const auto& [path, node] : nodes_) durable_entries_[path] = {node.id, node.directory};
}

bool FakeFileSystem::Exists(std::string_view path) const {
  return nodes_.count(ResolveSlashPath(cwd_, path)) != 0;
}

bool FakeFileSystem::IsDirectory(std::string_view path) const {
  auto it = nodes_.find(ResolveSlashPath(cwd_, path));
  return it != nodes_.end() && it->second.directory;
}

std::string FakeFileSystem::Content(std::string_view path) const {
  auto it = nodes_.find(ResolveSlashPath(cwd_, path));
  if (it == nodes_.end() || it->second.directory) {
    // Marks the test as failed but lets it run on, so a value must still be returned.
    ADD_FAILURE() << "no file " << ResolveSlashPath(cwd_, path);
    return "";
  }
  return it->second.content;
}

std::vector<std::string> FakeFileSystem::List() const {
  std::vector<std::string> paths;
  for (const auto& [path, node] : nodes_) paths.push_back(path);
  return paths;
}

void FakeFileSystem::SetCurrentDirectory(std::string_view path) {
  std::string full = ResolveSlashPath(cwd_, path);
  // The path was resolved against the old directory, so cwd_ may change only afterwards. Creating
  // the directory first keeps relative paths from pointing into nothing.
  AddDirectory(full);
  cwd_ = full;
}

int FakeFileSystem::open_files() const { return open_count_; }

void FakeFileSystem::FailPath(FakeOp op, std::string_view path, int error) {
  // Resolved now, so a later change of the current directory does not move it. It stays in force
  // for every matching call. For renames the path compared is the source, for searches the whole
  // pattern.
  path_failures_.push_back({op, ResolveSlashPath(cwd_, path), error});
}

void FakeFileSystem::FailCall(int k, int error) {
  // With the first member true any operation counts, and kOpen only fills the place. k is compared
  // with the running total, so after 3 calls a k of 4 hits the next one.
  call_failures_.push_back({true, FakeOp::kOpen, k, error});
}

void FakeFileSystem::FailCall(FakeOp op, int k, int error) {
  call_failures_.push_back({false, op, k, error});
}

int FakeFileSystem::calls() const { return total_calls_; }

int FakeFileSystem::calls(FakeOp op) const {
  auto it = op_calls_.find(op);
  return it == op_calls_.end() ? 0 : it->second;
}

int FakeFileSystem::CheckCall(FakeOp op, std::string_view path) {
  // Both counters rise before anything can fail, so failed calls count too and the first call has
  // number 1. A failure planted for kWrite with k 2 hits the second write, whatever other
  // operations lie between.
  int total = ++total_calls_;
  int of_kind = ++op_calls_[op];
  // Runs before the operation looks anything up, so entries the hook adds or removes are seen by
  // that same operation. Callers must not hold iterators across CheckCall.
  if (on_call) on_call(op, path);
  // Failures by number go before those by path; among several that match, the one planted first
  // decides.
  for (const CallFailure& failure : call_failures_) {
    if (failure.any_op ? failure.k == total : (failure.op == op && failure.k == of_kind)) {
      return failure.error;
    }
  }
  std::string full = ResolveSlashPath(cwd_, path);
  for (const PathFailure& failure : path_failures_) {
    if (failure.op == op && failure.path == full) return failure.error;
  }
  return io::kOk;
}

namespace {

// The error for a missing entry: 2 when its directory exists, 3 when it does not.
int MissingError(const std::map<std::string, FakeFileSystem::Node>& nodes,
                 const std::string& full) {
  auto parent = nodes.find(ParentOf(full));
  return parent != nodes.end() && parent->second.directory ? io::kFileNotFound : io::kPathNotFound;
}

// Whether a new entry can have the name `full`: 0, 5 when the name is taken, 3 when its
// directory is missing.
int NewEntryError(const std::map<std::string, FakeFileSystem::Node>& nodes,
                  const std::string& full) {
  if (nodes.count(full) != 0) return io::kAccessDenied;
  int missing = MissingError(nodes, full);
  // "Name missing, directory there" is just what a new entry needs, so that error becomes success
  // and only the missing directory remains one.
  return missing == io::kFileNotFound ? io::kOk : missing;
}

}  // namespace

int FakeFileSystem::OpenForReading(std::string_view path, std::unique_ptr<File>* file) {
  if (int error = CheckCall(FakeOp::kOpen, path)) return error;
  std::string full = ResolveSlashPath(cwd_, path);
  auto it = nodes_.find(full);
  if (it == nodes_.end()) return MissingError(nodes_, full);
  if (it->second.directory) return io::kAccessDenied;
  *file = std::make_unique<FakeFile>(*this, full);
  return io::kOk;
}

int FakeFileSystem::Create(std::string_view path, std::unique_ptr<File>* file) {
  if (int error = CheckCall(FakeOp::kCreate, path)) return error;
  std::string full = ResolveSlashPath(cwd_, path);
  auto it = nodes_.find(full);
  if (it != nodes_.end()) {
    // An existing file keeps its id when truncated, so handles already open on it still identify
    // the same file.
    if (it->second.directory) return io::kAccessDenied;
    it->second.content.clear();
    Touch(it->second);
    // The truncation is a change of the file's size, which the file system's journal may
    // commit at any later moment, long before the data written after it: a cut from now on
    // until the next Sync may leave the file empty. The model takes that worst case.
    durable_content_[it->second.id].clear();
  } else {
    if (int error = MissingError(nodes_, full); error != io::kFileNotFound) return error;
    // Neither name nor content is durable yet: after a cut at this point the file does not exist
    // at all.
    NewNode(full, false);
  }
  *file = std::make_unique<FakeFile>(*this, full);
  return io::kOk;
}

int FakeFileSystem::CreateNew(std::string_view path, std::unique_ptr<File>* file,
                              FileAccess access) {
  if (int error = CheckCall(FakeOp::kCreate, path)) return error;
  std::string full = ResolveSlashPath(cwd_, path);
  if (int error = NewEntryError(nodes_, full)) return error;
  // Access is set after NewNode, which resets it to kShared.
  NewNode(full, false).access = access;
  *file = std::make_unique<FakeFile>(*this, full);
  return io::kOk;
}

int FakeFileSystem::RenameNoReplace(std::string_view from, std::string_view to) {
  if (int error = CheckCall(FakeOp::kRename, from)) return error;
  std::string source = ResolveSlashPath(cwd_, from);
  std::string target = ResolveSlashPath(cwd_, to);
  if (nodes_.count(source) == 0) return MissingError(nodes_, source);
  if (int error = NewEntryError(nodes_, target)) return error;
  // A directory takes everything below it along.
  std::string prefix = source + "/";
  // Collected first and inserted after the scan, so that the loop cannot meet entries it has
  // already moved.
  std::vector<std::pair<std::string, Node>> moved;
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    if (it->first == source || it->first.compare(0, prefix.size(), prefix) == 0) {
      // Renaming "/a" to "/b" turns "/a/x" into "/b" plus "/x". Comparing with the slash in the
      // prefix leaves a neighbour such as "/ab" alone.
      moved.emplace_back(target + it->first.substr(source.size()), std::move(it->second));
      it = nodes_.erase(it);
    } else {
      ++it;
    }
  }
  // The nodes move whole, with id, stamp and access, so a renamed file keeps its identity.
  for (auto& [path, node] : moved) nodes_[path] = std::move(node);
  TouchParentOf(source);
  TouchParentOf(target);
  return io::kOk;
}

int FakeFileSystem::RenameReplacing(std::string_view from, std::string_view to) {
  if (int error = CheckCall(FakeOp::kRename, from)) return error;
  std::string source = ResolveSlashPath(cwd_, from);
  std::string target = ResolveSlashPath(cwd_, to);
  auto it = nodes_.find(source);
  if (it == nodes_.end()) return MissingError(nodes_, source);
  if (it->second.directory) return io::kAccessDenied;
  if (source == target) return io::kOk;
  auto old = nodes_.find(target);
  if (old != nodes_.end() && old->second.directory) return io::kAccessDenied;
  if (old == nodes_.end()) {
    // A missing target is fine as long as its directory exists; only the missing directory is
    // passed on as an error.
    if (int error = MissingError(nodes_, target); error != io::kFileNotFound) return error;
  }
  Node node = std::move(it->second);
  nodes_.erase(it);
  // Drops the node that had the target name. The durable picture still holds the old entry and its
  // content, so until SyncDirectoryOf a cut brings back the former file under this name.
  nodes_[target] = std::move(node);
  TouchParentOf(source);
  TouchParentOf(target);
  return io::kOk;
}

int FakeFileSystem::AppendToFile(std::string_view path, std::string_view data, int64_t* end,
                                 const AppendOptions& options) {
  *end = 0;
  if (int error = CheckCall(FakeOp::kAppend, path)) return error;
  std::string full = ResolveSlashPath(cwd_, path);
  auto it = nodes_.find(full);
  if (it == nodes_.end()) {
    if (int error = MissingError(nodes_, full); error != io::kFileNotFound) return error;
    // The new file stays, empty, even if the size limit then refuses the data.
    NewNode(full, false).access = options.access;
    it = nodes_.find(full);
  }
  if (it->second.directory) return io::kAccessDenied;
  std::string& content = it->second.content;
  std::string text;
  const std::string_view line_end = options.line_end;
  // Ends an unfinished last line before the new data: "a" with line end "\r\n" and data "b"
  // becomes "a\r\nb". The size is compared first because the subtraction below it would wrap
  // around for content shorter than the line end.
  if (!line_end.empty() && !content.empty() &&
      (content.size() < line_end.size() ||
       content.compare(content.size() - line_end.size(), line_end.size(), line_end) != 0)) {
    text.append(line_end);
  }
  text.append(data);
  const size_t before = content.size();
  const size_t limit = static_cast<size_t>(file_size_limit);
  // With a limit of 10, 8 bytes present and 5 to add, 2 bytes fit. They remain only with
  // keep_short_appends, otherwise the file is cut back to 8. Either way the call fails and *end
  // stays 0. A limit of 0 or less means none.
  if (file_size_limit > 0 && before + text.size() > limit) {
    if (before < limit) content.append(text, 0, limit - before);
    if (!keep_short_appends) content.resize(before);
    return io::kDiskWriteError;
  }
  content.append(text);
  Touch(it->second);
  *end = static_cast<int64_t>(content.size());
  return io::kOk;
}

int FakeFileSystem::ReplaceContent(std::string_view path, std::string_view content,
                                   ReplaceStep* failed) {
  const std::string full = ResolveSlashPath(cwd_, path);
  auto target = nodes_.find(full);
  *failed = ReplaceStep::kOpen;
  if (target != nodes_.end() && target->second.directory) return io::kAccessDenied;
  constexpr size_t kMaxName = 255;
  // A parent of "/" is emptied first, so the result is "/" and not "//"; for "/d/f" it is "/d/".
  const std::string directory = (ParentOf(full) == "/" ? "" : ParentOf(full)) + "/";
  const SiblingOwner self = SiblingOwnerOfRun(computer_name, process_id);
  RemoveEndedSiblings(*this, directory, NameOf(full), kMaxName, self,
                      [this](uint32_t process) { return gone_processes.count(process) != 0; });
  const std::string sibling = directory + SiblingName(NameOf(full), self, kMaxName);
  std::unique_ptr<File> file;
  int error = CreateNew(sibling, &file, FileAccess::kShared);
  // When no sibling can be created, the target is written directly, at the price that its old
  // content is gone before the new is complete. Other errors leave the target untouched.
  if (error == io::kAccessDenied) return RewriteInPlace(full, content, failed);
  if (error != io::kOk) return error;
  *failed = ReplaceStep::kWrite;
  error = file->Write(content.data(), content.size());
  // Content has to be durable before the rename; in the other order a cut could leave the target's
  // name on an empty file.
  if (error == io::kOk) error = file->Sync();
  if (error == io::kOk) {
    *failed = ReplaceStep::kFinish;
    error = file->Close();
    if (error == io::kOk) error = RenameReplacing(sibling, full);
    // The new content is already in place here, so an error from this sync means only that the new
    // name may not outlast a power cut.
    if (error == io::kOk) return SyncDirectoryOf(full);
  }
  // After a failed Close this second one just answers kFileNotOpen. The results of both clean-up
  // calls are dropped, so the caller gets the error that stopped the replacement.
  file->Close();
  Delete(sibling);
  return error;
}

int FakeFileSystem::RewriteInPlace(const std::string& full, std::string_view content,
                                   ReplaceStep* failed) {
  std::unique_ptr<File> file;
  *failed = ReplaceStep::kOpen;
  // Truncates at once, also in the durable picture. An error in any later step therefore leaves
  // the target empty or not safely stored, and `failed` tells the caller how far it came.
  if (int error = Create(full, &file)) return error;
  *failed = ReplaceStep::kWrite;
  int error = file->Write(content.data(), content.size());
  if (error == io::kOk) error = file->Sync();
  if (error != io::kOk) {
    file->Close();
    return error;
  }
  *failed = ReplaceStep::kFinish;
  return file->Close();
}

FileAccess FakeFileSystem::AccessOf(std::string_view path) const {
  auto it = nodes_.find(ResolveSlashPath(cwd_, path));
  if (it == nodes_.end()) {
    ADD_FAILURE() << "no such entry: " << path;
    return FileAccess::kShared;
  }
  return it->second.access;
}

int FakeFileSystem::Delete(std::string_view path) {
  if (int error = CheckCall(FakeOp::kDelete, path)) return error;
  std::string full = ResolveSlashPath(cwd_, path);
  auto it = nodes_.find(full);
  if (it == nodes_.end()) return MissingError(nodes_, full);
  if (it->second.directory) return io::kAccessDenied;
  nodes_.erase(it);
  TouchParentOf(full);
  return io::kOk;
}

int FakeFileSystem::DeleteIfUnchanged(std::string_view path, const FileIdentity& read,
                                      DeleteVerdict* verdict) {
  *verdict = DeleteVerdict::kChanged;
  if (int error = CheckCall(FakeOp::kDelete, path)) return error;
  auto it = nodes_.find(ResolveSlashPath(cwd_, path));
  if (it == nodes_.end()) {
    *verdict = DeleteVerdict::kGone;
    return io::kOk;
  }
  // This is not an error: the call succeeds and the verdict stays kChanged, as set at the start.
  // Callers must read the verdict, since success alone does not mean the file was deleted.
  if (it->second.directory || !(IdentityOf(it->second) == read)) return io::kOk;
  nodes_.erase(it);
  *verdict = DeleteVerdict::kDeleted;
  return io::kOk;
}

int FakeFileSystem::SyncDirectoryOf(std::string_view path) {
  if (int error = CheckCall(FakeOp::kSyncDirectory, path)) return error;
  std::string directory = ParentOf(ResolveSlashPath(cwd_, path));
  auto dir = nodes_.find(directory);
  if (dir == nodes_.end() || !dir->second.directory) return io::kDiskWriteError;
  std::string prefix = directory == "/" ? "/" : directory + "/";
  // True for direct children only: with prefix "/d/", "/d/x" matches and "/d/e/x" does not. The
  // size test keeps the root out when the prefix is "/".
  auto in_directory = [&prefix](const std::string& full) {
    return full.size() > prefix.size() && full.compare(0, prefix.size(), prefix) == 0 &&
           full.find('/', prefix.size()) == std::string::npos;
  };
  // Names are dropped and then taken anew from nodes_, so creations, deletions and renames in this
  // directory become durable together. Contents are not touched, and neither is the directory's
  // own entry in its parent.
  for (auto it = durable_entries_.begin(); it != durable_entries_.end();) {
    it = in_directory(it->first) ? durable_entries_.erase(it) : std::next(it);
  }
  for (const auto& [full, node] : nodes_) {
    if (in_directory(full)) durable_entries_[full] = {node.id, node.directory};
  }
  return io::kOk;
}

int FakeFileSystem::MakeDirectory(std::string_view path, FileAccess access) {
  if (int error = CheckCall(FakeOp::kMakeDir, path)) return error;
  std::string full = ResolveSlashPath(cwd_, path);
  if (int error = NewEntryError(nodes_, full)) return error;
  NewNode(full, true).access = access;
  return io::kOk;
}

int FakeFileSystem::PatternDirectory(std::string_view pattern, std::string* directory,
                                     std::string_view* name) const {
  size_t name_start = kPosixPaths.NameStart(pattern);
  *name = pattern.substr(name_start);
  *directory = name_start == 0 ? cwd_ : ResolveSlashPath(cwd_, pattern.substr(0, name_start));
  auto dir = nodes_.find(*directory);
  return dir == nodes_.end() || !dir->second.directory ? io::kPathNotFound : io::kOk;
}

// Calls `take` with path, name and node of each direct child, in the map's order, until it returns
// true.
template <typename Take>
void FakeFileSystem::ForEachEntryIn(const std::string& directory, Take take) const {
  std::string prefix = directory == "/" ? "/" : directory + "/";
  // Sorting keeps all paths with the same prefix side by side, so the walk starts at the first and
  // may stop at the first that differs.
  for (auto it = nodes_.lower_bound(prefix); it != nodes_.end(); ++it) {
    const std::string& full = it->first;
    if (full.compare(0, prefix.size(), prefix) != 0) break;
    if (full.size() == prefix.size()) continue;                        // the root itself
    if (full.find('/', prefix.size()) != std::string::npos) continue;  // deeper down
    if (take(full, std::string_view(full).substr(prefix.size()), it->second)) return;
  }
}

int FakeFileSystem::FindFirst(std::string_view pattern, DirEntry* entry) {
  if (int error = CheckCall(FakeOp::kFind, pattern)) return error;
  std::string directory;
  std::string_view name;
  if (int error = PatternDirectory(pattern, &directory, &name)) return error;
  auto fill = [entry](const std::string& full, const Node& node) {
    entry->name = std::string_view(NameOf(full));
    entry->attributes = node.directory ? 0x10 : 0x20;
    entry->packed_time = kFakePackedTime;
    entry->size = node.directory ? 0 : static_cast<int64_t>(node.content.size());
  };
  // Without wildcards one lookup is enough. "." and ".." are refused here because nodes_ has no
  // such keys.
  if (!HasWildcard(name)) {
    if (name.empty() || name == "." || name == "..") return io::kFileNotFound;
    std::string full = (directory == "/" ? "" : directory) + "/" + std::string(name);
    auto it = nodes_.find(full);
    if (it == nodes_.end()) return io::kFileNotFound;
    fill(it->first, it->second);
    return io::kOk;
  }
  int result = io::kFileNotFound;
  ForEachEntryIn(directory,
                 [&](const std::string& full, std::string_view entry_name, const Node& node) {
                   if (!MatchesWildcard(name, entry_name)) return false;
                   fill(full, node);
                   result = io::kOk;
                   // Stops the walk, so the first match in sorted order is the answer.
                   return true;
                 });
  return result;
}

int FakeFileSystem::FindNames(std::string_view pattern, std::vector<std::string>* names) {
  if (int error = CheckCall(FakeOp::kFind, pattern)) return error;
  std::string directory;
  std::string_view name;
  if (int error = PatternDirectory(pattern, &directory, &name)) return error;
  if (name.empty() || name == "." || name == "..") return io::kFileNotFound;
  int result = io::kFileNotFound;
  ForEachEntryIn(directory, [&](const std::string&, std::string_view entry_name, const Node&) {
    // A name without wildcards matches itself only, as in FindFirst.
    if (MatchesWildcard(name, entry_name)) {
      // Appended without clearing, so names the caller already has in the vector stay.
      names->push_back(std::string(entry_name));
      result = io::kOk;
    }
    return false;
  });
  return result;
}

int FakeFileSystem::ModifiedSecondsAgo(std::string_view path, int64_t* seconds) {
  // Counted as kFind, together with FindFirst and FindNames; a planted kFind number has to allow
  // for these calls.
  if (int error = CheckCall(FakeOp::kFind, path)) return error;
  std::string full = ResolveSlashPath(cwd_, path);
  auto it = nodes_.find(full);
  if (it == nodes_.end()) return MissingError(nodes_, full);
  if (it->second.directory) return io::kAccessDenied;
  *seconds = now_seconds - it->second.modified;
  return io::kOk;
}

int FakeFileSystem::DirectoryChangedSecondsAgo(std::string_view path, int64_t* seconds) {
  if (int error = CheckCall(FakeOp::kFind, path)) return error;
  std::string full = ResolveSlashPath(cwd_, path);
  auto it = nodes_.find(full);
  if (it == nodes_.end()) return MissingError(nodes_, full);
  if (!it->second.directory) return io::kAccessDenied;
  *seconds = now_seconds - it->second.modified;
  return io::kOk;
}

int FakeFileSystem::RemoveEmptyDirectory(std::string_view path) {
  if (int error = CheckCall(FakeOp::kDelete, path)) return error;
  std::string full = ResolveSlashPath(cwd_, path);
  auto it = nodes_.find(full);
  if (it == nodes_.end()) return MissingError(nodes_, full);
  if (!it->second.directory) return io::kPathNotFound;
  const std::string prefix = full + "/";
  auto next = std::next(it);
  if (next != nodes_.end() && next->first.compare(0, prefix.size(), prefix) == 0) {
    return io::kAccessDenied;
  }
  nodes_.erase(it);
  TouchParentOf(full);
  return io::kOk;
}

int FakeFileSystem::Identify(std::string_view path, FileIdentity* identity) {
  if (int error = CheckCall(FakeOp::kIdentify, path)) return error;
  std::string full = ResolveSlashPath(cwd_, path);
  auto it = nodes_.find(full);
  if (it == nodes_.end()) return MissingError(nodes_, full);
  *identity = IdentityOf(it->second);
  return io::kOk;
}

int FakeFileSystem::ProbeFileForWriting(std::string_view path, bool* exists) {
  // The error is held back until *exists is set, because the caller gets that answer even when the
  // probe is refused.
  const int failed = CheckCall(FakeOp::kProbe, path);
  std::string full = ResolveSlashPath(cwd_, path);
  auto it = nodes_.find(full);
  // A planted refusal of an existing file is one of writing it.
  *exists = it != nodes_.end();
  if (failed != io::kOk) return failed;
  if (it != nodes_.end()) {
    return it->second.directory ? io::kAccessDenied : io::kOk;
  }
  // A file that does not exist yet counts as writable when its directory is there. Nothing is
  // created, and *exists tells the two cases apart.
  auto parent = nodes_.find(ParentOf(full));
  return parent != nodes_.end() && parent->second.directory ? io::kOk : io::kPathNotFound;
}

int FakeFileSystem::ProbeDirectoryForWriting(std::string_view path) {
  if (int error = CheckCall(FakeOp::kProbe, path)) return error;
  auto it = nodes_.find(ResolveSlashPath(cwd_, path));
  return it != nodes_.end() && it->second.directory ? io::kOk : io::kPathNotFound;
}

const PathRules& FakeFileSystem::path_rules() const { return kPosixPaths; }

ShortString FakeFileSystem::CurrentDirectory() { return ShortString(cwd_); }

ShortString FakeFileSystem::FullPath(std::string_view path) {
  return ShortString(ResolveSlashPath(cwd_, path));
}
