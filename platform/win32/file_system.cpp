#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/internal/interrupt_cleanup.h"
#include "platform/paths.h"
#include "platform/replace_sibling.h"
#include "platform/win32/classic_error.h"
#include "platform/win32/win32_platform.h"

namespace {

// Read-only, hidden, system, volume, directory, archive: the attribute byte of a DOS entry.
constexpr DWORD kDosAttributes = 0x3F;

// A NUL-terminated copy for the API.
std::string CString(std::string_view text) { return std::string(text); }

int64_t Ticks(const FILETIME& time) {  // 100 ns since 1601
  return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                              time.dwLowDateTime);
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FileIdentity identity;
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity.size =
      static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  identity.modified = Ticks(info.ftLastWriteTime);
  return identity;
}

// The identity of whatever `path` names (a link followed, a directory too); 0 or the error.
int IdentifyPath(const std::string& path, FileIdentity* identity) {
  HANDLE handle =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ClassicError(GetLastError(), IoStep::kOther);
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (!known) return ClassicError(error, IoStep::kOther);
  *identity = IdentityOf(info);
  return io::kOk;
}

class Win32File : public File {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Win32File(const Win32File&) = delete;
  Win32File& operator=(const Win32File&) = delete;

  int Read(char* buffer, size_t n, size_t* got) override {
    *got = 0;
    if (handle_ == INVALID_HANDLE_VALUE) return io::kFileNotOpen;
    DWORD want = n > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n);
    DWORD read = 0;
    if (!ReadFile(handle_, buffer, want, &read, nullptr)) {
      DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return io::kOk;
      return ClassicError(error, IoStep::kRead);
    }
    *got = read;
    return io::kOk;
  }

  int Write(const char* data, size_t n) override {
    if (handle_ == INVALID_HANDLE_VALUE) return io::kFileNotOpen;
    while (n > 0) {
      DWORD want = n > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n);
      DWORD written = 0;
      if (!WriteFile(handle_, data, want, &written, nullptr)) {
        return ClassicError(GetLastError(), IoStep::kWrite);
      }
      // A write that takes less than it was given has run out of room.
      if (written == 0) return io::kDiskWriteError;
      data += written;
      n -= written;
    }
    return io::kOk;
  }

  int Sync() override {
    if (handle_ == INVALID_HANDLE_VALUE) return io::kFileNotOpen;
    // The data it cannot write through is a failed write, whatever the system calls it.
    if (!FlushFileBuffers(handle_)) return io::kDiskWriteError;
    return io::kOk;
  }

  int Identify(FileIdentity* identity) override {
    if (handle_ == INVALID_HANDLE_VALUE) return io::kFileNotOpen;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle_, &info)) {
      return ClassicError(GetLastError(), IoStep::kOther);
    }
    *identity = IdentityOf(info);
    return io::kOk;
  }

  int Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return io::kFileNotOpen;
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    // What the close could not write: a failed write, unless the table knows better.
    if (!CloseHandle(handle)) return ClassicError(GetLastError(), IoStep::kWrite);
    return io::kOk;
  }

 private:
  HANDLE handle_;
};

// `disk_only`: only a file on a disk opens; a device (NUL, CON, COM1), a pipe or anything
// else that is no disk file gives 5.
int Open(std::string_view path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
         bool disk_only, std::unique_ptr<File>* file) {
  file->reset();
  std::string name = CString(path);
  HANDLE handle = CreateFileA(name.c_str(), access, share, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ClassicError(GetLastError(), IoStep::kOther);
  if (disk_only && GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return io::kAccessDenied;
  }
  *file = std::make_unique<Win32File>(handle);
  return io::kOk;
}

// DOS-style packed local date (high word) and time (low word) of a file time.
uint32_t PackedTime(const FILETIME& utc) {
  FILETIME local;
  WORD date = 0, time = 0;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToDosDateTime(&local, &date, &time)) {
    return 0;
  }
  return (static_cast<uint32_t>(date) << 16) | time;
}

bool IsDotEntry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// `directory` ends in a directory end or is empty (the current directory).
bool IsExistingDirectory(const std::string& directory) {
  std::string name = directory.empty() ? std::string(".") : directory + ".";
  DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Starts the system's search for `pattern`: 0 with the first entry in `found` and the open
// `search`, or the error number (nothing is left open then). FindFirstFile reports entries of
// every attribute: hidden, system, directories; a name without wildcards is a single lookup.
int StartSearch(std::string_view pattern, WIN32_FIND_DATAA* found, HANDLE* search) {
  size_t name_start = kWin32Paths.NameStart(pattern);
  std::string_view name = pattern.substr(name_start);
  // The directory's own entries "." and ".." are no names of anything in it.
  if (name.empty() || name == "." || name == "..") {
    return IsExistingDirectory(std::string(pattern.substr(0, name_start))) ? io::kFileNotFound
                                                                           : io::kPathNotFound;
  }
  std::string text = CString(pattern);
  *search = FindFirstFileA(text.c_str(), found);
  if (*search == INVALID_HANDLE_VALUE) return ClassicError(GetLastError(), IoStep::kOther);
  return io::kOk;
}

// Whether the directory `path` takes new entries, asked of the system by opening it for just
// that right (FILE_ADD_FILE), which makes nothing.
int ProbeDirectory(std::string_view path) {
  std::string name = CString(path);
  if (name.empty() || name.back() == '\\' || name.back() == '/' || name.back() == ':') name += ".";
  DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    int error = ClassicError(GetLastError(), IoStep::kOther);
    return error == io::kFileNotFound ? io::kPathNotFound : error;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return io::kPathNotFound;
  HANDLE handle = CreateFileA(name.c_str(), FILE_ADD_FILE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ClassicError(GetLastError(), IoStep::kOther);
  CloseHandle(handle);
  return io::kOk;
}

// The attributes a replaced file hands on to its replacement.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// For ReplaceContent: sets `*target` (an existing file) to the file a symbolic link finally
// names, and returns whether that file has more than one name (hard links).
bool ReplacedFile(std::string* target) {
  HANDLE handle =
      CreateFileA(target->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;  // the steps that follow meet the error
  BY_HANDLE_FILE_INFORMATION info;
  const bool linked = GetFileInformationByHandle(handle, &info) && info.nNumberOfLinks > 1;
  if ((GetFileAttributesA(target->c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    char final_name[MAX_PATH + 8];
    DWORD n = GetFinalPathNameByHandleA(handle, final_name, sizeof final_name,
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n > 0 && n < sizeof final_name) *target = std::string(final_name, n);
  }
  CloseHandle(handle);
  return linked;
}

std::string ComputerNameText() {
  char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD n = sizeof buffer;
  if (!GetComputerNameA(buffer, &n)) return "";
  return std::string(buffer, n);
}

// Whether the file of `handle` is empty or its last bytes are `end` (also when they cannot
// be read: the append goes on as it would).
bool EndsWith(HANDLE handle, std::string_view end) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size) || size.QuadPart == 0) return true;
  if (size.QuadPart < static_cast<LONGLONG>(end.size())) return false;
  const uint64_t at = static_cast<uint64_t>(size.QuadPart) - end.size();
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(at >> 32);
  std::string last(end.size(), '\0');
  DWORD got = 0;
  if (!ReadFile(handle, last.data(), static_cast<DWORD>(last.size()), &got, &where) ||
      got != last.size()) {
    return true;
  }
  return last == end;
}

// A process number that names no process makes OpenProcess fail with ERROR_INVALID_PARAMETER;
// one that has ended but is still held open by someone has an exit code.
bool ProcessGone(uint32_t process) {
  HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = STILL_ACTIVE;
  const bool ended = GetExitCodeProcess(handle, &code) && code != STILL_ACTIVE;
  CloseHandle(handle);
  return ended;
}

// The longest sibling name that fits beside `directory`: a component takes 255 characters,
// a whole path of the ANSI calls MAX_PATH less its terminating NUL.
size_t MaxSiblingName(const std::string& directory) {
  const size_t path_room = MAX_PATH - 1;
  if (directory.size() >= path_room) return 0;
  const size_t room = path_room - directory.size();
  return room < 255 ? room : 255;
}

// ReplaceContent's way for a file with other names, or in a directory that refuses the
// sibling: truncated and written under its name, as one stretch that the console control
// handler waits for, so that no interruption leaves it empty or part-written.
int RewriteInPlace(const std::string& path, std::string_view content, ReplaceStep* failed) {
  OwnFileChange stretch;
  *failed = ReplaceStep::kOpen;
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ClassicError(GetLastError(), IoStep::kOther);
  Win32File file(handle);
  *failed = ReplaceStep::kWrite;
  int error = SetEndOfFile(handle) ? io::kOk : ClassicError(GetLastError(), IoStep::kWrite);
  if (error == io::kOk) error = file.Write(content.data(), content.size());
  if (error == io::kOk) error = file.Sync();
  if (error != io::kOk) return error;
  *failed = ReplaceStep::kFinish;
  return file.Close();
}

// Paths are ANSI (the process code page, 1252 on the practices' systems) and go to the system
// as they are: "\" and "/" both separate, drive letters and UNC names work, names compare
// without regard to letter case, as the file system does.
class Win32FileSystem : public FileSystem {
 public:
  const PathRules& path_rules() const override { return kWin32Paths; }

  int OpenForReading(std::string_view path, std::unique_ptr<File>* file) override {
    // Others may read beside us, but a file still held open for writing (a GDT file that the
    // practice system is writing) does not open until its writer has closed it. A file of the
    // run's own (the temporary file read back) stays removable by an interruption.
    DWORD share = FILE_SHARE_READ | (IsOwnFile(path) ? FILE_SHARE_DELETE : 0);
    return Open(path, GENERIC_READ, share, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                /*disk_only=*/true, file);
  }

  int Create(std::string_view path, std::unique_ptr<File>* file) override {
    return Open(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                /*disk_only=*/false, file);
  }

  // Of `access`: a new file or directory takes the folder's access rights, whoever may read
  // that.
  int CreateNew(std::string_view path, std::unique_ptr<File>* file, FileAccess) override {
    file->reset();
    // CREATE_NEW fails on any existing name; the look first also turns away a reparse point
    // (a symbolic link or junction, dangling or not), which is never followed.
    std::string name = CString(path);
    if (GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES) return io::kAccessDenied;
    // Shared for deletion, so that an interrupted run can remove the file while it is open.
    OwnFileChange stretch;
    int error =
        Open(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW,
             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, /*disk_only=*/false, file);
    if (error == io::kOk) RememberOwnFile(name);
    return error;
  }

  int RenameNoReplace(std::string_view from, std::string_view to) override {
    std::string source = CString(from), target = CString(to);
    return ChangeOwnFile(source, [&] {
      // Without MOVEFILE_REPLACE_EXISTING an existing target makes the call fail; with
      // MOVEFILE_WRITE_THROUGH the call returns only once the move is on the disk.
      if (MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return io::kOk;
      return ClassicError(GetLastError(), IoStep::kWrite);
    });
  }

  int RenameReplacing(std::string_view from, std::string_view to) override {
    std::string source = CString(from), target = CString(to);
    if (MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return io::kOk;
    return ClassicError(GetLastError(), IoStep::kWrite);
  }

  // FILE_APPEND_DATA without FILE_WRITE_DATA: the system writes every WriteFile at the end of
  // the file as it is then, as one step, whoever else appends. Shared for reading, appending
  // and renaming, so that other runs append beside it and the log can be renamed meanwhile.
  // A part that a failed write left is never cut here (that would take the right to write
  // anywhere in the file); the line end in front of the next append keeps the lines apart.
  int AppendToFile(std::string_view path, std::string_view data, int64_t* end,
                   const AppendOptions& options) override {
    *end = 0;
    std::string name = CString(path);
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handle = CreateFileA(name.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                                kShare, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool readable = handle != INVALID_HANDLE_VALUE;
    if (!readable && GetLastError() == ERROR_ACCESS_DENIED) {
      handle = CreateFileA(name.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, kShare, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) return ClassicError(GetLastError(), IoStep::kOther);
    int error = io::kOk;
    std::string text;
    if (GetFileType(handle) == FILE_TYPE_DISK && readable && !options.line_end.empty() &&
        !EndsWith(handle, options.line_end)) {
      text.append(options.line_end);
    }
    text.append(data);
    DWORD written = 0;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      error = io::kAccessDenied;
    } else if (text.size() > 0x10000000) {
      error = io::kDiskWriteError;
    } else if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written,
                          nullptr)) {
      error = ClassicError(GetLastError(), IoStep::kWrite);
    } else if (written != text.size()) {
      error = io::kDiskWriteError;
    } else {
      // The file pointer of a synchronous handle stands where the appended bytes end.
      LARGE_INTEGER zero{}, at{};
      if (SetFilePointerEx(handle, zero, &at, FILE_CURRENT)) *end = at.QuadPart;
      // Where a system leaves the pointer elsewhere, the size now is the nearest answer.
      if (*end < static_cast<int64_t>(text.size())) {
        LARGE_INTEGER size{};
        if (GetFileSizeEx(handle, &size)) *end = size.QuadPart;
      }
    }
    if (!CloseHandle(handle) && error == io::kOk) {
      error = ClassicError(GetLastError(), IoStep::kOther);
    }
    if (error != io::kOk) *end = 0;
    return error;
  }

  int ReplaceContent(std::string_view path, std::string_view content,
                     ReplaceStep* failed) override {
    *failed = ReplaceStep::kOpen;
    std::string target = CString(path);
    const DWORD attributes = GetFileAttributesA(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return io::kAccessDenied;
    if (exists && ReplacedFile(&target)) return RewriteInPlace(target, content, failed);

    const size_t name_start = kWin32Paths.NameStart(target);
    const std::string directory = target.substr(0, name_start);
    const std::string name = target.substr(name_start);
    const size_t max_name = MaxSiblingName(directory);
    const SiblingOwner self = SiblingOwnerOfRun(ComputerNameText(), GetCurrentProcessId());
    RemoveEndedSiblings(*this, directory, name, max_name, self, ProcessGone);
    const std::string sibling = directory + SiblingName(name, self, max_name);
    std::unique_ptr<File> file;
    int error = CreateNew(sibling, &file, FileAccess::kShared);
    if (error == io::kAccessDenied) return RewriteInPlace(target, content, failed);
    if (error != io::kOk) return error;
    *failed = ReplaceStep::kWrite;
    error = file->Write(content.data(), content.size());
    if (error == io::kOk) error = file->Sync();
    if (error == io::kOk) {
      *failed = ReplaceStep::kFinish;
      error = file->Close();
    }
    if (error == io::kOk) {
      // The attributes the others know (hidden, archive, ...) go along; the move is written
      // through, and replaces the name in one step.
      if (exists) SetFileAttributesA(sibling.c_str(), attributes & kKeptAttributes);
      error = ChangeOwnFile(sibling, [&] {
        if (MoveFileExA(sibling.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
          return io::kOk;
        }
        return ClassicError(GetLastError(), IoStep::kWrite);
      });
      if (error == io::kOk) return io::kOk;
    }
    file->Close();
    ChangeOwnFile(sibling,
                  [&] { return DeleteFileA(sibling.c_str()) ? io::kOk : io::kAccessDenied; });
    return error;
  }

  int Delete(std::string_view path) override {
    std::string name = CString(path);
    return ChangeOwnFile(name, [&] {
      if (DeleteFileA(name.c_str())) return io::kOk;
      return ClassicError(GetLastError(), IoStep::kOther);
    });
  }

  // Through a handle: the name is opened with delete access (shared, so that nobody who has
  // the file open is disturbed), the file that handle has is checked, and only that file can
  // be deleted, whatever has the name meanwhile. The file read is not held open with delete
  // access all along: its writer, who rewrites it in place without delete sharing, could not.
  int DeleteIfUnchanged(std::string_view path, const FileIdentity& read,
                        DeleteVerdict* verdict) override {
    *verdict = DeleteVerdict::kChanged;
    std::string name = CString(path);
    HANDLE handle = CreateFileA(name.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const int error = ClassicError(GetLastError(), IoStep::kOther);
      if (error != io::kFileNotFound && error != io::kPathNotFound) return error;
      *verdict = DeleteVerdict::kGone;
      return io::kOk;
    }
    Win32File file(handle);
    FileIdentity now;
    int error = file.Identify(&now);
    if (error == io::kOk && now == read) {
      FILE_DISPOSITION_INFO disposition{};
      disposition.DeleteFile = TRUE;
      if (SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                     sizeof disposition)) {
        *verdict = DeleteVerdict::kDeleted;
      } else {
        error = ClassicError(GetLastError(), IoStep::kOther);
      }
    }
    // The delete is complete when the handle is closed.
    const int closed = file.Close();
    return error != io::kOk ? error : closed;
  }

  // Renames are written through by MoveFileEx itself, and Win32 offers no flush of a
  // directory's entries short of the whole volume (which needs administrator rights).
  int SyncDirectoryOf(std::string_view /*path*/) override { return io::kOk; }

  int MakeDirectory(std::string_view path, FileAccess) override {
    std::string name = CString(path);
    if (!CreateDirectoryA(name.c_str(), nullptr)) {
      return ClassicError(GetLastError(), IoStep::kOther);
    }
    return io::kOk;
  }

  int FindFirst(std::string_view pattern, DirEntry* entry) override {
    WIN32_FIND_DATAA found;
    HANDLE search;
    if (int error = StartSearch(pattern, &found, &search)) return error;
    bool more = true;
    while (more && IsDotEntry(found.cFileName)) more = FindNextFileA(search, &found) != 0;
    FindClose(search);
    if (!more) return io::kFileNotFound;
    entry->name = found.cFileName;
    entry->attributes = static_cast<uint8_t>(found.dwFileAttributes & kDosAttributes);
    entry->packed_time = PackedTime(found.ftLastWriteTime);
    entry->size = (static_cast<int64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    return io::kOk;
  }

  int FindNames(std::string_view pattern, std::vector<std::string>* names) override {
    WIN32_FIND_DATAA found;
    HANDLE search;
    if (int error = StartSearch(pattern, &found, &search)) return error;
    int result = io::kFileNotFound;
    do {
      if (IsDotEntry(found.cFileName)) continue;
      names->push_back(found.cFileName);
      // The system matches the short name too, and a file opens under it.
      if (found.cAlternateFileName[0] != '\0') names->push_back(found.cAlternateFileName);
      result = io::kOk;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return result;
  }

  int ModifiedSecondsAgo(std::string_view path, int64_t* seconds) override {
    std::string name = CString(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) {
      return ClassicError(GetLastError(), IoStep::kOther);
    }
    constexpr DWORD kNoRegularFile =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if ((data.dwFileAttributes & kNoRegularFile) != 0) return io::kAccessDenied;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    *seconds = (Ticks(now) - Ticks(data.ftLastWriteTime)) / 10000000;
    return io::kOk;
  }

  int DirectoryChangedSecondsAgo(std::string_view path, int64_t* seconds) override {
    std::string name = CString(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) {
      return ClassicError(GetLastError(), IoStep::kOther);
    }
    // A junction or directory link is a reparse point: never followed.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      return io::kAccessDenied;
    }
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& time) {  // 100 ns since 1601
      return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                                  time.dwLowDateTime);
    };
    *seconds = (ticks(now) - ticks(data.ftLastWriteTime)) / 10000000;
    return io::kOk;
  }

  int RemoveEmptyDirectory(std::string_view path) override {
    std::string name = CString(path);
    DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return ClassicError(GetLastError(), IoStep::kOther);
    // RemoveDirectory would remove a junction or directory link itself: left alone.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      return io::kPathNotFound;
    }
    if (RemoveDirectoryA(name.c_str())) return io::kOk;
    // ERROR_DIR_NOT_EMPTY has no number of its own: access denied, as for a refusal.
    return ClassicError(GetLastError(), IoStep::kOther);
  }

  int Identify(std::string_view path, FileIdentity* identity) override {
    return IdentifyPath(CString(path), identity);
  }

  int ProbeFileForWriting(std::string_view path, bool* exists) override {
    *exists = false;
    std::string name = CString(path);
    DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      int error = ClassicError(GetLastError(), IoStep::kOther);
      if (error != io::kFileNotFound) return error;
      return ProbeDirectory(path.substr(0, kWin32Paths.NameStart(path)));
    }
    *exists = true;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return io::kAccessDenied;
    // Opened for appending, as the log is, and closed again: nothing is written, no time
    // of the file changes.
    HANDLE handle = CreateFileA(name.c_str(), FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return ClassicError(GetLastError(), IoStep::kOther);
    int error = GetFileType(handle) == FILE_TYPE_DISK ? io::kOk : io::kAccessDenied;
    CloseHandle(handle);
    return error;
  }

  int ProbeDirectoryForWriting(std::string_view path) override { return ProbeDirectory(path); }

  ShortString CurrentDirectory() override {
    char buffer[MAX_PATH + 1];
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    if (n == 0 || n >= sizeof buffer) return ShortString();
    return ShortString(std::string_view(buffer, n));
  }

  ShortString FullPath(std::string_view path) override {
    std::string name = CString(path);
    char buffer[MAX_PATH + 1];
    DWORD n = GetFullPathNameA(name.c_str(), sizeof buffer, buffer, nullptr);
    if (n == 0 || n >= sizeof buffer) return ShortString(path);
    CharUpperBuffA(buffer, n);
    return ShortString(std::string_view(buffer, n));
  }
};

}  // namespace

std::unique_ptr<FileSystem> NewWin32FileSystem() { return std::make_unique<Win32FileSystem>(); }
