// Running the real binaries in scratch directories.
#ifndef TESTS_E2E_E2E_SUPPORT_H_
#define TESTS_E2E_E2E_SUPPORT_H_

#include <sys/types.h>

#include <string>
#include <vector>

// A fresh, empty directory under the system's temp directory, removed with its contents when
// the object goes away (kept when the environment variable KEEP_SCRATCH is set).
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // `path()` + "/" + `name`.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes `content` byte for byte to `name` (relative to the directory), creating parents.
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names of the directory's entries (not recursive), sorted.
  std::vector<std::string> List(const std::string& subdir = "") const;

 private:
  std::string path_;
};

struct RunResult {
  int exit_code = -1;  // the exit status, or 128 + signal number
  std::string output;  // standard output and standard error together
  bool timed_out = false;
};

// The standard streams of a started program: descriptors of this process, -1 for /dev/null.
struct Streams {
  int in = -1;
  int out = -1;
  int err = -1;
};

// Starts `command` in `directory` with `streams` as its standard input, output and error; its
// first word is looked up on PATH unless it holds a "/". The program inherits no other
// descriptor opened with close-on-exec (as Pipe() makes them). It leads a process group of its
// own, so that KillGroup ends it with everything it started. Returns the process id, or -1
// when the program could not be started.
pid_t Spawn(const std::vector<std::string>& command, const std::string& directory,
            Streams streams = {});
// Kills (SIGKILL) the process group that the program `pid` started by Spawn leads.
void KillGroup(pid_t pid);
// Waits for the program `pid` started by Spawn to end, at most `timeout_seconds`; when they
// have passed, kills its process group and reaps it. `*status` is as waitpid gives it. Returns
// false when the deadline passed.
bool WaitWithDeadline(pid_t pid, int timeout_seconds, int* status);
// Spawn() with standard input from /dev/null and standard output and error into the file
// `log` (made afresh).
pid_t SpawnToLog(const std::vector<std::string>& command, const std::string& directory,
                 const std::string& log);
// pipe() with both ends close-on-exec; false when it failed.
bool Pipe(int fds[2]);

// Runs `binary` with `args` in `directory`, standard input fed from `input` (then closed),
// killed with its process group after `timeout_seconds`.
RunResult RunProgram(const std::string& binary, const std::vector<std::string>& args,
                     const std::string& directory, const std::string& input = "",
                     int timeout_seconds = 30);

// The programs under test may be Windows builds that run through an emulator (wine); the suite
// is then built with E2E_EMULATOR, the emulator's command line (words separated by blanks).
// Empty for native programs.
std::vector<std::string> Emulator();
// Whether the programs under test are Windows programs run through the emulator.
bool WindowsPrograms();
// The argument vector that runs `binary` with `args`: the emulator's words first, if any.
std::vector<std::string> ProgramCommand(const std::string& binary,
                                        const std::vector<std::string>& args);
// A path of this machine as the program under test names it: unchanged for native programs;
// for Windows programs under wine on its drive Z: with "\" ("/tmp/x" gives "Z:\tmp\x").
std::string ProgramSidePath(const std::string& path);

// The computer's name as the program under test tells it: the host name for native programs;
// for Windows programs under wine the NetBIOS name wine makes of it (up to its first point,
// at most 15 characters, in capitals).
std::string ProgramSideComputerName();

// For Windows programs under wine: the scratch directory `directory` reachable as the share
// "\\localhost\<name>" (wine's dosdevices/unc) and as a drive letter of its own (a mapped
// drive), for the object's life. ok() is false when the names could not be made.
class WineShare {
 public:
  explicit WineShare(const std::string& directory);
  ~WineShare();
  WineShare(const WineShare&) = delete;
  WineShare& operator=(const WineShare&) = delete;

  bool ok() const { return !unc_link_.empty() && !drive_link_.empty(); }
  // "\\localhost\<name>\" and "<letter>:\", each ending in "\".
  const std::string& unc() const { return unc_; }
  const std::string& drive() const { return drive_; }

 private:
  std::string unc_link_, drive_link_, unc_, drive_;
};

// The bytes of the file `path`; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
// The bytes of `relative`, a file under tests/e2e/ (the case folders' shared files).
std::string CaseFile(const std::string& relative);

// `text` as one word for sh, in single quotes.
std::string Quoted(const std::string& text);
// What the shell command `command` writes on standard output (standard input from /dev/null),
// killed with its process group after `timeout_seconds`.
std::string Output(const std::string& command, int timeout_seconds = 60);
// Runs the shell command `command` (standard input from /dev/null, output and error this
// process's), killed with its process group after `timeout_seconds`. Returns its status as
// waitpid gives it (0 for a success), -1 when it could not start or its time ran out.
int Shell(const std::string& command, int timeout_seconds = 60);

// Runs the shell command `cleanup` as soon as this test process is gone without having
// dismissed the guard (killed, crashed), or once `deadline_seconds` have passed; for what a
// destructor cannot clean up then, such as a tmux server, which lives on by itself. Dismissed
// when the object goes away.
class OrphanGuard {
 public:
  OrphanGuard(const std::string& cleanup, int deadline_seconds);
  ~OrphanGuard();
  OrphanGuard(const OrphanGuard&) = delete;
  OrphanGuard& operator=(const OrphanGuard&) = delete;

 private:
  pid_t watcher_ = -1;
};
// `command` as an ordinary user runs it: unchanged when this process is no root; as root,
// through setpriv as the user "nobody" (no groups beside its own), with every entry of `tree`
// handed over to that user first, so that a refused permission is really refused. Empty when
// that cannot be done (no such user, no setpriv): the caller fails then, it must not skip.
std::vector<std::string> AsOrdinaryUser(const std::vector<std::string>& command,
                                        const std::string& tree);
// Whether `program` is found on PATH.
bool Have(const std::string& program);

// Windows-1252 text as the console shows it on POSIX (UTF-8), for comparing output.
std::string Utf8(const std::string& cp1252);

#endif  // TESTS_E2E_E2E_SUPPORT_H_
