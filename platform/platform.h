// The operating-system services both programs use, as small abstract interfaces.
//
// The programs never call the operating system directly: they get a Platform and go through
// it. platform/posix/ implements it for Linux and other POSIX systems, platform/win32/ for
// Windows (CMake builds the one of the target system), platform/fake/ in memory for tests.
// No operating-system header is included here.
//
// Errors cross these interfaces as the classic I/O error numbers below (0 = success). Each
// real side maps its own error codes to them in exactly one function.
#ifndef PLATFORM_PLATFORM_H_
#define PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/short_string.h"

class PathRules;  // platform/paths.h

// Classic I/O error numbers. Messages and exit codes show them as they are.
namespace io {
constexpr int kOk = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;
constexpr int kFileNotOpen = 103;
}  // namespace io

// What the file system says a file is, whatever its name: the same volume and index are the
// same file (a rename keeps them, a file made anew under the old name has another index); a
// write changes the size or the time, and a rewrite in place changes the time.
struct FileIdentity {
  uint64_t volume = 0;  // POSIX st_dev; Win32 volume serial number
  uint64_t index = 0;   // POSIX st_ino; Win32 file index
  int64_t size = 0;
  int64_t modified = 0;  // the file system's own time stamp (POSIX ns, Win32 100 ns units)

  // The same file, not necessarily unchanged.
  bool SameFile(const FileIdentity& other) const {
    return volume == other.volume && index == other.index;
  }
  bool operator==(const FileIdentity& other) const = default;
};

// What FileSystem::DeleteIfUnchanged found under the name.
enum class DeleteVerdict {
  kDeleted,  // the file was still the one given, unchanged, and is deleted
  kChanged,  // the name holds another file, or this one has changed since: nothing deleted
  kGone,     // nothing has that name any more: nothing deleted
};

// An open file. Reading and writing are byte-exact: no line-end translation anywhere.
class File {
 public:
  virtual ~File() = default;
  // Reads up to `n` bytes into `buffer`; `*got` is 0 at the end of the file.
  // Returns 0 or the error number (100 for a failed read, 103 after Close).
  virtual int Read(char* buffer, size_t n, size_t* got) = 0;
  // Writes all `n` bytes. Returns 0 or the error number (101 for a failed write, 103 after Close).
  virtual int Write(const char* data, size_t n) = 0;
  // Makes everything written so far durable: it is on the disk when this returns. Returns 0
  // or 101 when it could not be written (103 after Close). A failed sync is a failed write.
  virtual int Sync() = 0;
  // Says that this file will be synced at its end: a side may then start writing its data
  // to the disk while it grows, so that the Sync has less left to wait for. Only a hint; a
  // file that is deleted unsynced (a temporary one) should not get it.
  virtual void SyncWhileWriting() {}
  // Closes the file; later calls return 103. Returns 0 or the error number.
  virtual int Close() = 0;
  // Appends the rest of this file, from its position to its end, to `target` at its
  // position; both positions move on by what was copied. Returns 0 or the error number of
  // the failed read (as Read) or write (as Write). This one reads and writes in blocks; a
  // side may copy inside the system instead.
  virtual int CopyRestTo(File& target);
  // What the file system says this open file is now, whatever has its name meanwhile.
  // Returns 0 or the error number (103 after Close).
  virtual int Identify(FileIdentity* identity) = 0;
};

// One directory entry as a search reports it.
struct DirEntry {
  ShortString name;          // without directory
  uint8_t attributes = 0;    // DOS-style: 0x10 directory, 0x20 archive, 0x01 read-only
  uint32_t packed_time = 0;  // DOS-style packed date (high word) and time (low word)
  int64_t size = 0;
};

// Who may read and write a file or directory that a call creates. On POSIX kShared gives
// 0666 (a directory 0777) less the umask, kOwnerOnly 0600 (0700), from the creation on:
// for patient data that no other program takes over. On Win32 both take the folder's access
// rights. An existing entry keeps its own.
enum class FileAccess { kShared, kOwnerOnly };

// How FileSystem::AppendToFile appends.
struct AppendOptions {
  FileAccess access = FileAccess::kShared;  // of the file when this append creates it
  // When not empty, what every append to the file ends in (a line end): an append to a file
  // that does not end in it (a line that a failed append left part-written) begins with it,
  // so that `data` starts on a line of its own.
  std::string_view line_end;
};

// The step of FileSystem::ReplaceContent that failed.
enum class ReplaceStep {
  kNone,
  kOpen,    // the new file (or, rewritten in place, the file itself) could not be created
  kWrite,   // the content could not be written or made durable
  kFinish,  // it could not be closed, put under the name, or the name made durable
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The rules of the file names this file system takes (kPosixPaths, kWin32Paths); they
  // outlive it.
  virtual const PathRules& path_rules() const = 0;

  // Opens an existing regular file for reading. A directory, FIFO, device or socket under
  // that name gives 5.
  virtual int OpenForReading(std::string_view path, std::unique_ptr<File>* file) = 0;
  // Creates a file for writing; an existing file of that name is emptied.
  virtual int Create(std::string_view path, std::unique_ptr<File>* file) = 0;
  // Creates a new file for writing. Fails with 5 when any entry of that name exists, a
  // symbolic link included (it is never followed). The file is this run's own: until it is
  // renamed or deleted through this interface, an interrupted run removes it (see
  // platform/internal/interrupt_cleanup.h).
  virtual int CreateNew(std::string_view path, std::unique_ptr<File>* file,
                        FileAccess access = FileAccess::kShared) = 0;
  // Gives the file `from` the name `to`, only when nothing is named `to` (5 otherwise).
  // Never replaces an entry.
  virtual int RenameNoReplace(std::string_view from, std::string_view to) = 0;
  // Gives the file `from` the name `to`, replacing a file of that name.
  virtual int RenameReplacing(std::string_view from, std::string_view to) = 0;
  // Appends `data` to the regular file `path`, which is created when it is missing, with one
  // write in append mode: what other processes append to it at the same time lands before or
  // after `data`, never inside it. `*end` is the file's size right after this write, where
  // `data` ends (0 on failure). Another kind of entry under that name gives 5. A write that
  // the system takes only in part (a full disk, a file-size limit) gives 101; the part is cut
  // off again where the side can be sure that nobody appended after it (POSIX: appenders of
  // this interface hold a lock on the file for the append; Win32 does not cut), else it stays
  // and `options.line_end` puts the next append on a line of its own.
  virtual int AppendToFile(std::string_view path, std::string_view data, int64_t* end,
                           const AppendOptions& options = {}) = 0;
  // Gives the file `path` the content `content`, whole: a power cut or an ending signal at any
  // moment leaves under the name either what it held or `content`, never a part or nothing
  // (a missing file is made). The content goes into a sibling of this run's own in the same
  // directory ("~<name>.<computer>-<process>.tmp", platform/replace_sibling.h), which is
  // synced and renamed over the file; then the directory is synced. The sibling is the run's
  // own file until then (an interruption removes it, see platform/internal/interrupt_cleanup.h) and
  // is removed on every failure; first the siblings that ended runs left are removed, never one of
  // a run that still runs. Two runs on one file thus each rename their own content: when this
  // returns 0 the file held `content` at the moment of the rename, and whichever rename comes last
  // wins whole (a later one of another run may replace it at any moment after). The file is thus a
  // new one (a new inode) that keeps the old one's permission bits (on Windows its attributes); of
  // a symbolic link the target is replaced, never the link. A file with more than one name (hard
  // links), whose other names must go on seeing it, and a file in a directory that takes no new
  // entry from this run (the sibling refused with 5) are rewritten in place instead, with the
  // ending signals held from the opening to the sync: there only a power cut can leave it
  // part-written. Returns 0, or the error number with `*failed` telling which step failed.
  virtual int ReplaceContent(std::string_view path, std::string_view content,
                             ReplaceStep* failed) = 0;
  virtual int Delete(std::string_view path) = 0;
  // Deletes the file `path` only when it is still the file `read` says (volume, index, size,
  // modification time); `*verdict` says which. A side that can delete through a handle (Win32)
  // opens the name, checks that handle and deletes through it, so that no other file can ever
  // be hit; the others look at the name once more right before they delete it (a symbolic
  // link there is judged by what it names, and the link itself is deleted). Returns 0 (with
  // the verdict) or the error number of the delete (5 while another program refuses it).
  virtual int DeleteIfUnchanged(std::string_view path, const FileIdentity& read,
                                DeleteVerdict* verdict) = 0;
  // Makes the entries of the directory that holds `path` durable: names created, renamed or
  // deleted in it before this call survive a power cut. Returns 0 or 101.
  virtual int SyncDirectoryOf(std::string_view path) = 0;
  // Creates one directory. An existing entry of that name gives 5.
  virtual int MakeDirectory(std::string_view path, FileAccess access = FileAccess::kShared) = 0;
  // Looks for an entry whose name matches the last component of `pattern` (`*` and `?` are
  // wildcards; a name without them matches itself only) in the directory that the pattern's
  // directory part names (the current directory when it has none). Every kind of entry counts.
  // Returns 0 and fills `entry` for the first match, 2 when nothing matches in an existing
  // directory, 3 when the directory is missing.
  virtual int FindFirst(std::string_view pattern, DirEntry* entry) = 0;
  // Appends to `names` the name of every entry that FindFirst's `pattern` matches, in no
  // particular order, and on a system with short names also each entry's short name where it
  // has one of its own. Returns what FindFirst would: 0, 2 or 3 (or the error of the listing).
  virtual int FindNames(std::string_view pattern, std::vector<std::string>* names) = 0;
  // How long ago the regular file `path` was last written, in whole seconds by the system's
  // clock (negative when its time lies ahead). A symbolic link is never followed. Returns 0,
  // 2 or 3 when nothing has that name, 5 when the entry is no regular file.
  virtual int ModifiedSecondsAgo(std::string_view path, int64_t* seconds) = 0;
  // How long ago the directory `path` last changed (made, or an entry made, renamed or removed
  // in it), in whole seconds by the system's clock (negative when its time lies ahead). A
  // symbolic link is never followed. Returns 0, 2 or 3 when nothing has that name, 5 when the
  // entry is no directory (a link to one included).
  virtual int DirectoryChangedSecondsAgo(std::string_view path, int64_t* seconds) = 0;
  // Removes the directory `path` when it is empty. Returns 0; 5 when it holds anything; 3 when
  // the entry is no directory (a symbolic link, even to one, is never followed nor removed),
  // or 2 or 3 when nothing has that name.
  virtual int RemoveEmptyDirectory(std::string_view path) = 0;
  // What the file system says the entry `path` is (a file or a directory; a symbolic link is
  // followed). Returns 0, 2 or 3 when nothing has that name, or the error number.
  virtual int Identify(std::string_view path, FileIdentity* identity) = 0;
  // Whether this run could write into the file `path` (append to it, or create it) as things
  // stand, found out without writing, creating or changing anything (a check that reports
  // what a real run would meet). Returns 0 with `*exists` telling whether the file is there
  // already (false when missing in a directory that takes new entries); 3 when its directory
  // is missing or no directory; 5 when the entry is no regular file, or writing it (or a new
  // entry in its directory) is refused; or the error of the look.
  virtual int ProbeFileForWriting(std::string_view path, bool* exists) = 0;
  // Whether the directory `path` (empty: the current one) exists and this run could make new
  // entries in it, found out without making one. Returns 0; 3 when it is missing or no
  // directory; 5 when new entries are refused; or the error of the look.
  virtual int ProbeDirectoryForWriting(std::string_view path) = 0;
  // The current directory (ends in the separator only at the root).
  virtual ShortString CurrentDirectory() = 0;
  // `path` made absolute against the current directory, with "." and ".." resolved.
  virtual ShortString FullPath(std::string_view path) = 0;
};

// Today's date as the system clock gives it.
struct SystemDate {
  int day = 1;      // 1..31
  int month = 1;    // 1..12
  int year = 2000;  // four digits
  int weekday = 0;  // 0 = Sunday
};

// The local date and time of day as the system clock gives it.
struct SystemTime {
  SystemDate date;
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59 (60 in a leap second)
};

class Clock {
 public:
  virtual ~Clock() = default;
  // A monotonic millisecond counter.
  virtual uint32_t Milliseconds() = 0;
  virtual SystemDate Today() = 0;
  virtual SystemTime Now() = 0;
  // Blocks for about `ms` milliseconds: a short pause with nothing to watch (no keys, no
  // display), such as the wait before trying a refused file operation again.
  virtual void Sleep(uint32_t ms) = 0;
};

// The console window's device: on POSIX the terminal, on Windows the console window.
// Text is Windows-1252; the side converts it for its device. Columns and rows count from 1.
// The programs' view of the screen buffer (wrapping, cursor position) is kept by console/,
// which drives this interface.
class Terminal {
 public:
  virtual ~Terminal() = default;

  // Whether standard output is a real terminal (cursor and title operations have an effect).
  virtual bool IsInteractive() = 0;
  // Whether keys come from a person at a terminal. Keys from a pipe or file are a script's
  // deliberate answers, never stray type-ahead, so they are not discarded.
  virtual bool InputIsInteractive() = 0;

  // Every byte of `text` is one cell: a byte below 32 or 127 comes from data and shows as the
  // console font's picture (ConsoleCodePoint), never acting as a control. Console never passes
  // more than the rest of the current row.
  virtual void Write(std::string_view text) = 0;
  virtual void NewLine() = 0;
  // The model wrapped at the end of a row; shown as a line end where the device does not
  // wrap by itself. Redirected output (a pipe, a file) gets whole lines: nothing for it.
  virtual void Wrap() = 0;
  // Column 1 of the current line.
  virtual void CarriageReturn() = 0;
  virtual void MoveCursor(int column, int row) = 0;
  virtual void ClearToEndOfLine() = 0;
  virtual void ClearScreen() = 0;

  virtual void SetTitle(std::string_view title) = 0;
  virtual void SetBufferSize(int columns, int rows) = 0;
  // Window placement. Output written while the window is out of sight (origin far off the
  // screen) is held back until ShowCentred(); output never shown is dropped by Close().
  virtual void SetOrigin(int x, int y) = 0;
  virtual void SetPixelSize(int width, int height) = 0;
  // Centres the window on the desktop, shows it, gives it the focus, hides the scroll bars.
  virtual void ShowCentred() = 0;
  // On: Ctrl+C / Ctrl+Break end the process with 255. Off: Ctrl+C is an ordinary key.
  virtual void SetBreakCheck(bool on) = 0;
  // Closes the window (the program then ends).
  virtual void Close() = 0;

  // Waits at most `timeout_ms` for a key and returns it (0..255), kNoKey when none came in
  // that time, kInputEnded when no key will ever come. The wait blocks; it never spins. When
  // no key comes it blocks for the whole timeout, also once the input has ended (Console waits
  // out its times by this alone); only the wait that finds the end may report it at once.
  // kInputGone: the terminal that gives the keys went away or failed (a hang-up, an error of
  // the console input): no key will come and nobody sees the window, so the run ends (at
  // once, from every wait that finds it).
  static constexpr int kNoKey = -1;
  static constexpr int kInputEnded = -2;
  static constexpr int kInputGone = -3;
  virtual int WaitForKey(int timeout_ms) = 0;

  // A key read begins: a person is asked for a key now (not a mere key test). A side whose
  // window nobody may see (its output redirected while its keys come from a terminal) shows
  // the prompt there.
  virtual void AwaitKey() {}
  // While a key is awaited, rows `first_row` to `last_row` of the buffer stay in view together
  // with the cursor's row (the patient whom a question confirms), whatever the size of the
  // device's window; a first row of 0 ends it.
  virtual void KeepRowsInView(int first_row, int last_row) {
    (void)first_row;
    (void)last_row;
  }
};

// What the program learns about itself and its surroundings.
class Environment {
 public:
  virtual ~Environment() = default;
  // The absolute path of the running program (argument 0 made absolute where needed).
  virtual ShortString ProgramPath(std::string_view argv0) = 0;
  // INI profile lookup in `file`: section and key compare without regard to case, the first
  // matching key of the section wins, blanks around keys and values are dropped. Returns
  // `fallback` when the file, section or key is missing; the text is cut to `buffer_size` - 1.
  virtual ShortString ProfileString(std::string_view file, std::string_view section,
                                    std::string_view key, std::string_view fallback,
                                    size_t buffer_size) = 0;
  // The same lookup in the system-wide profile (on POSIX: section "Intl" from the locale).
  virtual ShortString SystemProfileString(std::string_view section, std::string_view key,
                                          std::string_view fallback, size_t buffer_size) = 0;
  // The name of this computer in Windows-1252 (empty when the system gives none).
  virtual ShortString ComputerName() = 0;
  // The environment variable `name` in Windows-1252, as the system compares names (on
  // Windows without regard to case). Returns whether it is set; `*value` is set only then.
  virtual bool Variable(std::string_view name, ShortString* value) = 0;
};

// Everything a program run gets from the operating system.
struct Platform {
  FileSystem& fs;
  Terminal& terminal;
  Clock& clock;
  Environment& env;
};

#endif  // PLATFORM_PLATFORM_H_
