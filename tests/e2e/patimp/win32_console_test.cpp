// The Windows build of patimp in a real console: wine's console on a detached tmux session,
// keys sent with send-keys, the screen and the window title read back. Only for Windows
// programs run under wine (the windows-e2e preset); skipped without tmux.
//
// The suite is named Terminal* so that it runs under the "terminal" label with the other
// real-terminal tests.
// GCC 12 warns falsely about std::string::insert inlined into the record builders here (its
// bug 105651).
#pragma GCC diagnostic ignored "-Wrestrict"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "terminal_support.h"

namespace {

using terminal_test::Have;
using terminal_test::Output;
using terminal_test::Quoted;
using terminal_test::UmlautRecord;

// A malformed line with escape sequences and a bell before a record whose 8100 counts that
// line too, so that the record fails with 91 after the line was echoed.
std::string ControlByteFile() {
  const std::string malformed = "0xx\x1b]0;Pwned\x07\x1b[8m\x1b[2J\x1b[H\r\n";
  std::string record = UmlautRecord();
  // Its first two lines: "0138000" "6302" and "0148100" "00153".
  const size_t first_line = 13;
  const size_t length_line = 14;
  std::string length = std::to_string(153 + malformed.size());
  return record.substr(0, first_line) + malformed + "0148100" +
         std::string(5 - length.size(), '0') + length + "\r\n" +
         record.substr(first_line + length_line);
}

// The echoed line as the console font shows it (UTF-8): ESC as U+2190, BEL as U+2022.
const char kControlBytePictures[] =
    "0xx\xE2\x86\x90]0;Pwned\xE2\x80\xA2\xE2\x86\x90[8m\xE2\x86\x90[2J\xE2\x86\x90[H";

// One run of a program (patimp unless given) in a 100 x 30 terminal; after it ends the pane
// shows "EXIT=" and the code. The shell outlives a Ctrl+C that the program gets.
class WineConsoleRun : public terminal_test::TmuxSession {
 public:
  // 30 s to wait at most: the first run of wine sets up its prefix.
  WineConsoleRun(const ScratchDir& dir, const std::vector<std::string>& args,
                 const std::string& binary = PATIMP_BINARY)
      : TmuxSession(
            dir, "bash",
            "trap true INT; " + Words(ProgramCommand(binary, args)) + "; echo EXIT=$?; sleep 60",
            "tmux.sock", 30) {}

 private:
  static std::string Words(const std::vector<std::string>& command) {
    std::string program;
    for (const std::string& word : command) program += Quoted(word) + " ";
    return program;
  }
};

const char kAbortContent[] =
    "keep\r\n\r\n\r\n\r\ngroup/pid:     (abort)\r\nname:          (abort)\r\n"
    "date of birth: (abort)\r\n";

class TerminalWin32ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!WindowsPrograms()) GTEST_SKIP() << "the programs under test are no Windows programs";
    if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
    if (!Have("wine")) GTEST_SKIP() << "wine is not installed";
    dir.Write("x.pid", "keep\r\n");
  }
  ScratchDir dir;
};

TEST_F(TerminalWin32ConsoleTest, WaitingDisplayWithItsTitleEndsWithEscape) {
  dir.Write("patimp.ini", "waitingtime=100\r\nerrorwaitingtime=-1\r\n");
  WineConsoleRun run(dir, {"x.pid"});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitFor("Programm kann mit ESC abgebrochen werden..."));
  EXPECT_NE(run.Screen().find("Warte auf GDT-Datei."), std::string::npos);
  EXPECT_EQ(run.Title(), "PATIMP - Import von Patientendaten aus GDT-Datei");
  run.Keys("Escape");
  ASSERT_TRUE(
      run.WaitFor("Bitte dr\xC3\xBC"
                  "cken Sie eine Taste..."));
  EXPECT_NE(run.Screen().find("informiert, da\xC3\x9F keine g\xC3\xBCltige Patienten-ID vorliegt."),
            std::string::npos);
  run.Keys("x");
  ASSERT_TRUE(run.WaitFor("EXIT=98"));
  EXPECT_EQ(dir.Read("x.pid"), kAbortContent);
}

TEST_F(TerminalWin32ConsoleTest, ConfirmationTakesOnlyAnAnswer) {
  dir.Write("patimp.ini", terminal_test::kConfirmationIni);
  dir.Write("VIREDUZE.000", UmlautRecord());
  WineConsoleRun run(dir, {"x.pid"});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitFor("(J/N)"));
  std::string screen = run.Screen();
  // Windows-1252 text through the wide console API: the umlauts arrive as such.
  terminal_test::ExpectConfirmationScreen(screen);
  // Keys that are no answer change nothing (Escape and Enter included); then yes.
  run.Keys("q Enter Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(run.Screen().find("EXIT="), std::string::npos);
  run.Keys("t");
  ASSERT_TRUE(run.WaitFor("EXIT=0"));
  EXPECT_EQ(dir.Read("x.pid"),
            "keep\r\n\r\n\r\n\r\ngroup/pid: 4711\r\nname:  J\xF6rg M\xFCller\r\n"
            "date of birth: 05.03.1961\r\ncity: K\xF6ln\r\n");
}

TEST_F(TerminalWin32ConsoleTest, NoAnswerWritesTheAbortContent) {
  dir.Write("patimp.ini", "foundwaitingtime=50\r\naskforconfirmation=1\r\n");
  dir.Write("VIREDUZE.000", UmlautRecord());
  WineConsoleRun run(dir, {"x.pid"});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitFor("(J/N)"));
  run.Keys("N");
  ASSERT_TRUE(run.WaitFor("EXIT=0"));
  EXPECT_EQ(dir.Read("x.pid"), kAbortContent);
}

// Output redirected to a file, keys from the console: the patient's rows and the question also
// appear in the console, the answer is taken, and the file gets the confirmation as ever.
TEST_F(TerminalWin32ConsoleTest, RedirectedOutputStillAsksInTheConsole) {
  dir.Write("patimp.ini", terminal_test::kConfirmationIni);
  dir.Write("VIREDUZE.000", UmlautRecord());
  std::string command;
  for (const std::string& word : ProgramCommand(PATIMP_BINARY, {"x.pid"})) {
    command += Quoted(word) + " ";
  }
  terminal_test::TmuxSession run(dir, "bash", command + ">out.txt; echo EXIT=$?; sleep 60",
                                 "tmux.sock", 30);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitFor("(J/N)"));
  std::string screen = run.Screen();
  for (const char* line :
       {"3000: 4711", "3101: M\xC3\xBCller", "3102: J\xC3\xB6rg", "3103: 05031961"}) {
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  }
  run.Keys("j");
  ASSERT_TRUE(run.WaitFor("EXIT=0"));
  EXPECT_EQ(dir.Read("x.pid"),
            "keep\r\n\r\n\r\n\r\ngroup/pid: 4711\r\nname:  J\xF6rg M\xFCller\r\n"
            "date of birth: 05.03.1961\r\ncity: K\xF6ln\r\n");
  const std::string out = dir.Read("out.txt");
  EXPECT_NE(out.find("3101: M\xC3\xBCller\n"), std::string::npos) << out;
  EXPECT_NE(out.find("durchgef\xC3\xBChrt werden? (J/N) j\n"), std::string::npos) << out;
}

// The break check: on in ergexp, so Ctrl+C ends the run with 255; off in patimp once it has
// read its configuration, so Ctrl+C leaves it waiting.
TEST_F(TerminalWin32ConsoleTest, CtrlCEndsErgexpWith255) {
  dir.Write("ergexp.ini", "");
  WineConsoleRun run(dir, {"/debug"}, ERGEXP_BINARY);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitFor("Press any key to continue..."));
  run.Keys("C-c");
  ASSERT_TRUE(run.WaitFor("EXIT=255"));
}

TEST_F(TerminalWin32ConsoleTest, CtrlCLeavesPatimpWaiting) {
  dir.Write("patimp.ini", "waitingtime=100\r\nerrorwaitingtime=-1\r\n");
  WineConsoleRun run(dir, {"x.pid"});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitFor("Programm kann mit ESC abgebrochen werden..."));
  run.Keys("C-c");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(run.Screen().find("EXIT="), std::string::npos);
  EXPECT_NE(run.Screen().find("Programm kann mit ESC abgebrochen werden..."), std::string::npos);
  run.Keys("Escape");
  ASSERT_TRUE(
      run.WaitFor("Bitte dr\xC3\xBC"
                  "cken Sie eine Taste..."));
  run.Keys("x");
  ASSERT_TRUE(run.WaitFor("EXIT=98"));
}

// The terminal sends Alt+j as ESC j; wine's console makes it an Alt key event, which is a
// shortcut, no key: neither ESC nor an answer.
TEST_F(TerminalWin32ConsoleTest, AltKeysAreNoAnswer) {
  dir.Write("patimp.ini", "foundwaitingtime=50\r\naskforconfirmation=1\r\n");
  dir.Write("VIREDUZE.000", UmlautRecord());
  WineConsoleRun run(dir, {"x.pid"});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitFor("(J/N)"));
  run.Keys("M-j M-y M-Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(run.Screen().find("EXIT="), std::string::npos) << run.Screen();
  run.Keys("n");
  ASSERT_TRUE(run.WaitFor("EXIT=0"));
  EXPECT_EQ(dir.Read("x.pid"), kAbortContent);
}

TEST_F(TerminalWin32ConsoleTest, ControlBytesFromDataShowAsPictures) {
  dir.Write("patimp.ini", "foundwaitingtime=50\r\nerrorwaitingtime=-1\r\n");
  dir.Write("VIREDUZE.000", ControlByteFile());
  WineConsoleRun run(dir, {"x.pid"});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(
      run.WaitFor("Bitte dr\xC3\xBC"
                  "cken Sie eine Taste..."));
  std::string screen = run.Screen();
  EXPECT_NE(screen.find(kControlBytePictures), std::string::npos) << screen;
  EXPECT_NE(screen.find("entspricht nicht"), std::string::npos) << screen;
  EXPECT_EQ(run.Title().find("Pwned"), std::string::npos) << run.Title();
  run.Keys("x");
  ASSERT_TRUE(run.WaitFor("EXIT=91"));
}

// Redirected output (a pipe): UTF-8 with the same pictures, no control byte from the data.
TEST(Win32RedirectedOutputTest, ControlBytesFromDataShowAsPictures) {
  if (!WindowsPrograms()) GTEST_SKIP() << "the programs under test are no Windows programs";
  ScratchDir dir;
  dir.Write("x.pid", "keep\r\n");
  dir.Write("patimp.ini", "foundwaitingtime=50\r\nerrorwaitingtime=100\r\n");
  dir.Write("VIREDUZE.000", ControlByteFile());
  RunResult result = RunProgram(PATIMP_BINARY, {"x.pid"}, dir.path());
  EXPECT_EQ(result.exit_code, 91) << result.output;
  EXPECT_NE(result.output.find(std::string(kControlBytePictures) + "\n"), std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find('\x07'), std::string::npos) << result.output;
}

TEST_F(TerminalWin32ConsoleTest, HelpWithUmlauts) {
  WineConsoleRun run(dir, {});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitFor("EXIT=96"));
  std::string screen = run.Screen();
  EXPECT_NE(screen.find("Aufruf: patimp [konfigurationsdatei.ini] zieldatei.pid"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Praxis-Management-Program im GDT-Format bereitgestellt wurden, in ein "
                        "f\xC3\xBCr"),
            std::string::npos)
      << screen;
}

}  // namespace
