// The programs started from a shell prompt after earlier output, as a person runs them: the
// shell's lines stay as they were, the window is drawn on the alternate screen, and the prompt
// comes back below everything, in panes of three sizes. Skipped without tmux and for Windows
// programs (their console has tests of its own).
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
using terminal_test::ShellPane;

constexpr const char* kText1 = "Warte auf GDT-Datei.";
constexpr const char* kText2 = "Programm kann mit ESC";
constexpr const char* kQuestionStart = "Soll die Befragung f\xC3\xBCr diesen Patienten";

struct PaneSize {
  int columns, rows;
};
constexpr PaneSize kSizes[] = {{80, 25}, {60, 20}, {100, 30}};

std::string SizeName(const PaneSize& size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The command line typed at the prompt; short, so that no pane wraps it.
std::string Patimp(const std::string& args) { return "$P " + args + "; echo EXIT=$?"; }

// A shell pane with the programs' paths in $P and $E and the earlier output (seq 1 40). Each
// command is typed at the prompt (not ahead of it, where the terminal would echo it early).
void StartShell(ShellPane& pane) {
  pane.Type("P=" + terminal_test::Quoted(PATIMP_BINARY) +
            "; E=" + terminal_test::Quoted(ERGEXP_BINARY));
  EXPECT_TRUE(pane.WaitForPrompt());
  pane.Type("seq 1 40");
  ASSERT_TRUE(pane.WaitFor("\n40\n" + std::string(ShellPane::kPrompt))) << pane.Screen();
}

// The shell's earlier output, as much of it as a screen of `rows` rows shows above the
// command line (`above` lines of the screen follow it): consecutive numbers up to 40.
void ExpectEarlierOutput(const std::string& screen, const std::string& command) {
  std::vector<std::string> lines = Lines(screen);
  size_t at = 0;
  while (at < lines.size() && lines[at].find(command) == std::string::npos) ++at;
  ASSERT_LT(at, lines.size()) << "no command line\n" << screen;
  ASSERT_GE(at, 5u) << screen;
  for (size_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(lines[at - i], std::to_string(41 - i)) << screen;
  }
}

// After the run: the shell's lines, the command, then only what `expected_after` lists (in
// this order), then the prompt as the last line.
void ExpectEndScreen(const std::string& screen, const std::string& command,
                     const std::vector<std::string>& expected_after) {
  ExpectEarlierOutput(screen, command);
  std::vector<std::string> lines = Lines(screen);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), ShellPane::kPrompt) << screen;
  size_t at = 0;
  while (at < lines.size() && lines[at].find(command) == std::string::npos) ++at;
  ASSERT_LT(at, lines.size()) << screen;
  std::vector<std::string> after(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                 lines.end() - 1);
  EXPECT_EQ(after, expected_after) << screen;
}

class TerminalShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (WindowsPrograms()) GTEST_SKIP() << "the programs under test are Windows programs";
    if (!Have("tmux")) GTEST_SKIP() << "tmux is not installed";
    dir.Write("x.pid", "keep\r\n");
  }

  // Waits until the window shows both texts of the waiting display.
  bool WaitForDisplay(ShellPane& pane) {
    return ShellPane::WaitUntil([&] {
      std::string screen = pane.Screen();
      return pane.AlternateScreen() && screen.find(kText1) != std::string::npos &&
             screen.find(kText2) != std::string::npos;
    });
  }

  // Several looks at the moving display: each text once, every line one of them.
  void ExpectCleanDisplay(ShellPane& pane, int columns) {
    for (int look = 0; look < 10; ++look) {
      std::string screen = pane.Screen();
      EXPECT_EQ(Count(screen, kText1), 1u) << screen;
      EXPECT_EQ(Count(screen, kText2), 1u) << screen;
      for (const std::string& line : Lines(screen)) {
        if (line.empty()) continue;
        EXPECT_LE(line.size(), static_cast<size_t>(columns)) << line;
        bool one_of_them =
            line.find(kText1) != std::string::npos || line.find(kText2) != std::string::npos;
        EXPECT_TRUE(one_of_them) << "a fragment: '" << line << "'\n" << screen;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
  }

  ScratchDir dir;
};

TEST_F(TerminalShellTest, WaitingDisplayKeepsTheShellsLinesAndEscapeLeavesNoFragments) {
  dir.Write("patimp.ini", "waitingtime=50\r\nerrorwaitingtime=-1\r\n");
  for (const PaneSize& size : kSizes) {
    SCOPED_TRACE(SizeName(size));
    ShellPane pane(dir.path(), size.columns, size.rows, SizeName(size) + ".sock");
    ASSERT_TRUE(pane.started());
    StartShell(pane);
    const std::string command = Patimp("x.pid");
    pane.Type(command);
    ASSERT_TRUE(WaitForDisplay(pane)) << pane.Screen();
    ExpectCleanDisplay(pane, size.columns);
    // The user's screen stays as it was while the window is up.
    ExpectEarlierOutput(pane.MainScreen(), command);

    pane.Keys("Escape");
    ASSERT_TRUE(
        pane.WaitFor("Bitte dr\xC3\xBC"
                     "cken Sie eine Taste..."))
        << pane.Screen();
    // The abort text starts on the display's rows: nothing of the display is left, and
    // each of its lines stands alone.
    const std::string screen = pane.Screen();
    EXPECT_EQ(Count(screen, kText1), 0u) << screen;
    EXPECT_EQ(Count(screen, kText2), 0u) << screen;
    for (const char* line :
         {"GDT-Import abgebrochen. Frabina for Windows wird dar\xC3\xBC"
          "ber",
          "informiert, da\xC3\x9F keine g\xC3\xBCltige Patienten-ID vorliegt."}) {
      EXPECT_NE(screen.find(std::string("\n") + line + "\n"), std::string::npos) << screen;
    }
    pane.Keys("k");
    ASSERT_TRUE(pane.WaitFor("EXIT=98")) << pane.Screen();
    ASSERT_TRUE(ShellPane::WaitUntil([&] { return !pane.AlternateScreen(); }));
    // The window closed itself: nothing of it stays, the prompt is the last line.
    ASSERT_TRUE(pane.WaitForPrompt()) << pane.Screen();
    ExpectEndScreen(pane.Screen(), command, {"EXIT=98"});
  }
}

TEST_F(TerminalShellTest, ConfirmationForAFileThatArrivesWhileWaiting) {
  dir.Write("patimp.ini", "waitingtime=50\r\nfoundwaitingtime=50\r\naskforconfirmation=1\r\n");
  // 80 x 24 too, the most common size: the buffer's 25 rows do not fit; and 40 x 12, where
  // the patient's rows are kept in view above the question.
  for (const PaneSize& size :
       {kSizes[0], kSizes[1], kSizes[2], PaneSize{80, 24}, PaneSize{40, 12}}) {
    SCOPED_TRACE(SizeName(size));
    dir.Write("x.pid", "keep\r\n");
    ShellPane pane(dir.path(), size.columns, size.rows, SizeName(size) + ".sock");
    ASSERT_TRUE(pane.started());
    StartShell(pane);
    const std::string command = Patimp("x.pid");
    pane.Type(command);
    ASSERT_TRUE(WaitForDisplay(pane)) << pane.Screen();
    dir.Write("VIREDUZE.000", JuergenRecord());
    ASSERT_TRUE(pane.WaitFor(kQuestionStart)) << pane.Screen();
    std::string screen = pane.Screen();
    for (const char* line :
         {"3000: 4711", "3101: M\xC3\xBCller", "3102: J\xC3\xBCrgen", "3103: 05031961"}) {
      // Each on a line of its own (the first line of the screen too).
      EXPECT_NE(("\n" + screen).find(std::string("\n") + line + "\n"), std::string::npos)
          << line << "\n"
          << screen;
    }
    EXPECT_EQ(Count(screen, kText1), 0u) << screen;
    // The question whole, where the pane is narrower than it on two lines.
    std::string joined;
    for (const std::string& line : Lines(screen)) joined += line;
    EXPECT_NE(joined.find("durchgef\xC3\xBChrt werden? (J/N)"), std::string::npos) << screen;
    EXPECT_NE(screen.find("(J/N)"), std::string::npos) << screen;
    // Keys that are no answer change nothing.
    pane.Keys("q Enter M-j");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_NE(pane.Screen().find(kQuestionStart), std::string::npos);
    pane.Keys("j");
    ASSERT_TRUE(pane.WaitFor("EXIT=0")) << pane.Screen();
    ASSERT_TRUE(pane.WaitForPrompt()) << pane.Screen();
    ExpectEndScreen(pane.Screen(), command, {"EXIT=0"});
    EXPECT_EQ(dir.Read("x.pid"),
              "keep\r\n\r\n\r\n\r\ngroup/pid: 4711\r\nname:  J\xFCrgen M\xFCller\r\n"
              "date of birth: 05.03.1961\r\n");
  }
}

TEST_F(TerminalShellTest, ResizeWhileWaitingDrawsTheWindowAnew) {
  dir.Write("patimp.ini", "waitingtime=50\r\nerrorwaitingtime=0\r\n");
  ShellPane pane(dir.path(), 80, 25, "resize.sock");
  ASSERT_TRUE(pane.started());
  StartShell(pane);
  const std::string command = Patimp("x.pid");
  pane.Type(command);
  ASSERT_TRUE(WaitForDisplay(pane)) << pane.Screen();
  for (const PaneSize& size : {PaneSize{60, 20}, PaneSize{100, 30}, PaneSize{40, 10}}) {
    SCOPED_TRACE(SizeName(size));
    pane.Resize(size.columns, size.rows);
    ASSERT_TRUE(ShellPane::WaitUntil(
        [&] { return Lines(pane.Screen()).size() == static_cast<size_t>(size.rows); }));
    ASSERT_TRUE(WaitForDisplay(pane)) << pane.Screen();
    // In 40 columns the second text is cut; the first still fits at every offset of the
    // 49-column buffer that it reaches there.
    if (size.columns >= 49) ExpectCleanDisplay(pane, size.columns);
  }
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitFor("EXIT=98")) << pane.Screen();
  pane.Resize(80, 25);
  ASSERT_TRUE(ShellPane::WaitUntil([&] { return Lines(pane.Screen()).size() == 25u; }));
  ASSERT_TRUE(pane.WaitForPrompt()) << pane.Screen();
  ExpectEndScreen(pane.Screen(), command, {"EXIT=98"});
}

TEST_F(TerminalShellTest, AltXDoesNotEndTheWait) {
  dir.Write("patimp.ini", "waitingtime=50\r\nerrorwaitingtime=0\r\n");
  ShellPane pane(dir.path(), 80, 25, "alt.sock");
  ASSERT_TRUE(pane.started());
  StartShell(pane);
  pane.Type(Patimp("x.pid"));
  ASSERT_TRUE(WaitForDisplay(pane)) << pane.Screen();
  // Alt+x, cursor up and F1 all begin with ESC: none of them is ESC.
  pane.Keys("M-x Up F1 M-Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(pane.AlternateScreen());
  EXPECT_NE(pane.Screen().find(kText1), std::string::npos) << pane.Screen();
  EXPECT_EQ(pane.MainScreen().find("\nEXIT="), std::string::npos);
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitFor("EXIT=98")) << pane.Screen();
}

TEST_F(TerminalShellTest, DebugTraceDoesNotOverwriteItself) {
  dir.Write("patimp.ini", "debug=1\r\nwaitingtime=300\r\nfoundwaitingtime=50\r\n");
  ShellPane pane(dir.path(), 100, 30, "debug.sock");
  ASSERT_TRUE(pane.started());
  StartShell(pane);
  const std::string command = Patimp("x.pid");
  pane.Type(command);
  ASSERT_TRUE(WaitForDisplay(pane)) << pane.Screen();
  // Let a few passes scroll the trace through the 25 rows of the buffer.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  std::string screen = pane.Screen();
  std::vector<std::string> lines = Lines(screen);
  ASSERT_GE(lines.size(), 25u);
  // The display on the buffer's first two rows, the trace below in its order: every search
  // line is followed by its pattern line.
  EXPECT_NE(lines[0].find(kText1), std::string::npos) << screen;
  EXPECT_NE(lines[1].find(kText2), std::string::npos) << screen;
  int searches = 0;
  for (size_t i = 2; i + 1 < 25; ++i) {
    if (lines[i] == "Suche nach GDT-Quelldatei...") {
      EXPECT_EQ(lines[i + 1], "<VIREDUZE.*>") << screen;
      ++searches;
    }
    EXPECT_EQ(lines[i].find(kText1), std::string::npos) << screen;
  }
  EXPECT_GE(searches, 1) << screen;
  // Rows below the 25 of the buffer stay empty.
  for (size_t i = 25; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << screen;
  ExpectEarlierOutput(pane.MainScreen(), command);
  // ESC, then the abort text; a key closes the window.
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitFor("Sekunden oder auf Tastendruck.")) << pane.Screen();
  pane.Keys("k");
  ASSERT_TRUE(pane.WaitFor("EXIT=98")) << pane.Screen();
}

TEST_F(TerminalShellTest, ErgexpDebugTraceFlowsBelowTheShellsLines) {
  dir.Write("ergexp.ini", "destdir=out/\r\n");
  dir.Write("out/keep", "");
  dir.Write("x.frb", terminal_test::Output(std::string("cat ") + EXAMPLES_DIR + "/befragung.frb"));
  ShellPane pane(dir.path(), 100, 30, "ergexp.sock");
  ASSERT_TRUE(pane.started());
  StartShell(pane);
  // The keys for the debug pauses come from a pipe; the output goes to the terminal.
  const std::string command = "yes | $E ergexp.ini x.frb /debug; echo EXIT=$?";
  pane.Type(command);
  ASSERT_TRUE(pane.WaitFor("EXIT=0")) << pane.Screen();
  ASSERT_TRUE(pane.WaitForPrompt()) << pane.Screen();
  EXPECT_FALSE(pane.AlternateScreen());
  std::vector<std::string> lines = Lines(pane.Screen());
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), ShellPane::kPrompt);
  EXPECT_EQ(lines[lines.size() - 2], "EXIT=0");
  // The name search writes every candidate over the one before, at the start of one line.
  size_t searched = 0;
  for (const std::string& line : lines) {
    if (line.find(" no outfile with same base name found.") != std::string::npos) ++searched;
  }
  EXPECT_EQ(searched, 1u) << pane.Screen();
}

TEST_F(TerminalShellTest, ErrorMessagesStayBelowTheShellsLines) {
  ShellPane pane(dir.path(), 60, 20, "error.sock");
  ASSERT_TRUE(pane.started());
  StartShell(pane);
  // No argument names a .pid file: the message, and the window stays open (a plain end).
  dir.Write("a.ini", "errorwaitingtime=1000\r\n");
  const std::string command = Patimp("./a.ini b.txt");
  pane.Type(command);
  ASSERT_TRUE(pane.WaitFor("EXIT=91")) << pane.Screen();
  ASSERT_TRUE(pane.WaitForPrompt()) << pane.Screen();
  ExpectEndScreen(pane.Screen(), command,
                  {"patimp for Windows", "Version 0.3", "",
                   // The terminal wraps the flowing line at its 60 columns.
                   "Nur Dateinamen mit der Endung *.pid oder *.PID k\xC3\xB6nnen als Au",
                   "sgabedatei", "angegeben werden.", "Programm abgebrochen", "EXIT=91"});
}

// The malformed line of a GDT file echoed in a message holds ESC sequences that would set the
// title, hide the text and clear the screen. They show as pictures and do nothing.
TEST_F(TerminalShellTest, ControlBytesFromTheGdtFileDoNothing) {
  const std::string hostile = "0xx\x1b]0;Pwned\a\x1b[8m\x1b[2J\x1b[H...\r\n";
  // Shown as: 0xx, the picture of ESC (U+2190), "]0;Pwned", the picture of BEL (U+2022) ...
  const std::string pictured =
      "0xx\xE2\x86\x90]0;Pwned\xE2\x80\xA2\xE2\x86\x90[8m\xE2\x86\x90[2J\xE2\x86\x90[H...";
  struct Row {
    const char* name;
    const char* ini;
    const char* shown;  // what the screen must show before the key
    const char* key;
    const char* exit;
  } rows[] = {
      // The record passes (the bad line is not counted): the confirmation must be readable.
      {"confirmation", "waitingtime=50\r\nfoundwaitingtime=50\r\naskforconfirmation=1\r\n",
       "3101: M\xC3\xBC"
       "ller",
       "j", "EXIT=0"},
      // A check fails: the message with the line stays on the screen until a key (in the
      // whole 80 x 25 buffer, where it does not scroll away).
      {"message",
       "waitingtime=50\r\nfoundwaitingtime=50\r\nerrorwaitingtime=-1\r\n"
       "reducescreensize=0\r\nexpectfield8315gdtidreceiver=ANDERS\r\n",
       "Bitte dr\xC3\xBC"
       "cken Sie eine Taste...",
       "k", "EXIT=94"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dir.Write("patimp.ini", row.ini);
    ShellPane pane(dir.path(), 80, 25, std::string(row.name) + ".sock");
    ASSERT_TRUE(pane.started());
    const std::string title_before = pane.Title();
    const std::string raw = dir / (std::string(row.name) + ".raw");
    pane.CaptureBytes(raw);
    StartShell(pane);
    pane.Type(Patimp("x.pid"));
    ASSERT_TRUE(WaitForDisplay(pane)) << pane.Screen();
    dir.Write("VIREDUZE.000", JuergenRecord(hostile));
    ASSERT_TRUE(pane.WaitFor(row.shown)) << pane.Screen();
    std::string screen = pane.Screen();
    const bool confirmation = std::string(row.name) == "confirmation";
    if (confirmation) {
      EXPECT_NE(screen.find("3000: 4711"), std::string::npos) << screen;
    }
    if (!confirmation) {
      EXPECT_NE(screen.find(pictured), std::string::npos) << screen;
      EXPECT_NE(screen.find("Fehler: angegebene und gefundene Feld\xC3\xA4nge"), std::string::npos);
    }
    pane.Keys(row.key);
    ASSERT_TRUE(pane.WaitFor(row.exit)) << pane.Screen();
    // The title is the one the pane had or patimp's own, never one from the file.
    std::string title = pane.Title();
    EXPECT_TRUE(title == title_before ||
                title == "PATIMP - Import von Patientendaten aus GDT-Datei\n")
        << title;
    std::string bytes = dir.Read(std::string(row.name) + ".raw");
    if (confirmation) {
      EXPECT_NE(bytes.find("3000: 4711"), std::string::npos);
    }
    for (const char* sequence : {"\x1b]0;Pwned", "Pwned\a", "\x1b[8m", "\x1b[2J\x1b[H."}) {
      EXPECT_EQ(bytes.find(sequence), std::string::npos) << row.name;
    }
  }
}

}  // namespace
