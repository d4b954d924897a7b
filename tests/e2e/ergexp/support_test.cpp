// The deadlines of the end-to-end support: a program that does not end, and whatever it
// started, goes when its time is up, so that no test waits for ever or leaves processes behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e_support.h"

namespace {

// Whether the process `pid` is gone, looked at for up to 10 s (it is reaped by whoever
// inherited it).
bool Gone(pid_t pid) {
  for (int i = 0; i < 1000; ++i) {
    if (kill(pid, 0) != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

pid_t PidIn(const ScratchDir& dir, const std::string& name) {
  std::string text = dir.Read(name);
  return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
}

// A shell that leaves a child in the background and waits for ever; the child keeps the
// output open, as a daemon that forgot to close it does. The child's number goes into the
// test's scratch folder by its full path, wherever the shell runs.
std::string Hanging(const ScratchDir& dir) {
  return "sleep 300 & echo $! > " + Quoted(dir / "child.pid") + "; echo started; sleep 300";
}

TEST(E2eSupportDeadlines, RunProgramEndsTheWholeGroup) {
  if (WindowsPrograms()) GTEST_SKIP() << "the shell runs natively";
  ScratchDir dir;
  RunResult r = RunProgram("/bin/sh", {"-c", Hanging(dir)}, dir.path(), "", 1);
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.exit_code, 128 + SIGKILL);
  EXPECT_EQ(r.output, "started\n");
  pid_t child = PidIn(dir, "child.pid");
  ASSERT_GT(child, 0);
  EXPECT_TRUE(Gone(child));
}

TEST(E2eSupportDeadlines, OutputShellAndWaitEndTheWholeGroup) {
  ScratchDir dir;
  const std::string in_dir = "cd " + Quoted(dir.path()) + " || exit 1; ";
  EXPECT_EQ(Output(in_dir + Hanging(dir), 1), "started\n");
  pid_t child = PidIn(dir, "child.pid");
  ASSERT_GT(child, 0);
  EXPECT_TRUE(Gone(child));

  EXPECT_EQ(Shell(in_dir + Hanging(dir) + " >/dev/null", 1), -1);
  child = PidIn(dir, "child.pid");
  ASSERT_GT(child, 0);
  EXPECT_TRUE(Gone(child));
  EXPECT_EQ(Shell("exit 3"), 3 << 8);

  pid_t pid = Spawn({"/bin/sh", "-c", Hanging(dir) + " >/dev/null"}, dir.path());
  ASSERT_GT(pid, 0);
  int status = 0;
  EXPECT_FALSE(WaitWithDeadline(pid, 1, &status));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// The guard's cleanup runs once the process that made it is gone.
TEST(E2eSupportDeadlines, OrphanGuardCleansUpAfterADeadProcess) {
  ScratchDir dir;
  const std::string mark = dir / "cleaned";
  pid_t pid = fork();
  if (pid == 0) {
    // Out of gtest: the child only makes its guard and dies without dismissing it.
    new OrphanGuard("touch " + Quoted(mark), 300);
    _exit(0);
  }
  int status = 0;
  ASSERT_TRUE(WaitWithDeadline(pid, 10, &status));
  bool cleaned = false;
  for (int i = 0; i < 1000 && !cleaned; ++i) {
    cleaned = dir.Exists("cleaned");
    if (!cleaned) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(cleaned);
}

}  // namespace
