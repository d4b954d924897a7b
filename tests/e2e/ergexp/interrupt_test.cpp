// An ergexp run interrupted while its output is being written (Ctrl+C with the break check
// on, the terminal hung up, a shutdown's SIGTERM; for the Windows build Ctrl+C in wine's
// console) takes its pending file out of destdir and its temporary file out of the temp
// directory before it ends.
//
// The console case is named Terminal* so that it runs under the "terminal" label with the
// other real-terminal tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "patimp/terminal_support.h"

namespace {

// A result file whose record takes a while to copy (some 60 MB), so that the run is still
// writing its pending file when the signal comes.
std::string BigResultFile() {
  std::string text =
      "Velmar Frabina for Windows 5.2\r\n[patient identification]\r\ngroup/pid: 4711\r\n"
      "[time stamp]\r\ndate of test: 05.03.2007\r\nstart time: 14:05:00\r\n"
      "[Q1 raw data]\r\n1: 3\r\n[Q1 computed test results]\r\n";
  for (int i = 1; i <= 600000; ++i) text += "Score " + std::to_string(i) + ": 9 Punkte\r\n";
  return text + "[end of file]\r\n";
}

struct Interrupted {
  bool caught = false;  // the signal went out while the pending file existed
  int status = 0;       // as waitpid reports it
};

// Runs ergexp in `dir` and sends `signal_number` as soon as a pending file appears in out/.
Interrupted RunAndInterrupt(const ScratchDir& dir, int signal_number) {
  Interrupted result;
  int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, (dir / "out").c_str(), IN_CREATE) < 0) {
    ADD_FAILURE() << "inotify";
    return result;
  }
  pid_t child = Spawn({ERGEXP_BINARY, "in.frb"}, dir.path());
  if (child < 0) {
    ADD_FAILURE() << "cannot start " << ERGEXP_BINARY;
    close(watch);
    return result;
  }
  alignas(inotify_event) char buffer[4096];
  pollfd waiting{watch, POLLIN, 0};
  while (!result.caught && poll(&waiting, 1, 30000) == 1) {
    ssize_t got = read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < got;) {
      const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && event->name[0] == '~' && !result.caught) {
        kill(child, signal_number);
        result.caught = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  close(watch);
  if (!WaitWithDeadline(child, 60, &result.status)) ADD_FAILURE() << "still running after 60 s";
  return result;
}

struct SignalCase {
  const char* name;
  int signal_number;
  bool ends_with_255;  // otherwise the process ends by the signal itself, as by default
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class ErgexpInterruptTest : public testing::TestWithParam<SignalCase> {};

TEST_P(ErgexpInterruptTest, PendingAndTemporaryFilesAreRemoved) {
  if (WindowsPrograms()) GTEST_SKIP() << "POSIX signals";
  const SignalCase& c = GetParam();
  const std::string result_file = BigResultFile();
  // The signal may come too late when the machine is fast; a few attempts catch the window.
  for (int attempt = 0; attempt < 5; ++attempt) {
    ScratchDir dir;
    dir.Write("ergexp.ini", "destdir=out/\r\n");
    dir.Write("in.frb", result_file);
    dir.Write("out/VUDIZUVO.000", "earlier output\r\n");
    Interrupted run = RunAndInterrupt(dir, c.signal_number);
    ASSERT_TRUE(run.caught) << "no pending file appeared";
    // Published before the signal came (a busy machine): no verdict, another attempt.
    if (dir.Exists("out/VUDIZUVO.001")) continue;
    if (c.ends_with_255) {
      ASSERT_TRUE(WIFEXITED(run.status));
      EXPECT_EQ(WEXITSTATUS(run.status), 255);
    } else {
      ASSERT_TRUE(WIFSIGNALED(run.status));
      EXPECT_EQ(WTERMSIG(run.status), c.signal_number);
    }
    EXPECT_EQ(dir.List("out"), std::vector<std::string>{"VUDIZUVO.000"});
    for (const std::string& name : dir.List("temp")) {
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << "temp/" << name;
    }
    return;
  }
  FAIL() << "every run ended before the signal reached it";
}

INSTANTIATE_TEST_SUITE_P(Signals, ErgexpInterruptTest,
                         testing::Values(SignalCase{"Break", SIGINT, true},
                                         SignalCase{"HangUp", SIGHUP, true},
                                         SignalCase{"Termination", SIGTERM, false}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.name);
                         });

// The Windows build in wine's console on a detached tmux session: Ctrl+C while the pending
// file exists goes to the console control handler.
TEST(TerminalWin32Interrupt, CtrlCInTheConsoleRemovesPendingAndTemporaryFiles) {
  using terminal_test::Have;
  using terminal_test::Output;
  using terminal_test::Quoted;
  if (!WindowsPrograms()) GTEST_SKIP() << "the programs under test are no Windows programs";
  if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
  const std::string result_file = BigResultFile();
  auto pending_in = [](const ScratchDir& dir) {
    for (const std::string& name : dir.List("out")) {
      if (name[0] == '~') return true;
    }
    return false;
  };
  for (int attempt = 0; attempt < 5; ++attempt) {
    ScratchDir dir;
    dir.Write("ergexp.ini", "destdir=out/\r\n");
    dir.Write("in.frb", result_file);
    dir.Write("out/VUDIZUVO.000", "earlier output\r\n");
    const std::string tmux = "tmux -u -S " + Quoted(dir / "tmux.sock");
    std::string program;
    for (const std::string& word : ProgramCommand(ERGEXP_BINARY, {"in.frb"})) {
      program += Quoted(word) + " ";
    }
    std::string inner = "trap true INT; " + program + "; echo EXIT=$?; sleep 60";
    // The server lives on by itself: gone with this test process at the latest.
    OrphanGuard guard(tmux + " kill-server >/dev/null 2>&1; [ -n \"$KEEP_SCRATCH\" ] || rm -rf " +
                          Quoted(dir.path()),
                      300);
    ASSERT_EQ(Shell("LC_ALL=C.UTF-8 " + tmux + " -f /dev/null new-session -d -x 100 -y 30 -c " +
                    Quoted(dir.path()) + " " + Quoted("bash -c " + Quoted(inner))),
              0);
    // 60 s at most: the first run of wine sets up its prefix.
    bool caught = false;
    for (int i = 0; i < 60000 && !caught; ++i) {
      caught = pending_in(dir);
      if (!caught) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (caught) {
      EXPECT_EQ(Shell(tmux + " send-keys C-c"), 0);
    }
    std::string screen;
    for (int i = 0; i < 600 && screen.find("EXIT=") == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      screen = Output(tmux + " capture-pane -p");
    }
    if (Shell(tmux + " kill-server >/dev/null 2>&1") != 0) {
      // Already gone.
    }
    ASSERT_TRUE(caught) << "no pending file appeared\n" << screen;
    // Published before the key came (a busy machine): no verdict, another attempt.
    if (dir.Exists("out/VUDIZUVO.001")) continue;
    EXPECT_NE(screen.find("EXIT=255"), std::string::npos) << screen;
    EXPECT_EQ(dir.List("out"), std::vector<std::string>{"VUDIZUVO.000"});
    for (const std::string& name : dir.List("temp")) {
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << "temp/" << name;
    }
    return;
  }
  FAIL() << "every run ended before the key reached it";
}

}  // namespace
