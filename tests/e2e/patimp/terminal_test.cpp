// patimp in a real terminal: a detached tmux session on a private socket, keys sent with
// send-keys, the screen read with capture-pane. Skipped when tmux is not installed and for
// Windows programs, whose console has tests of its own.
//
// The suite is named Terminal* so that it can be selected (and labelled) on its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "terminal_support.h"

namespace {

using terminal_test::Have;
using terminal_test::Lines;
using terminal_test::Output;
using terminal_test::Quoted;
using terminal_test::UmlautRecord;

// One patimp run in a 100 x 30 terminal. After patimp ends the pane shows "EXIT=" and the
// code, then the terminal's echo and icanon flags as stty reports them.
class TmuxRun : public terminal_test::TmuxSession {
 public:
  // Each run has a server of its own: a new server on the socket of one that is still
  // shutting down may die at once.
  TmuxRun(const ScratchDir& dir, const std::string& args, const std::string& socket = "tmux.sock")
      : TmuxSession(dir, "sh",
                    std::string(PATIMP_BINARY) + " " + args +
                        "; echo EXIT=$?; stty -a | tr ' ;' '\\n\\n' | grep -E '^-?(echo|icanon)$'"
                        " | tr '\\n' ' '; echo MODES; sleep 60",
                    socket, 20) {}
};

// The terminal is in its normal mode again after patimp ended.
void ExpectNormalMode(TmuxRun& run, const std::string& exit_text) {
  ASSERT_TRUE(run.WaitFor("MODES"));
  std::string screen = run.Screen();
  EXPECT_NE(screen.find(exit_text), std::string::npos) << screen;
  EXPECT_NE(screen.find("icanon echo MODES"), std::string::npos) << screen;
}

class TerminalPatimpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The terminal of the POSIX side (raw mode, ANSI sequences); a Windows program has its
    // console instead, tested in win32_console_test.cpp.
    if (WindowsPrograms()) GTEST_SKIP() << "the programs under test are Windows programs";
    if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
    dir.Write("x.pid", "keep\r\n");
  }
  ScratchDir dir;
};

TEST_F(TerminalPatimpTest, WaitingLinesBounceWithinTheBuffer) {
  dir.Write("patimp.ini", "waitingtime=20\r\nerrorwaitingtime=0\r\n");
  dir.Write("patimp70.ini", "waitingtime=20\r\nerrorwaitingtime=1\r\n");
  struct Row {
    const char* ini;
    size_t max1, max2;  // the largest offsets of the two texts
  };
  const Row rows[] = {{"patimp70.ini", 48, 25}, {"patimp.ini", 27, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ini);
    TmuxRun run(dir, std::string(row.ini) + " x.pid", std::string(row.ini) + ".sock");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.WaitFor("Warte auf GDT-Datei."));
    size_t seen1 = 0, seen2 = 0;
    bool turned1 = false;
    for (int i = 0; i < 400 && !(turned1 && seen2 == row.max2); ++i) {
      // The screen has no trailing blanks: each text is found by its first word, after the
      // blank it begins with.
      for (const std::string& line : Lines(run.Screen())) {
        size_t at1 = line.find("Warte auf GDT-Datei.");
        if (at1 != std::string::npos) {
          at1 -= 1;
          EXPECT_LE(at1, row.max1) << line;
          EXPECT_LE(at1 + 22, 70u) << line;
          if (at1 + 5 < seen1) turned1 = true;
          if (at1 > seen1) seen1 = at1;
        }
        size_t at2 = line.find("Programm kann mit ESC abgebrochen werden...");
        if (at2 != std::string::npos) {
          at2 -= 1;
          EXPECT_LE(at2 + 45, 70u) << line;
          EXPECT_LE(at2, row.max2) << line;
          if (at2 > seen2) seen2 = at2;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // Both texts reached the right edge of the buffer and the first came back from it.
    EXPECT_EQ(seen2, row.max2);
    EXPECT_GE(seen1, row.max1 - 5);
    EXPECT_TRUE(turned1);
    run.Keys("Escape");
    ExpectNormalMode(run, "EXIT=98");
  }
}

TEST_F(TerminalPatimpTest, EscapeEndsTheWaitWith98) {
  dir.Write("patimp.ini", "waitingtime=100\r\nerrorwaitingtime=-1\r\n");
  TmuxRun run(dir, "x.pid");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitFor("Programm kann mit ESC abgebrochen werden..."));
  run.Keys("Escape");
  ASSERT_TRUE(
      run.WaitFor("Bitte dr\xC3\xBC"
                  "cken Sie eine Taste..."));
  EXPECT_NE(run.Screen().find("informiert, da\xC3\x9F keine g\xC3\xBCltige Patienten-ID vorliegt."),
            std::string::npos);
  run.Keys("x");
  ExpectNormalMode(run, "EXIT=98");
  EXPECT_EQ(dir.Read("x.pid"),
            "keep\r\n\r\n\r\n\r\ngroup/pid:     (abort)\r\n"
            "name:          (abort)\r\ndate of birth: (abort)\r\n");
}

TEST_F(TerminalPatimpTest, ConfirmationShowsTheCapturedFields) {
  dir.Write("patimp.ini", terminal_test::kConfirmationIni);
  dir.Write("VIREDUZE.000", UmlautRecord());
  TmuxRun run(dir, "x.pid");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitFor("(J/N)"));
  terminal_test::ExpectConfirmationScreen(run.Screen());
  // Keys that are no answer change nothing; then yes.
  run.Keys("q Enter Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(dir.Exists("x.pid"));
  EXPECT_EQ(run.Screen().find("EXIT="), std::string::npos);
  run.Keys("t");
  ExpectNormalMode(run, "EXIT=0");
  EXPECT_EQ(dir.Read("x.pid"),
            "keep\r\n\r\n\r\n\r\ngroup/pid: 4711\r\nname:  J\xF6rg M\xFCller\r\n"
            "date of birth: 05.03.1961\r\ncity: K\xF6ln\r\n");
}

TEST_F(TerminalPatimpTest, HelpLeavesTheTerminalAsItWas) {
  TmuxRun run(dir, "");
  ASSERT_TRUE(run.started());
  ExpectNormalMode(run, "EXIT=96");
  EXPECT_NE(run.Screen().find("Aufruf: patimp [konfigurationsdatei.ini] zieldatei.pid"),
            std::string::npos);
}

}  // namespace
