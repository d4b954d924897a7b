/*
 * Starts programs in process groups of their own, collects their output within a deadline, and
 * supplies the scratch directories, names and texts that tests compare against. RunProgram,
 * Output, Shell, SpawnToLog and OrphanGuard start their process through Spawn; all but SpawnToLog,
 * which hands the process id to its caller, also reap it through WaitWithDeadline. Killing works
 * on the whole group, so it depends on Spawn having made the child its leader. Emulator decides
 * between native and Windows programs: ProgramCommand puts its words before the binary, and
 * ProgramSidePath and ProgramSideComputerName translate names only when it gives any.
 */
#include "e2e_support.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// Handed to posix_spawnp, so a started program sees this process's environment as it stands at
// that moment, earlier setenv calls included.
extern char** environ;

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "xdt-e2e-XXXXXX").string();
  // mkdtemp overwrites the six X in place, so it needs a writable buffer, and `path_` can be set
  // only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The variable's presence counts, not its value: KEEP_SCRATCH=0 keeps the directory too.
  if (std::getenv("KEEP_SCRATCH") != nullptr) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& content) const {
  fs::path target = fs::path(path_) / name;
  fs::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // One check covers opening and writing, because a stream that failed to open stays failed
  // through write().
  if (!out) throw std::runtime_error("cannot write " + target.string());
}

std::string ScratchDir::Read(const std::string& name) const { return ReadBytes(*this / name); }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream content;
  // For an empty file this sets failbit on `content`, but str() still gives "", so callers cannot
  // tell an empty file from an unreadable one.
  content << in.rdbuf();
  return content.str();
}

bool ScratchDir::Exists(const std::string& name) const {
  std::error_code ignored;
  // symlink_status looks at the link itself, so a dangling symbolic link counts as existing.
  return fs::exists(fs::symlink_status(fs::path(path_) / name, ignored));
}

std::vector<std::string> ScratchDir::List(const std::string& subdir) const {
  std::vector<std::string> names;
  std::error_code ignored;
  // When the directory cannot be opened, the iterator starts at its end: a missing `subdir` gives
  // an empty list, just as an empty one does.
  for (const auto& entry : fs::directory_iterator(fs::path(path_) / subdir, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

pid_t Spawn(const std::vector<std::string>& command, const std::string& directory,
            Streams streams) {
  if (command.empty()) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int targets[3] = {0, 1, 2};
  const int sources[3] = {streams.in, streams.out, streams.err};
  // The child performs these actions in the order they are added. dup2 leaves the copy without
  // close-on-exec, so 0, 1 and 2 survive the exec while the pipe ends they came from are closed by
  // it.
  for (int i = 0; i < 3; ++i) {
    if (sources[i] >= 0) {
      posix_spawn_file_actions_adddup2(&actions, sources[i], targets[i]);
    } else {
      posix_spawn_file_actions_addopen(&actions, targets[i], "/dev/null",
                                       i == 0 ? O_RDONLY : O_WRONLY, 0);
    }
  }
  // Only the child changes directory, and it does so before the exec: a relative program name
  // holding a "/" is therefore resolved from `directory`.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group numbered as the child's own pid. It is set before the program runs,
  // so KillGroup can address it as soon as Spawn returns.
  posix_spawnattr_setpgroup(&attributes, 0);
  // argv needs writable strings, hence the copy. `words` must not change once its pointers are
  // taken, and must live until the spawn call returns.
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // The error number is the return value, not errno; `pid` has a meaning only when it is 0.
  int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

void KillGroup(pid_t pid) {
  // The guard matters because kill(0, ...) would hit this process's own group, and Spawn's failure
  // value -1 would turn into process 1.
  if (pid > 0) kill(-pid, SIGKILL);
}

bool WaitWithDeadline(pid_t pid, int timeout_seconds, int* status) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  for (;;) {
    pid_t done = waitpid(pid, status, WNOHANG);
    // Any failure but EINTR also counts as ended, for example when there is no such child.
    // `*status` then keeps what the caller put there, so callers initialise it.
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    // The deadline is tested after waitpid, so a timeout of 0 still collects a child that has
    // already ended. RunProgram and Output count on this when their time is used up.
    if (std::chrono::steady_clock::now() >= deadline) break;
    // With no descriptors, poll is just a sleep of 10 ms.
    poll(nullptr, 0, 10);
  }
  KillGroup(pid);
  // After SIGKILL the wait may block: it reaps the child, and `*status` then tells how it ended.
  while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
  return false;
}

pid_t SpawnToLog(const std::vector<std::string>& command, const std::string& directory,
                 const std::string& log) {
  // `log` is resolved from this process's directory, not from `directory`.
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return -1;
  pid_t pid = Spawn(command, directory, {-1, out, out});
  // The child has its own copies as descriptors 1 and 2, so closing this one does not disturb its
  // output.
  close(out);
  return pid;
}

bool Pipe(int fds[2]) { return pipe2(fds, O_CLOEXEC) == 0; }

RunResult RunProgram(const std::string& binary, const std::vector<std::string>& args,
                     const std::string& directory, const std::string& input, int timeout_seconds) {
  int in_pipe[2], out_pipe[2];
  if (!Pipe(in_pipe) || !Pipe(out_pipe)) throw std::runtime_error("pipe failed");
  pid_t child =
      Spawn(ProgramCommand(binary, args), directory, {in_pipe[0], out_pipe[1], out_pipe[1]});
  if (child < 0) {
    // As a shell reports a program it cannot start.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) close(fd);
    RunResult failed;
    failed.exit_code = 127;
    return failed;
  }
  // Both child ends must be closed here. An open write end would keep the output from ever
  // reaching its end, and an open read end would hide from write() that the child has stopped
  // reading.
  close(in_pipe[0]);
  close(out_pipe[1]);

  // Feed the input while reading the output, so neither side blocks the other.
  signal(SIGPIPE, SIG_IGN);
  size_t fed = 0;
  int in_fd = in_pipe[1];
  if (input.empty()) {
    close(in_fd);
    in_fd = -1;
  } else {
    // Non-blocking, so that an input larger than the pipe holds is written in parts instead of
    // stalling the loop while the child waits for its output to be read.
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  char buffer[4096];
  bool output_open = true;
  while (output_open) {
    pollfd fds[2];
    int count = 0;
    fds[count++] = {out_pipe[0], POLLIN, 0};
    if (in_fd >= 0) fds[count++] = {in_fd, POLLOUT, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      result.timed_out = true;
      KillGroup(child);
      break;
    }
    // The wait is cut to 100 ms so that the deadline is looked at again. `revents` starts at 0, so
    // after a timeout or an interruption neither branch below runs.
    poll(fds, count, static_cast<int>(left < 100 ? left : 100));
    // POLLHUP can come while data is still buffered; reading goes on until read() gives 0, so the
    // tail of the output is kept.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = read(out_pipe[0], buffer, sizeof buffer);
      if (n > 0) {
        result.output.append(buffer, static_cast<size_t>(n));
      } else {
        output_open = false;
      }
    }
    if (in_fd >= 0 && count > 1 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in_fd, input.data() + fed, input.size() - fed);
      if (n > 0) fed += static_cast<size_t>(n);
      // With SIGPIPE ignored, a child that closed its input shows up as n < 0. The rest of the
      // input is dropped, which is no failure of the run.
      if (n < 0 || fed == input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  // Input still unsent when the output ends is given up. Closing the pipe lets a child that is
  // still reading see the end of its input instead of waiting until the deadline.
  if (in_fd >= 0) close(in_fd);
  close(out_pipe[0]);
  // The output may end before the program does (it closed it, or left it to a child).
  int status = 0;
  auto left =
      std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now())
          .count();
  // Whole seconds, rounded down: 2.9 s left waits 2. After a kill in the loop this passes 0 and
  // mainly reaps; it may then return true, so `timed_out` is only ever set here, not cleared.
  if (!WaitWithDeadline(child, left > 0 ? static_cast<int>(left) : 0, &status)) {
    result.timed_out = true;
  }
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // A run killed at its deadline thus gives 128 + 9 = 137 together with `timed_out`.
    result.exit_code = 128 + WTERMSIG(status);
  }
  return result;
}

std::vector<std::string> Emulator() {
  std::istringstream words(E2E_EMULATOR);
  std::vector<std::string> emulator;
  // Splits at white space without any quoting, so an emulator path containing a blank would become
  // two words.
  for (std::string word; words >> word;) emulator.push_back(word);
  return emulator;
}

bool WindowsPrograms() { return !Emulator().empty(); }

std::vector<std::string> ProgramCommand(const std::string& binary,
                                        const std::vector<std::string>& args) {
  std::vector<std::string> command = Emulator();
  command.push_back(binary);
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

std::string ProgramSidePath(const std::string& path) {
  if (!WindowsPrograms()) return path;
  std::string windows = path;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  // Only absolute paths get the drive: "out/x" becomes "out\x".
  return windows.empty() || windows[0] != '\\' ? windows : "Z:" + windows;
}

std::string ProgramSideComputerName() {
  char buffer[256] = {};
  // One byte less than the zeroed buffer, so the name stays terminated even if it was cut.
  if (gethostname(buffer, sizeof buffer - 1) != 0) return "";
  std::string name(buffer);
  if (!WindowsPrograms()) return name;
  // For example "build-machine-01.lan" loses ".lan", then its 16th character, and ends as
  // "BUILD-MACHINE-0". Without a point, find() gives npos and the whole name is kept.
  name = name.substr(0, name.find('.')).substr(0, 15);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string CaseFile(const std::string& relative) {
  std::string path = std::string(E2E_CASES_DIR) + "/" + relative;
  // ReadBytes would return "" for a missing file, and a test would go on with empty data; this
  // stops it instead.
  if (!fs::is_regular_file(path)) throw std::runtime_error("cannot read " + path);
  return ReadBytes(path);
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string Output(const std::string& command, int timeout_seconds) {
  std::string text;
  int fds[2];
  if (!Pipe(fds)) return text;
  // Standard error stays this process's own, so messages of the command appear in the test's log
  // and not in the returned text.
  pid_t child = Spawn({"/bin/sh", "-c", command}, ".", {-1, fds[1], 2});
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    return text;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      KillGroup(child);
      break;
    }
    pollfd ready = {fds[0], POLLIN, 0};
    // Neither a timeout nor an interruption ends the loop; the deadline test above does.
    if (poll(&ready, 1, static_cast<int>(left < 100 ? left : 100)) <= 0) continue;
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    // The end comes only when every holder of the write end has closed it, background processes of
    // the command included.
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  auto left =
      std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now())
          .count();
  int status = 0;
  // The status is dropped: a command that fails still gives what it printed, and one that never
  // started gives "".
  WaitWithDeadline(child, left > 0 ? static_cast<int>(left) : 0, &status);
  return text;
}

int Shell(const std::string& command, int timeout_seconds) {
  pid_t child = Spawn({"/bin/sh", "-c", command}, ".", {-1, 1, 2});
  if (child < 0) return -1;
  int status = 0;
  if (!WaitWithDeadline(child, timeout_seconds, &status)) return -1;
  return status;
}

OrphanGuard::OrphanGuard(const std::string& cleanup, int deadline_seconds) {
  // Polls this process once a second; `kill -0` fails once it is gone.
  const std::string watch = "i=0; while kill -0 " + std::to_string(getpid()) +
                            " 2>/dev/null && [ $i -lt " + std::to_string(deadline_seconds) +
                            " ]; do sleep 1; i=$((i+1)); done; " + cleanup;
  // Runs in "/", so `cleanup` needs absolute paths. The default streams are all /dev/null, so the
  // watcher holds none of this process's pipes open, and its own group keeps it alive when the
  // test's group is killed.
  watcher_ = Spawn({"/bin/sh", "-c", watch}, "/");
}

OrphanGuard::~OrphanGuard() {
  if (watcher_ <= 0) return;
  // The shell dies while still watching, so an ordinary end skips `cleanup` unless the deadline
  // had already passed; the guard's owner has to clean up itself.
  KillGroup(watcher_);
  int status = 0;
  WaitWithDeadline(watcher_, 5, &status);
}

std::vector<std::string> AsOrdinaryUser(const std::vector<std::string>& command,
                                        const std::string& tree) {
  if (geteuid() != 0) return command;
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr || !Have("setpriv")) return {};
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(tree, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // lchown changes a symbolic link itself, not its target, and the iterator does not follow
    // linked directories, so nothing outside `tree` changes owner.
    if (lchown(it->path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return {};
  }
  // The iterator gives only what lies below `tree`, so `tree` itself is handed over here.
  if (error || lchown(tree.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return {};
  std::vector<std::string> user = {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                   "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups",
                                   "--"};
  user.insert(user.end(), command.begin(), command.end());
  return user;
}

bool Have(const std::string& program) {
  return std::system(("command -v " + program + " </dev/null >/dev/null 2>&1").c_str()) == 0;
}

std::string Utf8(const std::string& cp1252) {
  // The upper half of Windows-1252 as Unicode code points; the five unassigned bytes (0)
  // keep their own value, as Windows converts them.
  static const unsigned short kHigh[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  for (unsigned char c : cp1252) {
    unsigned code = c;
    // Only 0x80 to 0x9F need the table; from 0xA0 on, the byte equals its code point. So 0x80
    // becomes U+20AC and then E2 82 AC, while 0xDF stays U+00DF and becomes C3 9F.
    if (c >= 0x80 && c < 0xA0) code = kHigh[c - 0x80] ? kHigh[c - 0x80] : c;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

namespace {

// The wine prefix the emulator runs in: the word after cmake/wine-run.sh, else WINEPREFIX,
// else wine's default.
std::string WinePrefix() {
  std::vector<std::string> emulator = Emulator();
  if (emulator.size() >= 2 && emulator[0].find("wine-run.sh") != std::string::npos) {
    return emulator[1];
  }
  if (const char* prefix = getenv("WINEPREFIX")) return prefix;
  const char* home = getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.wine";
}

}  // namespace

WineShare::WineShare(const std::string& directory) {
  namespace fs = std::filesystem;
  std::string prefix = WinePrefix();
  // Wine makes its prefix with the first program run in it.
  if (!fs::is_directory(prefix + "/dosdevices")) {
    // Only the side effect of making the prefix counts; if it failed, the links below fail too and
    // ok() stays false.
    RunProgram(ERGEXP_BINARY, {}, directory, "", 120);
  }
  std::error_code error;
  std::string name = fs::path(directory).filename().string();
  fs::create_directories(prefix + "/dosdevices/unc/localhost", error);
  std::string unc_link = prefix + "/dosdevices/unc/localhost/" + name;
  // Overwrites `error`, so a failed create_directories shows up here. An existing link of this
  // name is an error as well: it is left alone, and the destructor will not remove what this
  // object did not make.
  fs::create_directory_symlink(directory, unc_link, error);
  if (error) return;
  unc_link_ = unc_link;
  unc_ = "\\\\localhost\\" + name + "\\";
  // A letter nobody uses yet; "z:" and "c:" are wine's own.
  for (char letter = 'y'; letter >= 'd'; --letter) {
    std::string drive_link = prefix + "/dosdevices/" + letter + ":";
    // Creating the link is both the test and the claim: it fails when the letter is taken, so two
    // processes cannot get the same one. If every letter from y down to d fails, `drive_link_`
    // stays empty and ok() is false.
    fs::create_directory_symlink(directory, drive_link, error);
    if (error) continue;
    drive_link_ = drive_link;
    drive_ = std::string(1, static_cast<char>(letter - 'a' + 'A')) + ":\\";
    break;
  }
}

WineShare::~WineShare() {
  std::error_code ignored;
  // remove() deletes the link, not the directory it points to. Each link is handled by itself,
  // since the share may exist without a drive letter.
  if (!unc_link_.empty()) std::filesystem::remove(unc_link_, ignored);
  if (!drive_link_.empty()) std::filesystem::remove(drive_link_, ignored);
}
