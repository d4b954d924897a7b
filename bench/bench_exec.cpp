// Runs one command once and reports what it cost: wall time, CPU time and peak resident memory
// (from the kernel's accounting of the finished child), and optionally how long it took to
// react to a file that arrives while it runs. bench/run calls it once per measured run, so
// that runs of different commands can alternate.
//
//   bench_exec [options] -- COMMAND [ARG...]
//     --cwd DIR          run in DIR
//     --stdin PATH       standard input from PATH (default /dev/null)
//     --stdin-idle       standard input is a pipe that stays open and never carries a byte
//     --stdout PATH      standard output to PATH (default /dev/null)
//     --kill-after MS    end the command with SIGKILL after MS milliseconds
//     --sync PATH        after the command, flush PATH (a file or a directory, relative to
//                        --cwd) to the disk, inside the measured wall time; may be repeated.
//                        Makes a plain tool as durable as a run that flushes its own output.
//     --arrive SRC DEST  after --after MS milliseconds, rename SRC to DEST (one atomic step,
//                        so the file appears whole), then watch --watch PATH until its bytes
//                        equal those of --expect PATH (at most --timeout MS, default 10000)
//
// Prints one line of key=value pairs:
//   wall_us cpu_us user_us sys_us maxrss_kib status [sched_cpu_us] [react_us exit_us]
// status is the exit code, or "sig" and the signal number. With --kill-after, sched_cpu_us is
// the command's time on a processor as the scheduler counts it, read just before the kill. react_us
// is the time from the arrival to the moment the watched file was complete (-1 when it never was),
// exit_us the time from the arrival to the command's exit.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

int64_t NowUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000000 + ts.tv_nsec / 1000;
}

void SleepUntilUs(int64_t deadline_us) {
  timespec ts;
  ts.tv_sec = deadline_us / 1000000;
  ts.tv_nsec = (deadline_us % 1000000) * 1000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

int64_t Us(const timeval& tv) { return int64_t{tv.tv_sec} * 1000000 + tv.tv_usec; }

bool ReadAll(const std::string& path, std::string* out) {
  out->clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) out->append(buffer, static_cast<size_t>(n));
  close(fd);
  return n == 0;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_exec: %s: %s\n", what, std::strerror(errno));
  std::exit(2);
}

[[noreturn]] void Usage() {
  std::fputs(
      "usage: bench_exec [--cwd DIR] [--stdin PATH | --stdin-idle] [--stdout PATH]\n"
      "                  [--kill-after MS] [--sync PATH]... [--arrive SRC DEST --after MS\n"
      "                  --watch PATH --expect PATH [--timeout MS]] -- COMMAND [ARG...]\n",
      stderr);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::string cwd, stdin_path = "/dev/null", stdout_path = "/dev/null";
  bool stdin_idle = false;
  long kill_after_ms = -1;
  std::string arrive_src, arrive_dest, watch_path, expect_path;
  long after_ms = 0, timeout_ms = 10000;
  std::vector<std::string> sync_paths;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (a == "--") {
      ++i;
      break;
    } else if (a == "--cwd") {
      cwd = next();
    } else if (a == "--stdin") {
      stdin_path = next();
    } else if (a == "--stdin-idle") {
      stdin_idle = true;
    } else if (a == "--stdout") {
      stdout_path = next();
    } else if (a == "--sync") {
      sync_paths.push_back(next());
    } else if (a == "--kill-after") {
      kill_after_ms = std::atol(next().c_str());
    } else if (a == "--arrive") {
      arrive_src = next();
      arrive_dest = next();
    } else if (a == "--after") {
      after_ms = std::atol(next().c_str());
    } else if (a == "--watch") {
      watch_path = next();
    } else if (a == "--expect") {
      expect_path = next();
    } else if (a == "--timeout") {
      timeout_ms = std::atol(next().c_str());
    } else {
      Usage();
    }
  }
  if (i >= argc) Usage();
  const bool arrival = !arrive_src.empty();
  std::string expected;
  if (arrival && (watch_path.empty() || !ReadAll(expect_path, &expected))) Usage();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  int idle_pipe[2] = {-1, -1};
  if (stdin_idle) {
    if (pipe2(idle_pipe, O_CLOEXEC) != 0) Fail("pipe");
    posix_spawn_file_actions_adddup2(&actions, idle_pipe[0], 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);

  const int64_t start = NowUs();
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[i], &actions, nullptr, argv + i, environ);
  if (rc != 0) {
    errno = rc;
    Fail(argv[i]);
  }
  if (stdin_idle) close(idle_pipe[0]);  // the write end stays open until the end

  int64_t arrived = 0, reacted = -1;
  long long sched_ns = -1;
  if (arrival) {
    SleepUntilUs(start + after_ms * 1000);
    if (rename(arrive_src.c_str(), arrive_dest.c_str()) != 0) Fail("rename");
    arrived = NowUs();
    std::string content;
    while (NowUs() - arrived < timeout_ms * 1000) {
      if (ReadAll(watch_path, &content) && content == expected) {
        reacted = NowUs();
        break;
      }
      siginfo_t info{};
      if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
        break;  // ended without it
      SleepUntilUs(NowUs() + 250);
    }
    if (reacted < 0 && ReadAll(watch_path, &content) && content == expected) reacted = NowUs();
    if (reacted < 0) kill(pid, SIGKILL);
  } else if (kill_after_ms >= 0) {
    SleepUntilUs(start + kill_after_ms * 1000);
    // The scheduler's own count of time on a processor, in nanoseconds: exact, where the
    // rusage times of a kernel with tick-based accounting are samples of whole ticks.
    std::string schedstat;
    if (ReadAll("/proc/" + std::to_string(pid) + "/schedstat", &schedstat)) {
      sched_ns = std::atoll(schedstat.c_str());
    }
    kill(pid, SIGKILL);
  }

  int status = 0;
  rusage usage;
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) Fail("wait4");
  }
  for (const std::string& path : sync_paths) {
    std::string full = path[0] == '/' || cwd.empty() ? path : cwd + "/" + path;
    int fd = open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) Fail(full.c_str());
    close(fd);
  }
  const int64_t end = NowUs();
  if (stdin_idle) close(idle_pipe[1]);

  std::string status_text = WIFEXITED(status) ? std::to_string(WEXITSTATUS(status))
                                              : "sig" + std::to_string(WTERMSIG(status));
  std::printf("wall_us=%lld cpu_us=%lld user_us=%lld sys_us=%lld maxrss_kib=%ld status=%s",
              static_cast<long long>(end - start),
              static_cast<long long>(Us(usage.ru_utime) + Us(usage.ru_stime)),
              static_cast<long long>(Us(usage.ru_utime)),
              static_cast<long long>(Us(usage.ru_stime)), usage.ru_maxrss, status_text.c_str());
  if (sched_ns >= 0) std::printf(" sched_cpu_us=%lld", sched_ns / 1000);
  if (arrival) {
    std::printf(" react_us=%lld exit_us=%lld",
                static_cast<long long>(reacted < 0 ? -1 : reacted - arrived),
                static_cast<long long>(end - arrived));
  }
  std::printf("\n");
  return 0;
}
