#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/wildcard.h"
#include "platform/internal/error_table.h"
#include "platform/internal/interrupt_cleanup.h"
#include "platform/internal/slash_path.h"
#include "platform/paths.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/system_names.h"
#include "platform/replace_sibling.h"

namespace {

// Holds back the signals that end a run (and remove its own files) while a file comes into
// being or leaves under its name together with the run's record of it: a signal in between
// would leave a pending file behind, or remove one that another run made under that name.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal_number : {SIGINT, SIGHUP, SIGTERM, SIGQUIT}) sigaddset(&ending, signal_number);
    sigprocmask(SIG_BLOCK, &ending, &before_);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

std::string DirectoryOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

bool IsExistingDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The errno values that have a classic number of their own; ENOENT has two (ClassicError).
constexpr ErrorMapping kErrnoErrors[] = {
    {ENOTDIR, io::kPathNotFound},    {ENAMETOOLONG, io::kPathNotFound},
    {ELOOP, io::kPathNotFound},      {EMFILE, io::kTooManyOpenFiles},
    {ENFILE, io::kTooManyOpenFiles}, {EACCES, io::kAccessDenied},
    {EPERM, io::kAccessDenied},      {EROFS, io::kAccessDenied},
    {EEXIST, io::kAccessDenied},     {EISDIR, io::kAccessDenied},
    {ETXTBSY, io::kAccessDenied},    {EBUSY, io::kAccessDenied},
    {EBADF, io::kInvalidHandle},     {ENOSPC, io::kDiskWriteError},
    {EDQUOT, io::kDiskWriteError},   {EFBIG, io::kDiskWriteError},
};

// The one place where errno becomes a classic error number. `path` is the entry the call
// was about; for a missing entry it tells "file not found" from "path not found".
int ClassicError(int error, IoStep step, std::string_view path) {
  // A broken disk: a failed write where something was to be written (a write, the close or
  // rename that completes a file), a failed read anywhere else.
  if (error == EIO) return step == IoStep::kWrite ? io::kDiskWriteError : io::kDiskReadError;
  if (error == ENOENT) {
    return IsExistingDirectory(DirectoryOf(path)) ? io::kFileNotFound : io::kPathNotFound;
  }
  return ClassicErrorFromTable(kErrnoErrors, static_cast<unsigned long>(error), step);
}

// A path of the programs (Windows-1252) as the system's bytes (UTF-8): every call that takes
// a path gets it from here, every name read back goes through NameFromSystem.
std::string PathText(std::string_view path) { return SystemName(path); }

// fsync, with every failure a failed write. A descriptor that cannot be synchronised at all
// (EINVAL, EROFS: the file system has nothing to flush) counts as synchronised.
int SyncDescriptor(int fd) {
  for (;;) {
    if (fsync(fd) == 0) return io::kOk;
    if (errno == EINTR) continue;
    if (errno == EINVAL || errno == EROFS) return io::kOk;
    return io::kDiskWriteError;
  }
}

FileIdentity IdentityOf(const struct stat& info) {
  FileIdentity identity;
  identity.volume = static_cast<uint64_t>(info.st_dev);
  identity.index = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<int64_t>(info.st_size);
  identity.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                      static_cast<int64_t>(info.st_mtim.tv_nsec);
  return identity;
}

class PosixFile : public File {
 public:
  PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixFile() override {
    if (fd_ >= 0) close(fd_);
  }

  int Read(char* buffer, size_t n, size_t* got) override {
    *got = 0;
    if (fd_ < 0) return io::kFileNotOpen;
    for (;;) {
      ssize_t count = read(fd_, buffer, n);
      if (count >= 0) {
        *got = static_cast<size_t>(count);
        return io::kOk;
      }
      if (errno != EINTR) return ClassicError(errno, IoStep::kRead, path_);
    }
  }

  int Write(const char* data, size_t n) override {
    if (fd_ < 0) return io::kFileNotOpen;
    ReserveAhead(n);
    while (n > 0) {
      ssize_t count = write(fd_, data, n);
      if (count < 0) {
        if (errno == EINTR) continue;
        return ClassicError(errno, IoStep::kWrite, path_);
      }
      if (count == 0) return io::kDiskWriteError;
      data += count;
      n -= static_cast<size_t>(count);
      written_ += count;
      unsynced_ += static_cast<size_t>(count);
    }
    if (sync_while_writing_ && unsynced_ >= kStartWritebackBytes) {
      // Starts the writeback of what is dirty without waiting for it: the disk works while
      // the rest is produced. Errors show in the Sync at the end, which waits for it all.
      sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
      unsynced_ = 0;
    }
    return io::kOk;
  }

  int Sync() override {
    if (fd_ < 0) return io::kFileNotOpen;
    ReleaseReserve();
    return SyncDescriptor(fd_);
  }

  void SyncWhileWriting() override { sync_while_writing_ = true; }

  // A write lock on the whole file, as every append through AppendToFile takes it; tried for
  // about two seconds. Returns whether this file holds it (until it is closed).
  bool LockForAppend() {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    for (int tries = 0; tries < kLockTries; ++tries) {
      if (fcntl(fd_, F_SETLK, &whole) == 0) return true;
      if (errno != EACCES && errno != EAGAIN && errno != EINTR) return false;  // no locks here
      timespec pause{0, kLockPauseNs};
      nanosleep(&pause, nullptr);
    }
    return false;
  }

  // Whether the file is empty or its last bytes are `end`.
  bool EndsWith(std::string_view end) {
    struct stat info;
    if (fstat(fd_, &info) != 0 || info.st_size == 0) return true;
    if (info.st_size < static_cast<off_t>(end.size())) return false;
    std::string last(end.size(), '\0');
    ssize_t got;
    do {
      got = pread(fd_, last.data(), last.size(), info.st_size - static_cast<off_t>(end.size()));
    } while (got < 0 && errno == EINTR);
    return got != static_cast<ssize_t>(end.size()) || last == end;
  }

  // `data` in one write(2), for a file opened in append mode: a second call for the rest of a
  // short write could let another process's bytes in between. A short write is cut off again
  // when `may_cut` (the append lock is held) and the file still ends where it ended: the file
  // is then as before. Returns 0 or the error number (101 for a short write).
  int AppendOnce(std::string_view data, bool may_cut) {
    if (fd_ < 0) return io::kFileNotOpen;
    ssize_t count;
    do {
      count = write(fd_, data.data(), data.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) return ClassicError(errno, IoStep::kWrite, path_);
    if (static_cast<size_t>(count) == data.size()) return io::kOk;
    const off_t part_end = lseek(fd_, 0, SEEK_CUR);
    struct stat info;
    if (may_cut && count > 0 && part_end >= count && fstat(fd_, &info) == 0 &&
        info.st_size == part_end) {
      (void)!ftruncate(fd_, part_end - count);
    }
    return io::kDiskWriteError;
  }

  int Identify(FileIdentity* identity) override {
    if (fd_ < 0) return io::kFileNotOpen;
    struct stat info;
    if (fstat(fd_, &info) != 0) return ClassicError(errno, IoStep::kOther, path_);
    *identity = IdentityOf(info);
    return io::kOk;
  }

  // The file position: after an append, where the appended bytes end.
  int64_t Position() const {
    off_t at = lseek(fd_, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<int64_t>(at);
  }

  // CopyRestTo stays the block copy. copy_file_range, on ext4 a page-by-page splice, costs
  // about the same alone (bench/posix_bench), but a whole ergexp run of a 10 MB result took
  // 5 to 7 % longer with it: the output's pages, written that way, cost more afterwards.

  int Close() override {
    if (fd_ < 0) return io::kFileNotOpen;
    ReleaseReserve();
    int fd = fd_;
    fd_ = -1;
    // The descriptor is gone even when close reports an error; never retry it.
    if (close(fd) != 0 && errno != EINTR) {
      return ClassicError(errno, IoStep::kWrite, path_);
    }
    return io::kOk;
  }

 private:
  static constexpr int kLockTries = 2000;
  static constexpr long kLockPauseNs = 1000 * 1000;
  static constexpr size_t kStartWritebackBytes = 1024 * 1024;
  static constexpr off_t kReserveFromBytes = 1024 * 1024;
  static constexpr off_t kReserveBytes = 4 * 1024 * 1024;

  // A file that has grown past kReserveFromBytes gets its blocks reserved ahead of its
  // writes, kReserveBytes at a time: ext4 then allocates them as a few extents instead of
  // doing its delayed-allocation bookkeeping block by block, which took about a third of the
  // kernel's time per written page. Only a hint: where the file system cannot reserve (or
  // the disk is full) the writes go on as before and meet the error themselves. Files are
  // written from their start only, so the bytes written are the end of the file.
  void ReserveAhead(size_t n) {
    if (!reserving_ || written_ < kReserveFromBytes) return;
    if (written_ + static_cast<off_t>(n) <= reserved_end_) return;
    const off_t from = reserved_end_ > written_ ? reserved_end_ : written_;
    if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, from, kReserveBytes) == 0) {
      reserved_end_ = from + kReserveBytes;
    } else {
      reserving_ = false;
    }
  }

  // Gives back what is reserved beyond the end; the file keeps every byte written.
  void ReleaseReserve() {
    if (reserved_end_ > written_ && ftruncate(fd_, written_) == 0) reserved_end_ = written_;
  }

  int fd_;
  std::string path_;
  bool sync_while_writing_ = false;
  size_t unsynced_ = 0;  // bytes written since the last start of a writeback
  off_t written_ = 0;
  off_t reserved_end_ = 0;  // the end of the blocks reserved so far
  bool reserving_ = true;
};

// DOS packed date (high word) and time (low word) of `when` in local time; clamped to the
// years DOS can hold (1980..2107).
uint32_t PackedTime(time_t when) {
  tm local{};
  if (localtime_r(&when, &local) == nullptr) return 0;
  int year = local.tm_year + 1900;
  if (year < 1980) return (1u << 5 | 1u) << 16;
  if (year > 2107) return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
  uint32_t date = static_cast<uint32_t>(year - 1980) << 9 |
                  static_cast<uint32_t>(local.tm_mon + 1) << 5 |
                  static_cast<uint32_t>(local.tm_mday);
  uint32_t time_of_day = static_cast<uint32_t>(local.tm_hour) << 11 |
                         static_cast<uint32_t>(local.tm_min) << 5 |
                         static_cast<uint32_t>(local.tm_sec / 2);
  return date << 16 | time_of_day;
}

// Fills `entry` for the existing entry `path` (named `name`). A link reports what it points
// to, or itself when it points nowhere.
void FillEntry(const std::string& path, std::string_view name, const struct stat& link_info,
               DirEntry* entry) {
  struct stat info = link_info;
  if (S_ISLNK(link_info.st_mode)) {
    struct stat target;
    if (stat(path.c_str(), &target) == 0) info = target;
  }
  entry->name = name;
  entry->attributes = S_ISDIR(info.st_mode) ? 0x10 : 0x20;
  entry->packed_time = PackedTime(info.st_mtime);
  entry->size = S_ISDIR(info.st_mode) ? 0 : static_cast<int64_t>(info.st_size);
}

// A search pattern's directory part (with its "/", empty for the current directory) and the
// name pattern after it.
struct PatternParts {
  std::string directory;
  std::string_view name;
};

PatternParts SplitPattern(std::string_view pattern) {
  size_t name_start = kPosixPaths.NameStart(pattern);
  return {std::string(pattern.substr(0, name_start)), pattern.substr(name_start)};
}

// Calls `take(name)` for every entry of the pattern's directory, "." and ".." left out, whose
// name (in Windows-1252, as the programs hold it) matches the pattern's name, until `take`
// returns true. Returns 0, or the error of a directory that cannot be listed (3 for a missing
// one: the pattern's directory part is).
template <typename Take>
int ForEachMatch(std::string_view pattern, const PatternParts& parts, Take take) {
  const std::string directory = PathText(parts.directory);
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return ClassicError(errno, IoStep::kOther, PathText(pattern));
  while (dirent* item = readdir(dir)) {
    std::string_view item_name = item->d_name;
    if (item_name == "." || item_name == "..") continue;
    const std::string name = NameFromSystem(item_name);
    if (MatchesWildcard(parts.name, name) && take(name)) break;
  }
  closedir(dir);
  return io::kOk;
}

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(NoReplaceRename rename) : rename_(rename) {}

  const PathRules& path_rules() const override { return kPosixPaths; }

  int OpenForReading(std::string_view path, std::unique_ptr<File>* file) override {
    std::string name = PathText(path);
    // O_NONBLOCK only for the open itself, so that a FIFO without writer cannot hang us; the
    // FIFO is then refused as every other entry that is no regular file.
    return OpenFile(name, O_RDONLY | O_NONBLOCK, /*regular_only=*/true, file);
  }

  int Create(std::string_view path, std::unique_ptr<File>* file) override {
    return OpenFile(PathText(path), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK,
                    /*regular_only=*/false, file);
  }

  int CreateNew(std::string_view path, std::unique_ptr<File>* file, FileAccess access) override {
    std::string name = PathText(path);
    EndingSignalsHeld held;
    OwnFileChange stretch;
    bool made = false;
    int error = OpenFile(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK,
                         /*regular_only=*/false, file, FileMode(access), &made);
    if (error == io::kOk) {
      RememberOwnFile(name);
    } else if (made) {
      // Made by this open (O_EXCL) and failed after it: an empty file nobody would remove.
      unlink(name.c_str());
    }
    return error;
  }

  int RenameNoReplace(std::string_view from, std::string_view to) override {
    std::string source = PathText(from), target = PathText(to);
    EndingSignalsHeld held;
    return ChangeOwnFile(source, [&] { return MoveNoReplace(source, target); });
  }

  int RenameReplacing(std::string_view from, std::string_view to) override {
    std::string source = PathText(from), target = PathText(to);
    if (rename(source.c_str(), target.c_str()) == 0) return io::kOk;
    int error = errno;
    struct stat info;
    bool source_exists = lstat(source.c_str(), &info) == 0;
    return ClassicError(error, IoStep::kWrite, source_exists ? target : source);
  }

  int AppendToFile(std::string_view path, std::string_view data, int64_t* end,
                   const AppendOptions& options) override {
    *end = 0;
    std::unique_ptr<File> opened;
    std::string name = PathText(path);
    // O_APPEND: the system puts every write at the end of the file as it is at that moment,
    // as one step, whoever else appends. Read too, for the look at the file's last bytes; a
    // file that we may only write into is appended to without that look.
    constexpr int kAppend = O_CREAT | O_APPEND | O_NOCTTY | O_NONBLOCK;
    const mode_t mode = FileMode(options.access);
    int error = OpenFile(name, O_RDWR | kAppend, /*regular_only=*/true, &opened, mode);
    bool readable = error == io::kOk;
    if (error == io::kAccessDenied) {
      error = OpenFile(name, O_WRONLY | kAppend, /*regular_only=*/true, &opened, mode);
    }
    if (error != io::kOk) return error;
    auto& file = static_cast<PosixFile&>(*opened);
    // Every append through here holds the lock, so that the cut of a part-written line can
    // be sure that nothing of another run's came after it. One that cannot get it soon (a run
    // stopped while holding it) appends without it, and cuts nothing.
    const bool locked = file.LockForAppend();
    std::string text;
    if (readable && !options.line_end.empty() && !file.EndsWith(options.line_end)) {
      text.append(options.line_end);
    }
    text.append(data);
    error = file.AppendOnce(text, /*may_cut=*/locked);
    if (error == io::kOk) *end = file.Position();
    int close_error = file.Close();  // also gives the lock back
    if (error == io::kOk) error = close_error;
    if (error != io::kOk) *end = 0;
    return error;
  }

  int ReplaceContent(std::string_view path, std::string_view content,
                     ReplaceStep* failed) override {
    *failed = ReplaceStep::kOpen;
    std::string target;
    if (int error = ReplacedFile(PathText(path), &target)) return error;
    struct stat info;
    const bool exists = stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) return io::kAccessDenied;
    if (exists && info.st_nlink > 1) return RewriteInPlace(target, content, failed);

    // The siblings are named and looked for as the programs spell names (the calls below
    // take those); only the one to open is spelt for the system.
    const size_t name_start = kPosixPaths.NameStart(target);
    const std::string directory = NameFromSystem(target.substr(0, name_start));
    const std::string name = NameFromSystem(target.substr(name_start));
    const size_t max_name = MaxSiblingName(name);
    const SiblingOwner self = SiblingOwnerOfRun(HostName(), static_cast<uint32_t>(getpid()));
    RemoveEndedSiblings(*this, directory, name, max_name, self, ProcessGone);
    const std::string sibling = PathText(directory + SiblingName(name, self, max_name));
    int fd = -1;
    {
      EndingSignalsHeld held;
      OwnFileChange stretch;
      do {
        fd = open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      } while (fd < 0 && errno == EINTR);
      if (fd >= 0) RememberOwnFile(sibling);
    }
    if (fd < 0) {
      int error = ClassicError(errno, IoStep::kOther, sibling);
      if (error == io::kAccessDenied) return RewriteInPlace(target, content, failed);
      return error;
    }
    // The file that the others know keeps its permission bits, and its owner and group as far
    // as this run may give them (else they are the run's own), before anything is written.
    if (exists) {
      if ((info.st_uid != geteuid() || info.st_gid != getegid()) &&
          fchown(fd, info.st_uid, info.st_gid) != 0) {
        // Only root may give a file away; the group stays where this run belongs to it.
        (void)!fchown(fd, static_cast<uid_t>(-1), info.st_gid);
      }
      fchmod(fd, info.st_mode & 07777);  // after the owner: a change of it clears set-id bits
    }
    *failed = ReplaceStep::kWrite;
    int error = WriteAll(fd, content, sibling);
    if (error == io::kOk) error = SyncDescriptor(fd);
    if (error == io::kOk) {
      *failed = ReplaceStep::kFinish;
      const int closed = close(fd);
      fd = -1;
      if (closed != 0 && errno != EINTR) error = ClassicError(errno, IoStep::kWrite, sibling);
    }
    if (error == io::kOk) {
      EndingSignalsHeld held;
      error = ChangeOwnFile(sibling, [&] {
        if (rename(sibling.c_str(), target.c_str()) == 0) return io::kOk;
        return ClassicError(errno, IoStep::kWrite, target);
      });
      if (error == io::kOk) return SyncDirectory(DirectoryOf(target));
    }
    if (fd >= 0) close(fd);
    EndingSignalsHeld held;
    ChangeOwnFile(sibling,
                  [&] { return unlink(sibling.c_str()) == 0 ? io::kOk : io::kAccessDenied; });
    return error;
  }

  int Delete(std::string_view path) override {
    std::string name = PathText(path);
    EndingSignalsHeld held;
    return ChangeOwnFile(name, [&] {
      if (unlink(name.c_str()) == 0) return io::kOk;
      return ClassicError(errno, IoStep::kOther, name);
    });
  }

  // No delete through a descriptor here: the name is looked at once more and unlinked when it
  // still names the file read.
  int DeleteIfUnchanged(std::string_view path, const FileIdentity& read,
                        DeleteVerdict* verdict) override {
    *verdict = DeleteVerdict::kChanged;
    const std::string name = PathText(path);
    struct stat info;
    if (lstat(name.c_str(), &info) != 0 ||
        (S_ISLNK(info.st_mode) && stat(name.c_str(), &info) != 0)) {
      if (errno != ENOENT) return ClassicError(errno, IoStep::kOther, name);
      *verdict = DeleteVerdict::kGone;
      return io::kOk;
    }
    if (!S_ISREG(info.st_mode) || !(IdentityOf(info) == read)) return io::kOk;
    EndingSignalsHeld held;
    return ChangeOwnFile(name, [&] {
      if (unlink(name.c_str()) == 0) {
        *verdict = DeleteVerdict::kDeleted;
        return io::kOk;
      }
      if (errno != ENOENT) return ClassicError(errno, IoStep::kOther, name);
      *verdict = DeleteVerdict::kGone;
      return io::kOk;
    });
  }

  int SyncDirectoryOf(std::string_view path) override {
    return SyncDirectory(PathText(DirectoryOf(path)));
  }

  // SyncDirectoryOf for the system's name of the directory.
  static int SyncDirectory(const std::string& directory) {
    int fd;
    do {
      fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // A directory we may write into but not read (a drop box) cannot be synchronised by us;
    // the system writes it out in its own time.
    if (fd < 0) return errno == EACCES || errno == EPERM ? io::kOk : io::kDiskWriteError;
    int error = SyncDescriptor(fd);
    close(fd);
    return error;
  }

  int MakeDirectory(std::string_view path, FileAccess access) override {
    std::string name = PathText(path);
    if (mkdir(name.c_str(), access == FileAccess::kOwnerOnly ? 0700 : 0777) == 0) return io::kOk;
    return ClassicError(errno, IoStep::kOther, name);
  }

  int FindFirst(std::string_view pattern, DirEntry* entry) override {
    const PatternParts parts = SplitPattern(pattern);
    if (!HasWildcard(parts.name)) {
      // One name: a single lstat, no listing (a waiting pass tries up to 1000 names).
      if (parts.name.empty() || parts.name == "." || parts.name == "..") {
        return IsExistingDirectory(parts.directory.empty() ? "." : PathText(parts.directory))
                   ? io::kFileNotFound
                   : io::kPathNotFound;
      }
      std::string path = PathText(pattern);
      struct stat info;
      if (lstat(path.c_str(), &info) != 0) return ClassicError(errno, IoStep::kOther, path);
      FillEntry(path, parts.name, info, entry);
      return io::kOk;
    }
    int result = io::kFileNotFound;
    int error = ForEachMatch(pattern, parts, [&](std::string_view item_name) {
      // By the name as reported, so that what it tells is what that name opens.
      std::string path = PathText(parts.directory + std::string(item_name));
      struct stat info;
      if (lstat(path.c_str(), &info) != 0) return false;  // gone since the listing
      FillEntry(path, item_name, info, entry);
      result = io::kOk;
      return true;
    });
    return error != io::kOk ? error : result;
  }

  int FindNames(std::string_view pattern, std::vector<std::string>* names) override {
    const PatternParts parts = SplitPattern(pattern);
    if (!HasWildcard(parts.name)) {
      DirEntry entry;
      int result = FindFirst(pattern, &entry);
      if (result == io::kOk) names->push_back(std::string(parts.name));
      return result;
    }
    int result = io::kFileNotFound;
    int error = ForEachMatch(pattern, parts, [&](std::string_view item_name) {
      names->push_back(std::string(item_name));
      result = io::kOk;
      return false;
    });
    return error != io::kOk ? error : result;
  }

  // How long ago the entry `path` of the kind `type` (S_IFREG, S_IFDIR) changed, by the
  // system's clock; a symbolic link is never followed, another kind of entry gives 5.
  int ChangedSecondsAgo(std::string_view path, mode_t type, int64_t* seconds) {
    std::string name = PathText(path);
    struct stat info;
    if (lstat(name.c_str(), &info) != 0) return ClassicError(errno, IoStep::kOther, name);
    if ((info.st_mode & S_IFMT) != type) return io::kAccessDenied;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    *seconds = static_cast<int64_t>(now.tv_sec) - static_cast<int64_t>(info.st_mtim.tv_sec);
    return io::kOk;
  }

  int ModifiedSecondsAgo(std::string_view path, int64_t* seconds) override {
    return ChangedSecondsAgo(path, S_IFREG, seconds);
  }

  int DirectoryChangedSecondsAgo(std::string_view path, int64_t* seconds) override {
    return ChangedSecondsAgo(path, S_IFDIR, seconds);
  }

  int RemoveEmptyDirectory(std::string_view path) override {
    std::string name = PathText(path);
    // rmdir never follows a link (ENOTDIR) and takes only an empty directory, at once.
    if (rmdir(name.c_str()) == 0) return io::kOk;
    if (errno == ENOTEMPTY || errno == EEXIST) return io::kAccessDenied;
    return ClassicError(errno, IoStep::kOther, name);
  }

  int Identify(std::string_view path, FileIdentity* identity) override {
    std::string name = PathText(path);
    struct stat info;
    if (stat(name.c_str(), &info) != 0) return ClassicError(errno, IoStep::kOther, name);
    *identity = IdentityOf(info);
    return io::kOk;
  }

  int ProbeFileForWriting(std::string_view path, bool* exists) override {
    *exists = false;
    std::string name = PathText(path);
    struct stat info;
    if (stat(name.c_str(), &info) == 0) {
      *exists = true;
      if (!S_ISREG(info.st_mode)) return io::kAccessDenied;
      // The effective ids, as an open for writing would be judged.
      if (faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0) return io::kOk;
      return ClassicError(errno, IoStep::kOther, name);
    }
    if (errno != ENOENT) return ClassicError(errno, IoStep::kOther, name);
    return ProbeDirectory(DirectoryOf(name));
  }

  int ProbeDirectoryForWriting(std::string_view path) override {
    return ProbeDirectory(path.empty() ? std::string(".") : PathText(path));
  }

  ShortString CurrentDirectory() override { return ShortString(WorkingDirectory()); }

  ShortString FullPath(std::string_view path) override {
    return ShortString(ResolveSlashPath(WorkingDirectory(), path));
  }

 private:
  // A new entry in `directory` needs write and search permission there.
  static int ProbeDirectory(const std::string& directory) {
    struct stat info;
    if (stat(directory.c_str(), &info) != 0) {
      return errno == ENOENT || errno == ENOTDIR ? io::kPathNotFound
                                                 : ClassicError(errno, IoStep::kOther, directory);
    }
    if (!S_ISDIR(info.st_mode)) return io::kPathNotFound;
    if (faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return io::kOk;
    return ClassicError(errno, IoStep::kOther, directory);
  }

  static std::string WorkingDirectory() {
    std::string buffer(4096, '\0');
    for (;;) {
      if (getcwd(buffer.data(), buffer.size()) != nullptr) {
        buffer.resize(std::char_traits<char>::length(buffer.c_str()));
        return NameFromSystem(buffer);
      }
      if (errno != ERANGE) return "/";
      buffer.resize(buffer.size() * 2);
    }
  }

  // The file that ReplaceContent replaces for `path`: the final target of a symbolic link
  // (with every link in the directories on its way resolved), or `path` itself.
  static int ReplacedFile(const std::string& path, std::string* target) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *target = path;
      return io::kOk;
    }
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return ClassicError(errno, IoStep::kOther, path);
    *target = resolved;
    free(resolved);
    return io::kOk;
  }

  // The longest name of a directory entry (NAME_MAX of the usual file systems).
  static constexpr size_t kMaxNameBytes = 255;

  // The longest sibling name, in the programs' spelling, whose system spelling (UTF-8, where
  // an umlaut takes two bytes) still fits kMaxNameBytes with the longest owner: the same for
  // every run of the file.
  static size_t MaxSiblingName(const std::string& name) {
    const SiblingOwner longest{std::string(kSiblingComputerBytes, 'A'), UINT32_MAX};
    size_t max = kMaxNameBytes;
    while (max > 0 && SystemName(SiblingName(name, longest, max)).size() > kMaxNameBytes) --max;
    return max;
  }

  static std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
  }

  // kill(n, 0) sends nothing and tells whether process n exists; one of another user that
  // we may not signal exists too. Numbers that kill reads otherwise (0, groups) never count.
  static bool ProcessGone(uint32_t process) {
    if (process == 0 || process > static_cast<uint32_t>(INT32_MAX)) return false;
    return kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
  }

  static int WriteAll(int fd, std::string_view content, const std::string& path) {
    const char* data = content.data();
    size_t n = content.size();
    while (n > 0) {
      ssize_t count = write(fd, data, n);
      if (count < 0) {
        if (errno == EINTR) continue;
        return ClassicError(errno, IoStep::kWrite, path);
      }
      if (count == 0) return io::kDiskWriteError;
      data += count;
      n -= static_cast<size_t>(count);
    }
    return io::kOk;
  }

  // ReplaceContent's way for a file with other names, or in a directory that refuses the
  // sibling: truncated and written under its name, with the ending signals held from the
  // open to the sync so that no interruption leaves it empty or part-written.
  static int RewriteInPlace(const std::string& path, std::string_view content,
                            ReplaceStep* failed) {
    EndingSignalsHeld held;
    *failed = ReplaceStep::kOpen;
    int fd;
    do {
      fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return ClassicError(errno, IoStep::kOther, path);
    *failed = ReplaceStep::kWrite;
    int error = WriteAll(fd, content, path);
    if (error == io::kOk) error = SyncDescriptor(fd);
    if (error != io::kOk) {
      close(fd);
      return error;
    }
    *failed = ReplaceStep::kFinish;
    if (close(fd) != 0 && errno != EINTR) return ClassicError(errno, IoStep::kWrite, path);
    return io::kOk;
  }

  int MoveNoReplace(const std::string& source, const std::string& target) {
    if (rename_ == NoReplaceRename::kBestAvailable && RenameAt2NoReplace(source, target) == 0) {
      return io::kOk;
    }
    if (rename_ == NoReplaceRename::kHardLinkOnly || errno == EINVAL || errno == ENOSYS) {
      // Without renameat2 (older kernels, some file systems): a hard link also never
      // replaces, and the old name goes only once the new one exists.
      if (link(source.c_str(), target.c_str()) == 0) {
        unlink(source.c_str());
        return io::kOk;
      }
    }
    int error = errno;
    struct stat info;
    bool source_exists = lstat(source.c_str(), &info) == 0;
    return ClassicError(error, IoStep::kWrite, source_exists ? target : source);
  }

  static int RenameAt2NoReplace(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
    constexpr unsigned kRenameNoReplace = 1;  // RENAME_NOREPLACE
    return static_cast<int>(
        syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), kRenameNoReplace));
#else
    (void)from;
    (void)to;
    errno = ENOSYS;
    return -1;
#endif
  }

  // The permission bits that a file of `access` is created with (less the umask).
  static mode_t FileMode(FileAccess access) {
    return access == FileAccess::kOwnerOnly ? 0600 : 0666;
  }

  // `*opened` (when given) says whether the open itself succeeded, also when a later check
  // failed.
  static int OpenFile(const std::string& path, int flags, bool regular_only,
                      std::unique_ptr<File>* file, mode_t mode = 0666, bool* opened = nullptr) {
    int fd;
    do {
      fd = open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    // (A FIFO without reader refuses a non-blocking open for writing with ENXIO: access denied.)
    if (fd < 0) return ClassicError(errno, IoStep::kOther, path);
    if (opened != nullptr) *opened = true;
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) ||
        (regular_only && !S_ISREG(info.st_mode))) {
      close(fd);
      return io::kAccessDenied;
    }
    int status = fcntl(fd, F_GETFL);
    if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    *file = std::make_unique<PosixFile>(fd, path);
    return io::kOk;
  }

  NoReplaceRename rename_;
};

}  // namespace

std::unique_ptr<FileSystem> NewPosixFileSystem(NoReplaceRename rename) {
  return std::make_unique<PosixFileSystem>(rename);
}
