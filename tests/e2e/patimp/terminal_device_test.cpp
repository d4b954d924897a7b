// patimp in a real terminal that is not the usual one: stopped and continued by the shell's job
// control, a terminal without control sequences (TERM=dumb), a locale with a single-byte
// character set. Typed at a shell prompt in tmux, as a person does. Skipped without tmux and
// for Windows programs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "terminal_support.h"

namespace {

using terminal_test::Have;
using terminal_test::JuergenRecord;
using terminal_test::Quoted;
using terminal_test::ShellPane;

constexpr const char* kText1 = "Warte auf GDT-Datei.";
constexpr const char* kText2 = "Programm kann mit ESC";

class TerminalDeviceTest : public ::testing::Test {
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

  bool DisplayShown(ShellPane& pane) {
    std::string screen = pane.Screen();
    return pane.AlternateScreen() && screen.find(kText1) != std::string::npos &&
           screen.find(kText2) != std::string::npos;
  }

  ScratchDir dir;
};

// A stop from outside gives the terminal back (the shell's screen, its line mode); fg takes it
// again and draws the whole window, and ESC still ends the wait.
TEST_F(TerminalDeviceTest, StopAndContinueRedrawTheDisplay) {
  dir.Write("patimp.ini", "waitingtime=50\r\nerrorwaitingtime=0\r\n");
  ShellPane pane(dir.path(), 80, 25, "stop.sock");
  ASSERT_TRUE(StartShell(pane)) << pane.Screen();
  pane.Type("stty -g >before.stty");
  ASSERT_TRUE(pane.WaitForPrompt());
  // The program under its own number, known to the test: sh puts it there and becomes it.
  pane.Type("sh -c 'echo $$ >run.number; exec \"$0\" x.pid' \"$P\"");
  ASSERT_TRUE(ShellPane::WaitUntil([&] { return DisplayShown(pane); })) << pane.Screen();
  const pid_t run = static_cast<pid_t>(std::stol(dir.Read("run.number")));
  ASSERT_GT(run, 0);

  ASSERT_EQ(kill(run, SIGTSTP), 0);
  // The shell's screen and prompt are back, and the shell's own line mode: it takes a line.
  ASSERT_TRUE(ShellPane::WaitUntil([&] { return !pane.AlternateScreen(); })) << pane.Screen();
  ASSERT_TRUE(pane.WaitForPrompt()) << pane.Screen();
  pane.Type("stty -g >stopped.stty");
  ASSERT_TRUE(pane.WaitForPrompt());
  EXPECT_EQ(dir.Read("stopped.stty"), dir.Read("before.stty"));

  // fg's status is the program's.
  pane.Type("fg; echo EXIT=$?");
  ASSERT_TRUE(ShellPane::WaitUntil([&] { return DisplayShown(pane); })) << pane.Screen();
  // Drawn whole: nothing of the shell's lines on the window.
  std::string screen = pane.Screen();
  EXPECT_EQ(screen.find(ShellPane::kPrompt), std::string::npos) << screen;
  EXPECT_EQ(screen.find("fg;"), std::string::npos) << screen;

  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitFor("EXIT=98")) << pane.Screen();
  ASSERT_TRUE(pane.WaitForPrompt()) << pane.Screen();
  pane.Type("stty -g >after.stty");
  ASSERT_TRUE(pane.WaitForPrompt());
  EXPECT_EQ(dir.Read("after.stty"), dir.Read("before.stty"));
  EXPECT_EQ(dir.Read("x.pid"),
            "keep\r\n\r\n\r\n\r\ngroup/pid:     (abort)\r\nname:          (abort)\r\n"
            "date of birth: (abort)\r\n");
}

// TERM=dumb in a real terminal (script's): the waiting display and the abort text as flowing
// lines, without a single escape byte.
TEST_F(TerminalDeviceTest, DumbTerminalGetsNoEscapeByte) {
  if (!Have("script")) GTEST_SKIP() << "script (util-linux) is not installed";
  dir.Write("patimp.ini", "waitingtime=50\r\nerrorwaitingtime=-1\r\n");
  ShellPane pane(dir.path(), 80, 25, "dumb.sock");
  ASSERT_TRUE(StartShell(pane)) << pane.Screen();
  // script's typescript holds every byte the program writes to its terminal.
  pane.Type("TERM=dumb script -q -e -c \"$P x.pid\" run.bytes; echo EXIT=$?");
  ASSERT_TRUE(pane.WaitFor(kText1)) << pane.Screen();
  pane.Keys("Escape");
  ASSERT_TRUE(
      pane.WaitFor("Bitte dr\xC3\xBC"
                   "cken Sie eine Taste..."))
      << pane.Screen();
  pane.Keys("k");
  ASSERT_TRUE(pane.WaitFor("EXIT=98")) << pane.Screen();
  EXPECT_FALSE(pane.AlternateScreen());
  std::string bytes = dir.Read("run.bytes");
  // The typescript's own lines (start and end, when this script writes them) hold none either.
  EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << bytes;
  EXPECT_NE(bytes.find(std::string(" ") + kText1 + " \r\n"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("GDT-Import abgebrochen. Frabina for Windows wird dar\xC3\xBC"
                       "ber\r\n"),
            std::string::npos)
      << bytes;
}

// In a locale with ISO 8859-1 (generated for the test when the system has none), the
// confirmation shows "Müller" with the byte FC, and the window is drawn as usual.
TEST_F(TerminalDeviceTest, Latin1LocaleGetsItsOwnBytes) {
  std::string locale = "de_DE.ISO-8859-1";
  std::string locale_path;
  if (terminal_test::Output("LC_ALL=" + locale + " locale charmap 2>/dev/null") != "ISO-8859-1\n") {
    const std::string generated = dir / "locales";
    const std::string command = "mkdir -p " + Quoted(generated) +
                                " && localedef -i de_DE -f ISO-8859-1 " +
                                Quoted(generated + "/" + locale) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      GTEST_SKIP() << "no ISO 8859-1 locale, and localedef could not make de_DE.ISO-8859-1";
    }
    locale_path = "LOCPATH=" + Quoted(generated) + " ";
  }
  dir.Write("patimp.ini", "waitingtime=50\r\nfoundwaitingtime=50\r\naskforconfirmation=1\r\n");
  ShellPane pane(dir.path(), 80, 25, "latin1.sock");
  ASSERT_TRUE(StartShell(pane)) << pane.Screen();
  const std::string raw = dir / "run.bytes";
  pane.CaptureBytes(raw);
  pane.Type(locale_path + "LC_ALL=" + locale + " $P x.pid; echo EXIT=$?");
  ASSERT_TRUE(ShellPane::WaitUntil([&] { return DisplayShown(pane); })) << pane.Screen();
  dir.Write("VIREDUZE.000", JuergenRecord());
  ASSERT_TRUE(ShellPane::WaitUntil([&] {
    return dir.Read("run.bytes").find("(J/N)") != std::string::npos;
  })) << pane.Screen();
  pane.Keys("j");
  ASSERT_TRUE(pane.WaitFor("EXIT=0")) << pane.Screen();
  std::string bytes = dir.Read("run.bytes");
  EXPECT_NE(bytes.find("3101: M\xFCller"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("durchgef\xFChrt werden? (J/N)"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("M\xC3\xBCller"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\x1b[?1049h"), std::string::npos);
  EXPECT_EQ(dir.Read("x.pid"),
            "keep\r\n\r\n\r\n\r\ngroup/pid: 4711\r\nname:  J\xFCrgen M\xFCller\r\n"
            "date of birth: 05.03.1961\r\n");
}

}  // namespace
