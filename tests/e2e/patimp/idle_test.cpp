// patimp waiting with waitingtime=0: about a hundred searches a second, not a busy loop. The
// processor time is the child's own (wait4), not a wall-clock timing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "e2e_support.h"

namespace {

struct IdleRun {
  double cpu_seconds = -1;
  size_t output_bytes = 0;
  int status = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

uint64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// Runs patimp in `dir` for `ms` with its output into a pipe that is read all the time.
// `keys_open`: standard input is a pipe that stays open (ESC ends the run then); otherwise it
// is /dev/null and the run is killed.
IdleRun RunIdle(const ScratchDir& dir, int ms, bool keys_open) {
  IdleRun run;
  int out[2], in[2];
  if (!Pipe(out) || !Pipe(in)) return run;
  pid_t child =
      Spawn({PATIMP_BINARY, "x.pid"}, dir.path(), {keys_open ? in[0] : -1, out[1], out[1]});
  close(out[1]);
  close(in[0]);
  if (child < 0) {
    close(out[0]);
    close(in[1]);
    return run;
  }
  const uint64_t end = NowMs() + static_cast<uint64_t>(ms);
  char buffer[65536];
  for (uint64_t now = NowMs(); now < end; now = NowMs()) {
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(end - now)) > 0) {
      ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      run.output_bytes += static_cast<size_t>(n);
    }
  }
  if (keys_open) {
    if (write(in[1], "\x1b", 1) != 1) KillGroup(child);
  } else {
    KillGroup(child);
  }
  // The rest, until the program has gone: 30 s at most, then it goes with its group.
  const uint64_t deadline = NowMs() + 30000;
  for (uint64_t now = NowMs();; now = NowMs()) {
    if (now >= deadline) {
      ADD_FAILURE() << "patimp still running 30 s after its end";
      KillGroup(child);
      break;
    }
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(deadline - now)) <= 0) continue;
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.output_bytes += static_cast<size_t>(n);
  }
  close(out[0]);
  close(in[1]);
  rusage usage{};
  if (wait4(child, &run.status, 0, &usage) == child) {
    run.cpu_seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  }
  return run;
}

TEST(PatimpIdleTest, WaitingTimeZeroDoesNotSpin) {
  // An emulator's own work would be measured with the program's.
  if (WindowsPrograms()) GTEST_SKIP() << "the programs under test run in an emulator";
  ScratchDir dir;
  // The waiting display on (the default): each pass draws it into the pipe.
  dir.Write("patimp.ini", "waitingtime=0\r\nerrorwaitingtime=0\r\n");
  dir.Write("x.pid", "");
  for (bool keys_open : {true, false}) {
    SCOPED_TRACE(keys_open ? "keys from an open pipe" : "no input (/dev/null)");
    IdleRun run = RunIdle(dir, 3000, keys_open);
    ASSERT_GE(run.cpu_seconds, 0.0);
    // At most 5 % of one processor over the 3 s, at most 100 KB of display.
    EXPECT_LE(run.cpu_seconds, 0.15);
    EXPECT_LE(run.output_bytes, 100u * 1024u);
    // And it did wait and draw: many passes, each a few lines.
    EXPECT_GE(run.output_bytes, 1000u);
    if (keys_open) {
      EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 98) << run.status;
    }
    std::printf("waitingtime=0, %s: %.3f s processor time in 3 s, %zu bytes of output\n",
                keys_open ? "open input" : "/dev/null", run.cpu_seconds, run.output_bytes);
  }
}

}  // namespace
