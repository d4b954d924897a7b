#include "window_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e_support.h"

namespace window_test {
namespace {

// The display and prefix of this test process.
struct Desk {
  pid_t xvfb = -1;
  bool wine_started = false;
};
Desk desk;

// Five minutes at most: the first start of wine makes its prefix.
int Run(const std::string& command) {
  int status = Shell(command + " </dev/null >/dev/null 2>&1", 300);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A path of this machine on wine's drive Z:.
std::string WinePath(const std::string& path) {
  std::string result = "Z:";
  for (char c : path) result += c == '/' ? '\\' : c;
  return result;
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Starts Xvfb on a display that it finds free itself (-displayfd) and returns ":N".
std::string StartXvfb() {
  int fds[2];
  if (!Pipe(fds)) return "";
  // Xvfb writes its display number into the write end: that end it inherits.
  fcntl(fds[1], F_SETFD, 0);
  std::string fd = std::to_string(fds[1]);
  pid_t pid =
      Spawn({"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, ".");
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return "";
  }
  desk.xvfb = pid;
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready = {fds[0], POLLIN, 0};
    if (poll(&ready, 1, 200) <= 0) continue;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  return number.empty() ? "" : ":" + number;
}

// The prefix is made once for the build tree, with wine's own desktop for title bars.
bool PreparePrefix() {
  std::string done = std::string(WINDOW_PREFIX) + "/desktop-ready";
  int lock = open((std::string(WINDOW_PREFIX) + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
  if (lock < 0) return false;
  flock(lock, LOCK_EX);
  bool ok = Exists(done);
  if (!ok) {
    ok = Run("wineboot --init") == 0 &&
         Run("wine reg add 'HKCU\\Software\\Wine\\Explorer' /v Desktop /d Default /f") == 0 &&
         Run("wine reg add 'HKCU\\Software\\Wine\\Explorer\\Desktops' /v Default /d 1280x1024 "
             "/f") == 0;
    Run("wineserver -k");
    Run("wineserver -w");
    if (ok) std::ofstream(done) << "1\n";
  }
  close(lock);
  return ok;
}

// Field `number` (from 1) of a /proc/PID/stat line, or -1.
long StatField(const std::string& stat, int number) {
  size_t at = stat.rfind(')');
  if (at == std::string::npos || at + 2 > stat.size()) return -1;
  std::istringstream fields(stat.substr(at + 2));
  std::string field;
  // The fields after the name start with the 3rd.
  for (int n = 3; fields >> field; ++n) {
    if (n == number) return std::atol(field.c_str());
  }
  return -1;
}

int Number(const std::string& text, size_t* at) {
  size_t end = *at;
  if (end < text.size() && text[end] == '-') ++end;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  int value = std::atoi(text.substr(*at, end - *at).c_str());
  *at = end + 1;  // past the separator
  return value;
}

Look Parse(const std::string& report) {
  Look look;
  look.raw = report;
  std::istringstream lines(report);
  std::string line;
  bool text = false;
  while (std::getline(lines, line)) {
    if (text) {
      look.rows_text.push_back(line);
      continue;
    }
    size_t at = line.find('=') + 1;
    if (line.rfind("title=", 0) == 0) {
      look.title = line.substr(6);
    } else if (line.rfind("buffer=", 0) == 0) {
      look.columns = Number(line, &at);
      look.rows = Number(line, &at);
    } else if (line.rfind("view=", 0) == 0) {
      look.view_left = Number(line, &at);
      look.view_top = Number(line, &at);
      look.view_right = Number(line, &at);
      look.view_bottom = Number(line, &at);
    } else if (line.rfind("rect=", 0) == 0) {
      look.left = Number(line, &at);
      look.top = Number(line, &at);
      look.right = Number(line, &at);
      look.bottom = Number(line, &at);
    } else if (line.rfind("desktop=", 0) == 0) {
      Number(line, &at);
      Number(line, &at);
      look.desktop_right = Number(line, &at);
      look.desktop_bottom = Number(line, &at);
    } else if (line.rfind("vscroll=", 0) == 0) {
      look.vscroll = line == "vscroll=1";
    } else if (line.rfind("hscroll=", 0) == 0) {
      look.hscroll = line == "hscroll=1";
    } else if (line.rfind("visible=", 0) == 0) {
      look.visible = line == "visible=1";
    } else if (line == "text:") {
      text = true;
      look.ok = true;
    }
  }
  return look;
}

// The line of /proc/PID/stat of the newest process running the Windows program `exe_name`
// in this test's wine prefix (other runs may use other prefixes at the same time), or "".
std::string ProcessStat(const std::string& exe_name) {
  const std::string suffix = "\\" + exe_name;
  const std::string prefix_entry = std::string("WINEPREFIX=") + WINDOW_PREFIX;
  std::string newest;
  long newest_start = -1;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return "";
  while (dirent* entry = readdir(proc)) {
    std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // The command line starts with the program's Windows path.
    std::ifstream cmdline_file("/proc/" + pid + "/cmdline");
    std::string program;
    std::getline(cmdline_file, program, '\0');
    size_t blank = program.find(' ');
    if (blank != std::string::npos) program.resize(blank);
    if (program.size() < 3 || program[1] != ':' || program.size() < suffix.size() ||
        program.compare(program.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    std::ifstream environ_file("/proc/" + pid + "/environ");
    bool ours = false;
    for (std::string variable; std::getline(environ_file, variable, '\0');) {
      if (variable == prefix_entry) ours = true;
    }
    if (!ours) continue;
    std::ifstream stat_file("/proc/" + pid + "/stat");
    std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
    long start = StatField(stat, 22);
    if (start > newest_start) {
      newest_start = start;
      newest = stat;
    }
  }
  closedir(proc);
  return newest;
}

// How long the process running `exe_name` has existed, in milliseconds; -1 when none runs.
long ProcessAgeMilliseconds(const std::string& exe_name) {
  long start = StatField(ProcessStat(exe_name), 22);  // clock ticks after boot
  std::ifstream uptime_file("/proc/uptime");
  double uptime = 0;
  if (start < 0 || !(uptime_file >> uptime)) return -1;
  return static_cast<long>(uptime * 1000) - start * 1000 / sysconf(_SC_CLK_TCK);
}

}  // namespace

std::string Look::Text() const {
  std::string text;
  for (const std::string& row : rows_text) text += row + "\n";
  return text;
}

bool Look::Centred(int slack) const {
  int dx = (left + right) / 2 - desktop_right / 2;
  int dy = (top + bottom) / 2 - desktop_bottom / 2;
  return visible && left >= 0 && top >= 0 && std::abs(dx) <= slack && std::abs(dy) <= slack;
}

bool Look::OutOfSight() const {
  return !visible || right <= 0 || bottom <= 0 || left >= desktop_right || top >= desktop_bottom;
}

std::string Start() {
  for (const char* tool : {"Xvfb", "wine", "wineserver", "xdotool", "import"}) {
    if (!Have(tool)) return std::string(tool) + " is not installed";
  }
  std::string display = StartXvfb();
  if (display.empty()) return "Xvfb did not start";
  setenv("DISPLAY", display.c_str(), 1);
  setenv("WINEPREFIX", WINDOW_PREFIX, 1);
  setenv("WINEDEBUG", "-all", 1);
  // No .NET and no HTML engine: a new prefix would offer to download them.
  setenv("WINEDLLOVERRIDES", "mscoree=;mshtml=", 1);
  if (!PreparePrefix()) return "the wine prefix " WINDOW_PREFIX " cannot be made";
  desk.wine_started = true;
  mkdir(SHOTS_DIR, 0755);
  return "";
}

void Stop() {
  if (desk.wine_started) {
    Run("wineserver -k");
    desk.wine_started = false;
  }
  if (desk.xvfb > 0) {
    kill(desk.xvfb, SIGTERM);
    int status = 0;
    WaitWithDeadline(desk.xvfb, 10, &status);
    desk.xvfb = -1;
  }
}

WindowRun::WindowRun(const std::string& program, const std::vector<std::string>& args,
                     const std::string& directory) {
  std::vector<std::string> words = {"wine", "start", "/wait", WinePath(program)};
  words.insert(words.end(), args.begin(), args.end());
  pid_ = Spawn(words, directory);
}

WindowRun::~WindowRun() {
  if (pid_ > 0 && !Ended()) {
    // The wine server of the test process ends the program with everything else in Stop().
    KillGroup(pid_);
    int status = 0;
    WaitWithDeadline(pid_, 10, &status);
  }
}

bool WindowRun::Ended() {
  if (ended_ || pid_ <= 0) return ended_;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    ended_ = true;
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return ended_;
}

bool WindowRun::WaitForEnd(int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!Ended()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

Look LookAt(const std::string& exe_name) {
  return Parse(Output("wine " + Quoted(WINDOW_PEEK_EXE) + " look " + Quoted(exe_name)));
}

Look WaitForLook(const std::string& exe_name, const std::function<bool(const Look&)>& condition,
                 int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // A program decides at its start whether its console is its alone (only then does it set
  // the buffer and hide and move the window); window_peek attached to it then would make two.
  // So the tool attaches only once the process has run for a while: under wine a new process
  // can take more than a second before its own code runs, while the desktop comes up.
  const long settle_ms = 3000;
  for (;;) {
    long age = ProcessAgeMilliseconds(exe_name);
    if (age >= settle_ms) break;
    if (std::chrono::steady_clock::now() >= deadline) return Look();
    std::this_thread::sleep_for(std::chrono::milliseconds(age < 0 ? 100 : settle_ms - age));
  }
  Look look;
  for (;;) {
    look = LookAt(exe_name);
    if (look.ok && condition(look)) return look;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  look.ok = false;
  return look;
}

bool CloseWindow(const std::string& title) {
  return Run("wine " + Quoted(WINDOW_PEEK_EXE) + " close " + Quoted(title)) == 0;
}

void Keys(const std::string& xdotool_words) { Run("xdotool " + xdotool_words); }

void Screenshot(const std::string& name) {
  Run("import -window root " + Quoted(std::string(SHOTS_DIR) + "/" + name + ".png"));
}

long CpuMilliseconds(const std::string& exe_name) {
  std::string stat = ProcessStat(exe_name);
  long user = StatField(stat, 14);
  long system = StatField(stat, 15);
  if (user < 0 || system < 0) return -1;
  return (user + system) * 1000 / sysconf(_SC_CLK_TCK);
}

int CloseProbeExitCode() {
  char directory[] = "/tmp/close-probe-XXXXXX";
  if (mkdtemp(directory) == nullptr) return -1;
  int code = -1;
  {
    WindowRun probe(CLOSE_PROBE_EXE, {}, directory);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Close it as soon as its window is there.
    while (!CloseWindow("close probe") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (probe.WaitForEnd(30)) code = probe.exit_code();
  }
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  return code;
}

}  // namespace window_test
