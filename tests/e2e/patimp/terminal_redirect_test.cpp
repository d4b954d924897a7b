// A person at a terminal whose output is not the usual one: patimp's output redirected to a
// file (the question and the patient's rows must still reach the person), a terminal without
// control sequences (TERM=dumb: the waiting display once, the end on a line of its own), and
// the terminal's title, which is the user's again after the run. Typed at a shell prompt in
// tmux. Skipped without tmux and for Windows programs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "terminal_support.h"

namespace {

using terminal_test::Have;
using terminal_test::JuergenRecord;
using terminal_test::Lines;
using terminal_test::Output;
using terminal_test::Quoted;
using terminal_test::ShellPane;

constexpr const char* kQuestion =
    "Soll die Befragung f\xC3\xBCr diesen Patienten durchgef\xC3\xBChrt werden? (J/N)";

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class TerminalRedirectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (WindowsPrograms()) GTEST_SKIP() << "the programs under test are Windows programs";
    if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
    dir.Write("x.pid", "keep\r\n");
  }

  // A shell in a pane with patimp's path in $P.
  bool StartShell(ShellPane& pane) {
    if (!pane.started()) return false;
    pane.Type("P=" + Quoted(PATIMP_BINARY));
    return pane.WaitForPrompt();
  }

  ScratchDir dir;
};

// Output into a file, keys from the person: the patient's rows and the question are on the
// terminal, the answer is taken, and the file holds what it holds with the keys from a pipe.
TEST_F(TerminalRedirectTest, RedirectedOutputStillAsksThePerson) {
  dir.Write("patimp.ini", "waitingtime=50\r\nfoundwaitingtime=50\r\naskforconfirmation=1\r\n");
  // The same run with its key from a pipe, written once the question is in the file: the
  // output as it always was.
  dir.Write("VIREDUZE.000", JuergenRecord());
  ASSERT_EQ(Shell("cd " + Quoted(dir.path()) + " && mkfifo keys && { " + Quoted(PATIMP_BINARY) +
                      " x.pid <keys >piped.txt & exec 3>keys; until grep -q 'J/N' piped.txt; "
                      "do sleep 0.05; done; printf j >&3; exec 3>&-; wait $!; }",
                  30),
            0);
  const std::string pid = dir.Read("x.pid");
  EXPECT_EQ(pid,
            "keep\r\n\r\n\r\n\r\ngroup/pid: 4711\r\nname:  J\xFCrgen M\xFCller\r\n"
            "date of birth: 05.03.1961\r\n");
  ASSERT_NE(dir.Read("piped.txt").find(kQuestion), std::string::npos) << dir.Read("piped.txt");

  dir.Write("x.pid", "keep\r\n");
  dir.Write("VIREDUZE.000", JuergenRecord());
  ShellPane pane(dir.path(), 80, 24, "redirect.sock");
  ASSERT_TRUE(StartShell(pane)) << pane.Screen();
  pane.Type("$P x.pid >out.txt; echo EXIT=$?");
  ASSERT_TRUE(pane.WaitFor("(J/N)")) << pane.Screen();
  std::string screen = pane.Screen();
  for (const char* line :
       {"3000: 4711", "3101: M\xC3\xBCller", "3102: J\xC3\xBCrgen", "3103: 05031961", kQuestion}) {
    EXPECT_NE(screen.find(std::string("\n") + line), std::string::npos) << line << "\n" << screen;
  }
  // Keys that are no answer change nothing and ask nothing anew.
  pane.Keys("q Enter");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Count(pane.Screen(), "(J/N)"), 1u) << pane.Screen();
  pane.Keys("j");
  ASSERT_TRUE(pane.WaitFor("EXIT=0")) << pane.Screen();
  ASSERT_TRUE(pane.WaitForPrompt()) << pane.Screen();
  // The answer's line ends before the shell's next output.
  std::vector<std::string> lines = Lines(pane.Screen());
  bool own_line = false;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].find("(J/N)") != std::string::npos) own_line = lines[i + 1] == "EXIT=0";
  }
  EXPECT_TRUE(own_line) << pane.Screen();
  EXPECT_EQ(dir.Read("x.pid"), pid);
  EXPECT_EQ(dir.Read("out.txt"), dir.Read("piped.txt"));
}

// ergexp's debug trace into a file, the keys for its pauses from the person: each pause's
// prompt is on the terminal, the trace in the file.
TEST_F(TerminalRedirectTest, ErgexpPausesAskThePersonWithTheTraceInAFile) {
  dir.Write("ergexp.ini", "destdir=out/\r\n");
  dir.Write("out/keep", "");
  dir.Write("x.frb", Output(std::string("cat ") + EXAMPLES_DIR + "/befragung.frb"));
  ShellPane pane(dir.path(), 80, 24, "ergexp.sock");
  ASSERT_TRUE(pane.started());
  pane.Type("E=" + Quoted(ERGEXP_BINARY));
  ASSERT_TRUE(pane.WaitForPrompt());
  pane.Type("$E ergexp.ini x.frb /debug >trace.txt; echo EXIT=$?");
  ASSERT_TRUE(pane.WaitFor("Press any key to continue...")) << pane.Screen();
  // A key for each pause, each after its prompt has come.
  int pauses = 0;
  // (The command line holds "EXIT=$?"; the end shows "EXIT=" and the code.)
  for (int i = 0; i < 100 && pane.Screen().find("EXIT=0") == std::string::npos; ++i) {
    const size_t shown = Count(pane.Screen(), "Press any key to continue...");
    if (shown > static_cast<size_t>(pauses)) {
      ++pauses;
      pane.Keys("k");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(pane.WaitFor("EXIT=0")) << pane.Screen();
  const std::string trace = dir.Read("trace.txt");
  EXPECT_EQ(Count(trace, "Press any key to continue..."), static_cast<size_t>(pauses)) << trace;
  EXPECT_GE(pauses, 1);
  // Only the prompts reach the terminal, not the trace.
  EXPECT_EQ(pane.Screen().find("debug_pause      is currently:"), std::string::npos)
      << pane.Screen();
}

// TERM=dumb: ten seconds of waiting write the display once; after ESC and the key the shell's
// next output starts on a line of its own.
TEST_F(TerminalRedirectTest, DumbTerminalWritesTheWaitingDisplayOnce) {
  dir.Write("patimp.ini", "waitingtime=50\r\nerrorwaitingtime=-1\r\n");
  ShellPane pane(dir.path(), 80, 24, "dumb.sock");
  ASSERT_TRUE(StartShell(pane)) << pane.Screen();
  const std::string raw = dir / "run.bytes";
  pane.CaptureBytes(raw);
  pane.Type("TERM=dumb $P x.pid; echo EXIT=$?");
  ASSERT_TRUE(pane.WaitFor("Warte auf GDT-Datei.")) << pane.Screen();
  // Some two hundred passes of the display.
  std::this_thread::sleep_for(std::chrono::seconds(10));
  pane.Keys("Escape");
  ASSERT_TRUE(
      pane.WaitFor("Bitte dr\xC3\xBC"
                   "cken Sie eine Taste..."))
      << pane.Screen();
  pane.Keys("k");
  ASSERT_TRUE(pane.WaitFor("EXIT=98")) << pane.Screen();
  ASSERT_TRUE(pane.WaitForPrompt()) << pane.Screen();
  const std::string bytes = dir.Read("run.bytes");
  EXPECT_EQ(Count(bytes, "Warte auf GDT-Datei."), 1u) << bytes;
  EXPECT_EQ(Count(bytes, "Programm kann mit ESC abgebrochen werden..."), 1u) << bytes;
  EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("Bitte dr\xC3\xBC"
                       "cken Sie eine Taste...\r\nEXIT=98"),
            std::string::npos)
      << bytes;
}

// The title the terminal had before the run is its title after it, on a plain end and after
// ESC alike.
TEST_F(TerminalRedirectTest, TitleBeforeTheRunIsBackAfterIt) {
  struct Row {
    const char* name;
    const char* ini;
    const char* keys;
    const char* exit;
  } rows[] = {
      {"escape", "waitingtime=50\r\nerrorwaitingtime=0\r\n", "Escape", "EXIT=98"},
      {"confirmed", "waitingtime=50\r\nfoundwaitingtime=50\r\naskforconfirmation=1\r\n", "j",
       "EXIT=0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dir.Write("patimp.ini", row.ini);
    dir.Write("x.pid", "keep\r\n");
    ShellPane pane(dir.path(), 80, 24, std::string(row.name) + ".sock");
    ASSERT_TRUE(StartShell(pane)) << pane.Screen();
    pane.Type("printf '\\033]0;Vorher\\007'");
    ASSERT_TRUE(pane.WaitForPrompt());
    ASSERT_TRUE(ShellPane::WaitUntil([&] { return pane.Title() == "Vorher\n"; })) << pane.Title();
    pane.Type("$P x.pid; echo EXIT=$?");
    ASSERT_TRUE(ShellPane::WaitUntil([&] {
      return pane.Title() == "PATIMP - Import von Patientendaten aus GDT-Datei\n";
    })) << pane.Title();
    if (std::string(row.exit) == "EXIT=0") {
      dir.Write("VIREDUZE.000", JuergenRecord());
      ASSERT_TRUE(pane.WaitFor("(J/N)")) << pane.Screen();
    }
    pane.Keys(row.keys);
    ASSERT_TRUE(pane.WaitFor(row.exit)) << pane.Screen();
    EXPECT_EQ(pane.Title(), "Vorher\n");
  }
}

}  // namespace
