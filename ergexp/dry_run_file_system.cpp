/*
 * Answers file operations from three records laid over the disk: the files made here with their
 * content, the directories made here, and the disk names deleted here. A lookup generally tries
 * the made entries first, then the deletions, and asks the disk last; the made entries must come
 * first because a name that was deleted and then created again stands in both records. A change
 * first asks the disk's probes and only then alters the records. File content is shared between
 * the record and the open files, so what is written through one is seen by the other.
 */
#include "ergexp/dry_run_file_system.h"

#include <cstdint>
#include <cstring>
#include <functional>

#include "base/wildcard.h"
#include "platform/paths.h"

namespace {

// A volume that no file system hands out, for what exists only here.
constexpr uint64_t kMemoryVolume = ~uint64_t{0};

// The address of the shared content serves as the index: it stays the same when the file is
// renamed, since the content moves along, and is unique while that content lives. The size is the
// one at the time of the call, so appending changes it.
FileIdentity IdentityOfMade(const std::shared_ptr<std::string>& content) {
  FileIdentity identity;
  identity.volume = kMemoryVolume;
  identity.index = reinterpret_cast<uintptr_t>(content.get());
  identity.size = static_cast<int64_t>(content->size());
  return identity;
}

// A file in memory: reads and writes go to its shared content at the file's position.
class MemoryFile : public File {
 public:
  // Shares ownership of the content, so an open file goes on working after its entry has been
  // renamed or erased.
  explicit MemoryFile(std::shared_ptr<std::string> content) : content_(std::move(content)) {}

  // The end of the file is no error: it gives success with `*got` 0. With 10 bytes of content,
  // position 8 and n = 4, `*got` is 2 and the next call gives 0.
  int Read(char* buffer, size_t n, size_t* got) override {
    *got = 0;
    if (!open_) return io::kFileNotOpen;
    if (position_ < content_->size()) {
      *got = std::min(n, content_->size() - position_);
      std::memcpy(buffer, content_->data() + position_, *got);
      position_ += *got;
    }
    return io::kOk;
  }
  int Write(const char* data, size_t n) override {
    if (!open_) return io::kFileNotOpen;
    // Another open file can have emptied the shared content while this one kept its position; the
    // gap is then filled with zero bytes, and replace() gets a position within the string.
    if (position_ > content_->size()) content_->resize(position_);
    // Overwrites what is there and lets the rest grow the file: with 10 bytes of content, position
    // 8 and n = 5, two bytes are replaced and the size becomes 13.
    content_->replace(position_, std::min(n, content_->size() - position_), data, n);
    position_ += n;
    return io::kOk;
  }
  int Sync() override { return open_ ? io::kOk : io::kFileNotOpen; }
  int Identify(FileIdentity* identity) override {
    if (!open_) return io::kFileNotOpen;
    *identity = IdentityOfMade(content_);
    return io::kOk;
  }
  int Close() override {
    // A second Close() reports an error, as do the other operations after the first one.
    if (!open_) return io::kFileNotOpen;
    open_ = false;
    return io::kOk;
  }

 private:
  std::shared_ptr<std::string> content_;
  size_t position_ = 0;
  bool open_ = true;
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string DryRunFileSystem::ParentOf(const std::string& full) const {
  std::string parent = full.substr(0, disk_.path_rules().NameStart(full));
  // "/", "C:\" and "\\server\share\" keep their separator; "/work/" does not.
  if (parent.size() > 1 && IsSeparator(parent.back()) && parent[parent.size() - 2] != ':' &&
      !IsSeparator(parent[parent.size() - 2])) {
    // Without the separator the result can be compared with a recorded directory: "/work/a.txt"
    // gives "/work", while "/a.txt" keeps "/".
    parent.pop_back();
  }
  return parent;
}

// The deletions are asked first, because the disk still has the file. Any error of the search
// counts as "not there".
bool DryRunFileSystem::OnDisk(const std::string& full, DirEntry* entry) {
  if (deleted_.count(full) != 0) return false;
  return disk_.FindFirst(full, entry) == io::kOk;
}

bool DryRunFileSystem::Exists(const std::string& full) {
  DirEntry entry;
  return files_.count(full) != 0 || directories_.count(full) != 0 || OnDisk(full, &entry);
}

// A directory made here is unknown to the disk, which would call it missing, so the records are
// asked before the probe. A parent that is a file made here gives the error of a missing path.
int DryRunFileSystem::NewEntryError(const std::string& full) {
  const std::string parent = ParentOf(full);
  if (directories_.count(parent) != 0) return io::kOk;
  if (files_.count(parent) != 0) return io::kPathNotFound;
  return disk_.ProbeDirectoryForWriting(parent);
}

// `*content` is the recorded string itself, so what the caller changes in it is the file's new
// content without a further step. A file already taken in is not read from the disk again, which
// would lose the changes made so far.
int DryRunFileSystem::TakeIn(const std::string& full, Content* content) {
  auto made = files_.find(full);
  if (made != files_.end()) {
    *content = made->second;
    return io::kOk;
  }
  if (directories_.count(full) != 0) return io::kAccessDenied;
  DirEntry entry;
  if (!OnDisk(full, &entry)) {
    if (int error = NewEntryError(full)) return error;
    *content = std::make_shared<std::string>();
  } else {
    bool exists = false;
    if (int error = disk_.ProbeFileForWriting(full, &exists)) return error;
    // Its content so far, so that the file reads on as it would on the disk.
    std::unique_ptr<File> file;
    if (int error = disk_.OpenForReading(full, &file)) return error;
    *content = std::make_shared<std::string>();
    char buffer[4096];
    size_t got = 0;
    // Only a read of 0 bytes ends the loop: a file of 4096 bytes takes two reads, 4096 and then 0.
    do {
      if (int error = file->Read(buffer, sizeof buffer, &got)) return error;
      (*content)->append(buffer, got);
    } while (got > 0);
    file->Close();
  }
  // Recorded last, so that a refused probe or a failed read leaves the records as they were.
  files_[full] = *content;
  return io::kOk;
}

int DryRunFileSystem::OpenMade(const Content& content, bool for_reading,
                               std::unique_ptr<File>* file) {
  // Opening for writing starts with an empty file. The shared string is cleared in place, so files
  // already open on it see it empty too.
  if (!for_reading) content->clear();
  *file = std::make_unique<MemoryFile>(content);
  return io::kOk;
}

// The pointer leads to the live content, not to a copy: later writes show through it, and it must
// not be used once the entry has been deleted or replaced.
const std::string* DryRunFileSystem::MadeFile(std::string_view path) {
  auto made = files_.find(Full(path));
  return made == files_.end() ? nullptr : made->second.get();
}

bool DryRunFileSystem::MadeDirectory(std::string_view path) {
  return directories_.count(Full(path)) != 0;
}

int DryRunFileSystem::OpenForReading(std::string_view path, std::unique_ptr<File>* file) {
  const std::string full = Full(path);
  auto made = files_.find(full);
  if (made != files_.end()) return OpenMade(made->second, true, file);
  if (directories_.count(full) != 0) return io::kAccessDenied;
  if (deleted_.count(full) != 0) return io::kFileNotFound;
  return disk_.OpenForReading(path, file);
}

// TakeIn() is used for its checks, so that a file the disk would refuse to open for writing fails
// here too; the content it loads is then emptied by OpenMade().
int DryRunFileSystem::Create(std::string_view path, std::unique_ptr<File>* file) {
  Content content;
  if (int error = TakeIn(Full(path), &content)) return error;
  return OpenMade(content, false, file);
}

int DryRunFileSystem::CreateNew(std::string_view path, std::unique_ptr<File>* file, FileAccess) {
  const std::string full = Full(path);
  // A taken name is reported before the directory is probed, whether a file or a directory holds
  // it, here or on the disk.
  if (Exists(full)) return io::kAccessDenied;
  if (int error = NewEntryError(full)) return error;
  Content content = std::make_shared<std::string>();
  files_[full] = content;
  return OpenMade(content, false, file);
}

int DryRunFileSystem::RenameNoReplace(std::string_view from, std::string_view to) {
  const std::string target = Full(to);
  // The target is tested before the source, so with a taken target and a missing source the result
  // is kAccessDenied.
  if (Exists(target)) return io::kAccessDenied;
  return RenameReplacing(from, to);
}

int DryRunFileSystem::RenameReplacing(std::string_view from, std::string_view to) {
  const std::string source = Full(from), target = Full(to);
  auto made = files_.find(source);
  if (made == files_.end()) return Exists(source) ? io::kAccessDenied : io::kFileNotFound;
  if (directories_.count(target) != 0) return io::kAccessDenied;
  DirEntry entry;
  // An existing file of the disk is probed itself, as it would be replaced; for a new name, or a
  // target made here, the directory is what must accept the entry.
  if (files_.count(target) == 0 && OnDisk(target, &entry)) {
    bool exists = false;
    if (int error = disk_.ProbeFileForWriting(target, &exists)) return error;
  } else if (int error = NewEntryError(target)) {
    return error;
  }
  // Held here because erasing the entry ends the iterator and could free the content. Erasing
  // before inserting also keeps the file when source and target are the same name.
  Content content = made->second;
  files_.erase(made);
  files_[target] = content;
  return io::kOk;
}

int DryRunFileSystem::AppendToFile(std::string_view path, std::string_view data, int64_t* end,
                                   const AppendOptions& options) {
  *end = 0;
  Content content;
  if (int error = TakeIn(Full(path), &content)) return error;
  const std::string_view line_end = options.line_end;
  // The line end is added only between existing text and the new data: "a" with line end "\r\n"
  // becomes "a\r\n" plus the data, while an empty file gets the data alone. The size is compared
  // first, since the subtraction after it would wrap around for content shorter than the line end.
  if (!line_end.empty() && !content->empty() &&
      (content->size() < line_end.size() ||
       content->compare(content->size() - line_end.size(), line_end.size(), line_end) != 0)) {
    content->append(line_end);
  }
  content->append(data);
  *end = static_cast<int64_t>(content->size());
  return io::kOk;
}

int DryRunFileSystem::ReplaceContent(std::string_view path, std::string_view content,
                                     ReplaceStep* failed) {
  *failed = ReplaceStep::kOpen;
  Content file;
  // Taking the file in is the only step that can fail here, so an error always leaves `*failed` at
  // kOpen.
  if (int error = TakeIn(Full(path), &file)) return error;
  file->assign(content);
  *failed = ReplaceStep::kNone;
  return io::kOk;
}

int DryRunFileSystem::Delete(std::string_view path) {
  const std::string full = Full(path);
  if (files_.erase(full) != 0) return io::kOk;
  if (directories_.count(full) != 0) return io::kAccessDenied;
  DirEntry entry;
  if (!OnDisk(full, &entry)) {
    // Tells a missing file in a known directory from a missing directory. A name deleted earlier
    // counts as the first case without asking for its parent.
    return deleted_.count(full) != 0 || Exists(ParentOf(full)) ? io::kFileNotFound
                                                               : io::kPathNotFound;
  }
  // 0x10 marks a directory, which is not deleted by this call.
  if ((entry.attributes & 0x10) != 0) return io::kAccessDenied;
  if (int error = disk_.ProbeDirectoryForWriting(ParentOf(full))) return error;
  deleted_.insert(full);
  return io::kOk;
}

// A file that is gone or has changed is a verdict, not an error: the result is kOk and nothing is
// deleted. `*verdict` is set only when kOk is returned.
int DryRunFileSystem::DeleteIfUnchanged(std::string_view path, const FileIdentity& read,
                                        DeleteVerdict* verdict) {
  FileIdentity now;
  int error = Identify(path, &now);
  if (error == io::kFileNotFound || error == io::kPathNotFound) {
    *verdict = DeleteVerdict::kGone;
    return io::kOk;
  }
  if (error != io::kOk) return error;
  if (!(now == read)) {
    *verdict = DeleteVerdict::kChanged;
    return io::kOk;
  }
  if (int failed = Delete(path)) return failed;
  *verdict = DeleteVerdict::kDeleted;
  return io::kOk;
}

// Nothing was written to the disk, so there is no directory entry to make durable.
int DryRunFileSystem::SyncDirectoryOf(std::string_view) { return io::kOk; }

int DryRunFileSystem::MakeDirectory(std::string_view path, FileAccess) {
  const std::string full = Full(path);
  if (Exists(full)) return io::kAccessDenied;
  // The parent must exist already, so nested directories are made from the outside in: "/a/b"
  // needs "/a" on the disk or made here before.
  if (int error = NewEntryError(full)) return error;
  directories_.insert(full);
  return io::kOk;
}

// Only the name part is matched as a wildcard; the directory part must equal the entry's parent
// exactly. Files come before directories, each in the order of their paths, which decides what
// FindFirst() returns.
std::vector<DirEntry> DryRunFileSystem::MadeMatches(std::string_view pattern) {
  const std::string full = Full(pattern);
  const std::string directory = ParentOf(full);
  // A view into `full`, which has to stay unchanged while the entries are compared.
  const std::string_view name = std::string_view(full).substr(disk_.path_rules().NameStart(full));
  std::vector<DirEntry> matches;
  auto take = [&](const std::string& path, bool is_directory, int64_t size) {
    if (ParentOf(path) != directory) return;
    std::string_view entry_name = std::string_view(path).substr(disk_.path_rules().NameStart(path));
    if (!MatchesWildcard(name, entry_name)) return;
    DirEntry entry;
    entry.name = ShortString(entry_name);
    entry.attributes = is_directory ? 0x10 : 0x20;
    entry.size = size;
    matches.push_back(entry);
  };
  for (const auto& [path, content] : files_)
    take(path, false, static_cast<int64_t>(content->size()));
  for (const std::string& path : directories_) take(path, true, 0);
  return matches;
}

int DryRunFileSystem::FindFirst(std::string_view pattern, DirEntry* entry) {
  std::vector<DirEntry> made = MadeMatches(pattern);
  if (!made.empty()) {
    *entry = made.front();
    return io::kOk;
  }
  const std::string full = Full(pattern);
  const std::string directory = ParentOf(full);
  // The disk does not know a directory made here, so no match among the made entries is the final
  // answer.
  if (directories_.count(directory) != 0) return io::kFileNotFound;
  if (!HasWildcard(std::string_view(full).substr(disk_.path_rules().NameStart(full))) &&
      deleted_.count(full) != 0) {
    return io::kFileNotFound;
  }
  return disk_.FindFirst(pattern, entry);
}

int DryRunFileSystem::FindNames(std::string_view pattern, std::vector<std::string>* names) {
  const std::string full = Full(pattern);
  const std::string directory = ParentOf(full);
  int result = io::kFileNotFound;
  if (directories_.count(directory) == 0) {
    std::vector<std::string> listed;
    result = disk_.FindNames(pattern, &listed);
    // The disk lists bare names, while the deletions are recorded by full path, so each name is
    // joined to its directory again: "/work" and "a.txt" give "/work/a.txt".
    const ShortString in_directory = disk_.path_rules().WithDirectoryEnd(ShortString(directory));
    for (const std::string& name : listed) {
      if (deleted_.count(Full((in_directory + name).view())) == 0) names->push_back(name);
    }
  }
  std::vector<DirEntry> made = MadeMatches(pattern);
  for (const DirEntry& entry : made) names->push_back(std::string(entry.name.view()));
  // A match made here outweighs the disk's "not found". Any other error of the disk is returned as
  // it is, although `names` may already hold the made entries.
  if (!made.empty() && (result == io::kFileNotFound || result == io::kPathNotFound)) {
    result = io::kOk;
  }
  return result;
}

int DryRunFileSystem::ModifiedSecondsAgo(std::string_view path, int64_t* seconds) {
  const std::string full = Full(path);
  if (files_.count(full) != 0) {
    *seconds = 0;  // written by this run, now
    return io::kOk;
  }
  if (directories_.count(full) != 0) return io::kAccessDenied;
  if (deleted_.count(full) != 0) return io::kFileNotFound;
  return disk_.ModifiedSecondsAgo(path, seconds);
}

int DryRunFileSystem::DirectoryChangedSecondsAgo(std::string_view path, int64_t* seconds) {
  const std::string full = Full(path);
  if (directories_.count(full) != 0) {
    *seconds = 0;  // made by this run, now
    return io::kOk;
  }
  if (files_.count(full) != 0) return io::kAccessDenied;
  if (deleted_.count(full) != 0) return io::kFileNotFound;
  return disk_.DirectoryChangedSecondsAgo(path, seconds);
}

int DryRunFileSystem::RemoveEmptyDirectory(std::string_view path) {
  const std::string full = Full(path);
  if (directories_.count(full) == 0) return Exists(full) ? io::kAccessDenied : io::kPathNotFound;
  // Looking at direct children is enough: an entry further down needs a directory in between, and
  // that one is found by the second loop.
  for (const auto& [name, content] : files_) {
    if (ParentOf(name) == full) return io::kAccessDenied;
  }
  for (const std::string& directory : directories_) {
    if (directory != full && ParentOf(directory) == full) return io::kAccessDenied;
  }
  directories_.erase(full);
  return io::kOk;
}

int DryRunFileSystem::Identify(std::string_view path, FileIdentity* identity) {
  const std::string full = Full(path);
  if (auto made = files_.find(full); made != files_.end()) {
    *identity = IdentityOfMade(made->second);
    return io::kOk;
  }
  std::string directory = full;
  // The trailing separator goes, so that "/work/out/" and "/work/out" get the same identity.
  if (directory.size() > 1 && IsSeparator(directory.back())) directory.pop_back();
  if (directories_.count(directory) != 0) {
    *identity = FileIdentity();
    identity->volume = kMemoryVolume;
    // A directory has no content whose address could serve, so its path is hashed: the same path
    // always gives the same index within the run.
    identity->index = std::hash<std::string>()(directory);
    return io::kOk;
  }
  if (deleted_.count(full) != 0) return io::kFileNotFound;
  return disk_.Identify(path, identity);
}

int DryRunFileSystem::ProbeFileForWriting(std::string_view path, bool* exists) {
  const std::string full = Full(path);
  *exists = files_.count(full) != 0 || directories_.count(full) != 0;
  if (files_.count(full) != 0) return io::kOk;
  if (directories_.count(full) != 0) return io::kAccessDenied;
  // The disk still has the deleted file, or lacks the directory made here, and would answer for
  // the wrong state. The question is therefore whether a new entry could be made, and `*exists`
  // stays false.
  if (deleted_.count(full) != 0 || directories_.count(ParentOf(full)) != 0) {
    return NewEntryError(full);
  }
  return disk_.ProbeFileForWriting(path, exists);
}

int DryRunFileSystem::ProbeDirectoryForWriting(std::string_view path) {
  // An empty path means the current directory.
  const std::string full = path.empty() ? std::string(CurrentDirectory().view()) : Full(path);
  std::string directory = full;
  // "/work/" is looked up as "/work", but "C:\" keeps its separator because it would otherwise no
  // longer name the root.
  if (directory.size() > 1 && IsSeparator(directory.back()) &&
      directory[directory.size() - 2] != ':') {
    directory.pop_back();
  }
  if (directories_.count(directory) != 0) return io::kOk;
  if (files_.count(directory) != 0) return io::kPathNotFound;
  return disk_.ProbeDirectoryForWriting(path);
}
