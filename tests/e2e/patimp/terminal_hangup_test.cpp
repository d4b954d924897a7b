// A terminal that goes away without a hang-up signal reaching patimp: a wrapper that blocks it,
// a terminal emulator that only closes its side. patimp runs on a pseudo-terminal of its own,
// with SIGHUP blocked; the test closes the master side and patimp must end with 255 and the
// abort content, while it waits for a GDT file and at the J/N question. Skipped for Windows
// programs (their console has tests of its own).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "e2e_support.h"
#include "terminal_support.h"

namespace {

constexpr const char kAbortContent[] =
    "keep\r\n\r\n\r\n\r\ngroup/pid:     (abort)\r\nname:          (abort)\r\n"
    "date of birth: (abort)\r\n";

// patimp with `args` in `directory` on the slave side of a new pseudo-terminal (its controlling
// terminal, TERM=xterm), SIGHUP blocked. Returns the master side, or -1.
int StartOnPseudoTerminal(const std::string& directory, const std::string& args, pid_t* child) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  const std::string slave_name = ptsname(master);
  *child = fork();
  if (*child == 0) {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);
    if (slave < 0 || chdir(directory.c_str()) != 0) _exit(120);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    sigset_t hangup;
    sigemptyset(&hangup);
    sigaddset(&hangup, SIGHUP);
    sigprocmask(SIG_BLOCK, &hangup, nullptr);
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(PATIMP_BINARY, PATIMP_BINARY, args.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  return master;
}

// Reads the master side until its output holds `text` (20 s at most, a safety net).
bool ReadUntil(int master, const std::string& text, std::string* output) {
  for (int i = 0; i < 200 && output->find(text) == std::string::npos; ++i) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) return false;
    output->append(buffer, static_cast<size_t>(count));
  }
  return output->find(text) != std::string::npos;
}

class TerminalHangUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (WindowsPrograms()) GTEST_SKIP() << "the programs under test are Windows programs";
    dir.Write("x.pid", "keep\r\n");
  }
  ScratchDir dir;
};

TEST_F(TerminalHangUpTest, ClosedMasterEndsTheRunWith255) {
  struct Row {
    const char* name;
    const char* ini;
    bool request;       // a GDT file waits from the start
    const char* shown;  // on the terminal before the master side is closed
  } rows[] = {
      {"waiting for a GDT file", "waitingtime=50\r\nerrorwaitingtime=-1\r\n", false,
       "Warte auf GDT-Datei."},
      {"at the J/N question",
       "waitingtime=50\r\nfoundwaitingtime=50\r\naskforconfirmation=1\r\nerrorwaitingtime=-1\r\n",
       true, "(J/N)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dir.Write("x.pid", "keep\r\n");
    dir.Write("patimp.ini", row.ini);
    if (row.request) dir.Write("VIREDUZE.000", terminal_test::JuergenRecord());
    pid_t child = -1;
    int master = StartOnPseudoTerminal(dir.path(), "x.pid", &child);
    ASSERT_GE(master, 0) << "no pseudo-terminal";
    ASSERT_GT(child, 0);
    std::string output;
    const bool shown = ReadUntil(master, row.shown, &output);
    close(master);
    int status = 0;
    // A deadline for a run that would wait on for ever; the run itself ends at once.
    bool ended = false;
    for (int i = 0; i < 250 && !ended; ++i) {
      ended = waitpid(child, &status, WNOHANG) == child;
      if (!ended) usleep(20 * 1000);
    }
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    ASSERT_TRUE(shown) << output;
    ASSERT_TRUE(ended) << "still waiting 5 s after the terminal went away";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(dir.Read("x.pid"), kAbortContent);
    // The request nobody confirmed stays for the next run.
    EXPECT_EQ(dir.Exists("VIREDUZE.000"), row.request);
    if (dir.Exists("VIREDUZE.000")) Shell("rm -f " + Quoted(dir / "VIREDUZE.000"));
  }
}

}  // namespace
