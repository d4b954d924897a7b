// patimp.exe and ergexp.exe in real console windows, as a practice sees them: wine on a virtual
// display, the window read from outside with window_peek, keys typed with xdotool. Every case
// saves a screenshot into the build tree (window-shots/).
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <iostream>
#include <string>
#include <thread>

#include "../patimp/gdt_record_builder.h"
#include "e2e_support.h"
#include "window_support.h"

namespace {

using patimp_test::FieldLine;
using patimp_test::Fields;
using patimp_test::Record;
using window_test::Look;
using window_test::LookAt;
using window_test::WaitForLook;
using window_test::WindowRun;

const char kTitle[] = "PATIMP - Import von Patientendaten aus GDT-Datei";
const char kMoving[] = "Programm kann mit ESC abgebrochen werden...";
const char kQuestion[] =
    "Soll die Befragung f\xC3\xBCr diesen Patienten durchgef\xC3\xBChrt werden? (J/N)";
const char kPressKey[] =
    "Bitte dr\xC3\xBC"
    "cken Sie eine Taste...";
const char kAbortContent[] =
    "keep\r\n\r\n\r\n\r\ngroup/pid:     (abort)\r\nname:          (abort)\r\n"
    "date of birth: (abort)\r\n";
const char kPatientContent[] =
    "keep\r\n\r\n\r\n\r\ngroup/pid: 4711\r\nname:  J\xFCrgen M\xFCller\r\n"
    "date of birth: 05.03.1961\r\n";

// A 6302 record with every field that the confirmation shows, umlauts in code page 437 and
// control bytes in 3628.
Fields EveryField() {
  return {{"8000", "6302"},
          {"8100", "*"},
          {"8316", "ZAVA_VOD"},
          {"8315", "Kondiskp"},
          {"9218", "02.10"},
          {"3000", "4711"},
          {"3100", "Dr."},
          {"3101", "M\x81ller"},
          {"3102", "J\x81rgen"},
          {"3103", "05031961"},
          {"3104", "Prof."},
          {"3105", "123456"},
          {"3106", "50667 K\x94ln"},
          {"3107", "Domplatz 1"},
          {"3108", "1"},
          {"3110", "1"},
          {"3622", "180"},
          {"3623", "75"},
          {"3628", "Deutsch\x07\x1b[2J"},
          {"8402", "ALLG00"},
          {"8410", "TEST01"}};
}

// What the confirmation shows for EveryField(), line by line (UTF-8; BEL and ESC as the
// console font's pictures).
const char* const kConfirmationLines[] = {"Anzeige der eingelesenen Daten:",
                                          "8000: 6302",
                                          "8100: 00308",
                                          "8316: ZAVA_VOD",
                                          "8315: Kondiskp",
                                          "9218: 02.10",
                                          "3000: 4711",
                                          "3100: Dr.",
                                          "3101: M\xC3\xBCller",
                                          "3102: J\xC3\xBCrgen",
                                          "3103: 05031961",
                                          "3104: Prof.",
                                          "3105: 123456",
                                          "3106: 50667 K\xC3\xB6ln",
                                          "3107: Domplatz 1",
                                          "3108: 1",
                                          "3110: 1",
                                          "3622: 180",
                                          "3623: 75",
                                          "3628: Deutsch\xE2\x80\xA2\xE2\x86\x90[2J",
                                          "8402: ALLG00",
                                          "8410: TEST01",
                                          kQuestion};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason = window_test::Start();
    if (!reason.empty()) GTEST_SKIP() << reason;
    dir.Write("x.pid", "keep\r\n");
  }
  void TearDown() override { window_test::Stop(); }

  // The shot is named after the case and `moment`.
  void Shot(const std::string& moment) {
    window_test::Screenshot(
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
        moment);
  }

  // The window with no scroll bar, showing its whole buffer, centred on the desktop.
  static void ExpectWholeBufferCentred(const Look& look, int columns, int rows) {
    EXPECT_EQ(look.columns, columns) << look.raw;
    EXPECT_EQ(look.rows, rows) << look.raw;
    EXPECT_EQ(look.view_right - look.view_left + 1, columns) << look.raw;
    EXPECT_EQ(look.view_bottom - look.view_top + 1, rows) << look.raw;
    EXPECT_FALSE(look.vscroll) << look.raw;
    EXPECT_FALSE(look.hscroll) << look.raw;
    EXPECT_TRUE(look.Centred(2)) << look.raw;
  }

  // The window once it shows `text`. A look reads the window's state and then its text, while
  // the program may still be writing: the one returned is taken after the text was seen.
  static Look WaitForText(const std::string& text, const std::string& exe = "patimp.exe") {
    Look look = WaitForLook(exe, [&](const Look& l) { return l.Shows(text); });
    EXPECT_TRUE(look.ok) << "never shown: " << text << "\n" << look.raw;
    if (!look.ok) return look;
    Look after = LookAt(exe);
    EXPECT_TRUE(after.ok) << after.raw;
    return after;
  }

  // No row holds a part of the waiting display's two texts.
  static void ExpectNoWaitingDisplay(const Look& look) {
    for (const std::string& row : look.rows_text) {
      for (const char* part : {"Warte auf", "GDT-Datei. ", "ESC", "werden..."}) {
        EXPECT_EQ(row.find(part), std::string::npos) << part << "\n" << look.raw;
      }
    }
  }

  // Each of `rows` is one whole row of the window.
  static void ExpectRows(const Look& look, std::initializer_list<const char*> rows) {
    for (const char* row : rows) {
      bool whole = false;
      for (const std::string& shown : look.rows_text) whole = whole || shown == row;
      EXPECT_TRUE(whole) << row << "\n" << look.raw;
    }
  }

  // Column (from 0) of `text` in the first row that holds it, or -1.
  static int ColumnOf(const Look& look, const std::string& text) {
    for (const std::string& row : look.rows_text) {
      size_t at = row.find(text);
      if (at != std::string::npos) return static_cast<int>(at);
    }
    return -1;
  }

  ScratchDir dir;
};

TEST_F(WindowTest, PatimpOutOfSightUntilTheConfirmationCentresIt) {
  dir.Write("patimp.ini",
            "displaywaitingmessage=0\r\naskforconfirmation=1\r\nwaitingtime=100\r\n"
            "foundwaitingtime=50\r\nerrorwaitingtime=-1\r\n");
  WindowRun run(PATIMP_EXE, {"x.pid"}, dir.path());
  ASSERT_TRUE(run.started());
  // Waiting without a display: the window is nowhere on the desktop.
  Look waiting = WaitForLook("patimp.exe", [](const Look&) { return true; });
  ASSERT_TRUE(waiting.ok) << waiting.raw;
  EXPECT_TRUE(waiting.OutOfSight()) << waiting.raw;
  Shot("waiting");
  dir.Write("VIREDUZE.000", Record(EveryField()));
  Look asking = WaitForText(kQuestion);
  ExpectWholeBufferCentred(asking, 80, 25);
  Shot("confirmation");
  window_test::Keys("type j");
  ASSERT_TRUE(run.WaitForEnd(30));
  EXPECT_EQ(run.exit_code(), 0);
  EXPECT_EQ(dir.Read("x.pid"), kPatientContent);
}

TEST_F(WindowTest, PatimpWaitingDisplayIn70x9MovesAndEscapeEndsWith98) {
  dir.Write("patimp.ini", "waitingtime=100\r\nerrorwaitingtime=-1\r\n");
  WindowRun run(PATIMP_EXE, {"x.pid"}, dir.path());
  ASSERT_TRUE(run.started());
  Look first = WaitForText(kMoving);
  EXPECT_EQ(first.title, kTitle);
  ExpectWholeBufferCentred(first, 70, 9);
  int column = ColumnOf(first, "Warte auf GDT-Datei.");
  ASSERT_GE(column, 0) << first.raw;
  // The text moves on with every pause.
  Look later = WaitForLook("patimp.exe", [&](const Look& l) {
    int now = ColumnOf(l, "Warte auf GDT-Datei.");
    return now >= 0 && now != column;
  });
  EXPECT_TRUE(later.ok) << first.raw;
  Shot("waiting");
  // Waiting blocks between searches: at most 5 % of a processor over 3 s.
  long before = window_test::CpuMilliseconds("patimp.exe");
  ASSERT_GE(before, 0);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  long after = window_test::CpuMilliseconds("patimp.exe");
  EXPECT_LE(after - before, 150) << "processor time in 3 s, ms";
  std::cout << "patimp used " << after - before << " ms of processor time in 3 s of waiting\n";

  window_test::Keys("key Escape");
  Look aborted = WaitForText(kPressKey);
  Shot("aborted");
  // The abort text starts on the display's rows, which are cleared first: each of its lines
  // stands whole on its row, and nothing of the display is left.
  ExpectNoWaitingDisplay(aborted);
  ExpectRows(aborted, {"GDT-Import abgebrochen. Frabina for Windows wird dar\xC3\xBC"
                       "ber",
                       "informiert, da\xC3\x9F keine g\xC3\xBCltige Patienten-ID vorliegt."});
  window_test::Keys("type x");
  ASSERT_TRUE(run.WaitForEnd(30));
  EXPECT_EQ(run.exit_code(), 98);
  EXPECT_EQ(dir.Read("x.pid"), kAbortContent);
}

TEST_F(WindowTest, PatimpWaitingDisplayIn49x4) {
  dir.Write("patimp.ini", "waitingtime=100\r\nerrorwaitingtime=0\r\n");
  WindowRun run(PATIMP_EXE, {"x.pid"}, dir.path());
  ASSERT_TRUE(run.started());
  Look look = WaitForText("Warte auf GDT-Datei.");
  EXPECT_EQ(look.title, kTitle);
  ExpectWholeBufferCentred(look, 49, 4);
  Shot("waiting");
  window_test::Keys("key Escape");
  ASSERT_TRUE(run.WaitForEnd(30));
  EXPECT_EQ(run.exit_code(), 98);
}

// The file arrives while the 70 x 9 display runs: the confirmation shows the whole patient.
TEST_F(WindowTest, PatimpConfirmationOfAFileThatArrivesWhileItWaits) {
  dir.Write("patimp.ini",
            "waitingtime=100\r\nfoundwaitingtime=100\r\naskforconfirmation=1\r\n"
            "errorwaitingtime=-1\r\nreplaceCharsBelow32by128=0\r\n");
  WindowRun run(PATIMP_EXE, {"x.pid"}, dir.path());
  ASSERT_TRUE(run.started());
  Look waiting = WaitForText(kMoving);
  EXPECT_EQ(waiting.columns, 70) << waiting.raw;
  dir.Write("VIREDUZE.000", Record(EveryField()));
  Look asking = WaitForText(kQuestion);
  Shot("confirmation");
  // Every line, in this order.
  std::string text = asking.Text();
  std::string missing;
  size_t at = 0;
  for (const char* line : kConfirmationLines) {
    size_t found = text.find(std::string(line) + "\n", at);
    if (found == std::string::npos) {
      missing += std::string(line) + "\n";
    } else {
      at = found;
    }
  }
  EXPECT_EQ(missing, "") << "not shown in their place; the window shows:\n" << asking.raw;
  EXPECT_EQ(asking.title, kTitle);
  ExpectWholeBufferCentred(asking, 80, 25);

  // Keys that are no answer change nothing.
  window_test::Keys("type q");
  window_test::Keys("key Return Escape space");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(run.Ended());
  Look still = LookAt("patimp.exe");
  EXPECT_TRUE(still.Shows(std::string(kQuestion) + "\n")) << still.raw;
  window_test::Keys("type j");
  ASSERT_TRUE(run.WaitForEnd(30));
  EXPECT_EQ(run.exit_code(), 0);
  EXPECT_EQ(dir.Read("x.pid"), kPatientContent);
}

TEST_F(WindowTest, PatimpAnswerNoWritesTheAbortContent) {
  dir.Write("patimp.ini", "foundwaitingtime=50\r\naskforconfirmation=1\r\n");
  dir.Write("VIREDUZE.000", Record(EveryField()));
  WindowRun run(PATIMP_EXE, {"x.pid"}, dir.path());
  ASSERT_TRUE(run.started());
  Look asking = WaitForText(kQuestion);
  ExpectWholeBufferCentred(asking, 80, 25);
  Shot("confirmation");
  window_test::Keys("type n");
  ASSERT_TRUE(run.WaitForEnd(30));
  EXPECT_EQ(run.exit_code(), 0);
  EXPECT_EQ(dir.Read("x.pid"), kAbortContent);
}

// A malformed line with escape sequences and a bell is echoed as the console font's pictures:
// the title stays, nothing is wiped or hidden.
TEST_F(WindowTest, PatimpShowsControlBytesOfAMalformedLineAsPictures) {
  dir.Write("patimp.ini",
            "waitingtime=100\r\nfoundwaitingtime=50\r\nerrorwaitingtime=-1\r\n"
            "reducescreensize=0\r\n");
  WindowRun run(PATIMP_EXE, {"x.pid"}, dir.path());
  ASSERT_TRUE(run.started());
  WaitForText(kMoving);
  // The malformed line is not counted; 8100 counts it, so the record fails with 91 and the
  // window waits for a key with everything on it.
  const std::string malformed = "0xx\x1b]0;Pwned\x07\x1b[8m\x1b[2J\x1b[H";
  Fields fields = patimp_test::With(EveryField(), "8100", "00334");
  dir.Write("VIREDUZE.000",
            Record(fields).insert(FieldLine("8000", "6302").size(), malformed + "\r\n"));
  Look look = WaitForText(kPressKey);
  Shot("aborted");
  // The message starts where the waiting display put the cursor; the display's rows are
  // cleared first.
  ExpectNoWaitingDisplay(look);
  EXPECT_TRUE(
      look.Shows("0xx\xE2\x86\x90]0;Pwned\xE2\x80\xA2\xE2\x86\x90[8m\xE2\x86\x90[2J"
                 "\xE2\x86\x90[H"))
      << look.raw;
  EXPECT_TRUE(
      look.Shows("Fehler: angegebene und gefundene Feld\xC3\xA4nge stimmen nicht "
                 "\xC3\xBC"
                 "berein:"))
      << look.raw;
  EXPECT_TRUE(look.Shows("patimp for Windows\nVersion 0.3\n")) << look.raw;
  EXPECT_TRUE(look.Shows("GDT-Import abgebrochen.")) << look.raw;
  EXPECT_EQ(look.title, kTitle);
  window_test::Keys("type x");
  ASSERT_TRUE(run.WaitForEnd(30));
  EXPECT_EQ(run.exit_code(), 91);
}

// Closing the window while patimp waits ends it with 255 where the platform delivers the Close
// event (close_probe shows whether it does; wine 8 ends every program in the window with 0).
// Either way the .pid file keeps the abort content.
TEST_F(WindowTest, PatimpClosedWhileItWaits) {
  int probe = window_test::CloseProbeExitCode();
  ASSERT_TRUE(probe == 7 || probe == 0) << "close_probe ended with " << probe;
  dir.Write("patimp.ini", "waitingtime=100\r\nerrorwaitingtime=-1\r\n");
  WindowRun run(PATIMP_EXE, {"x.pid"}, dir.path());
  ASSERT_TRUE(run.started());
  WaitForText(kMoving);
  Shot("waiting");
  ASSERT_TRUE(window_test::CloseWindow(kTitle));
  ASSERT_TRUE(run.WaitForEnd(30));
  EXPECT_EQ(run.exit_code(), probe == 7 ? 255 : 0) << "close_probe ended with " << probe;
  EXPECT_EQ(dir.Read("x.pid"), kAbortContent);
}

TEST_F(WindowTest, ErgexpDebugTraceIn127ColumnsContinuesOnAKey) {
  dir.Write("ergexp.ini", "");
  WindowRun run(ERGEXP_EXE, {"/debug"}, dir.path());
  ASSERT_TRUE(run.started());
  Look pause = WaitForText("Press any key to continue...", "ergexp.exe");
  Shot("pause");
  // Wine's console now and then widens the buffer to its window's client area (seen: 129
  // columns for 127), after the program set it.
  EXPECT_GE(pause.columns, 127) << pause.raw;
  EXPECT_LE(pause.columns, 130) << pause.raw;
  EXPECT_EQ(pause.rows, 512) << pause.raw;
  // All columns in sight, no horizontal bar. (A buffer taller than the window keeps wine's
  // vertical bar: wine's console shows it whatever the program asks.)
  EXPECT_GE(pause.view_right - pause.view_left + 1, 127) << pause.raw;
  EXPECT_FALSE(pause.hscroll) << pause.raw;
  size_t lines = pause.Text().find_last_not_of('\n');
  window_test::Keys("type x");
  // Without a result file the run ends with 99 and leaves its window open, inactive.
  Look ended =
      WaitForLook("ergexp.exe", [](const Look& l) { return l.title.rfind("(Inactive ", 0) == 0; });
  ASSERT_TRUE(ended.ok) << ended.raw;
  EXPECT_GT(ended.Text().find_last_not_of('\n'), lines) << ended.raw;
  Shot("ended");
  ASSERT_TRUE(window_test::CloseWindow(ended.title));
  ASSERT_TRUE(run.WaitForEnd(30));
}

// After an error ergexp leaves its window open as "(Inactive <title>)"; closing it ends the
// process with the error number where the platform delivers the Close event (wine 8: 0).
TEST_F(WindowTest, ErgexpInactiveTitleAfterAnError) {
  int probe = window_test::CloseProbeExitCode();
  ASSERT_TRUE(probe == 7 || probe == 0) << "close_probe ended with " << probe;
  dir.Write("ergexp.ini", "");
  WindowRun run(ERGEXP_EXE, {"missing\\a.frb"}, dir.path());
  ASSERT_TRUE(run.started());
  Look look =
      WaitForLook("ergexp.exe", [](const Look& l) { return l.title.rfind("(Inactive ", 0) == 0; });
  ASSERT_TRUE(look.ok) << look.raw;
  Shot("inactive");
  EXPECT_EQ(look.title.back(), ')') << look.title;
  EXPECT_NE(look.title.find("ergexp.exe"), std::string::npos) << look.title;
  EXPECT_TRUE(look.Shows("Fehler 3 ")) << look.raw;
  EXPECT_TRUE(look.Shows("Programm abgebrochen.")) << look.raw;
  EXPECT_FALSE(run.Ended());
  ASSERT_TRUE(window_test::CloseWindow(look.title));
  ASSERT_TRUE(run.WaitForEnd(30));
  EXPECT_EQ(run.exit_code(), probe == 7 ? 3 : 0) << "close_probe ended with " << probe;
}

// patimp /check in a window of its own: the verdicts and the end on the screen at once (no
// pause, no key), the window then left open as "(Inactive ...)" for reading; the GDT file and
// the .pid file as they were.
TEST_F(WindowTest, PatimpCheckShowsItsVerdictsAndStaysOpenForReading) {
  dir.Write("patimp.ini", "errorwaitingtime=-1\r\nfoundwaitingtime=60000\r\n");
  const std::string gdt = Record(patimp_test::With(EveryField(), "8316", "PRAX_EDV"));
  dir.Write("VIREDUZE.000", gdt);
  WindowRun run(PATIMP_EXE, {"/check", "VIREDUZE.000"}, dir.path());
  ASSERT_TRUE(run.started());
  Look look =
      WaitForLook("patimp.exe", [](const Look& l) { return l.title.rfind("(Inactive ", 0) == 0; });
  ASSERT_TRUE(look.ok) << look.raw;
  Shot("checked");
  // All of it can be scrolled back to: the buffer holds the report from its banner on.
  EXPECT_GE(look.columns, 80) << look.raw;
  EXPECT_EQ(look.rows, 500) << look.raw;
  EXPECT_TRUE(look.vscroll) << look.raw;
  EXPECT_TRUE(look.Shows("patimp for Windows\nVersion 0.3\n")) << look.raw;
  EXPECT_TRUE(look.Shows("  8000: 6302\n  8100: ")) << look.raw;
  EXPECT_TRUE(look.Shows("Ergebnis: Exit-Code 95 (ein Import w\xC3\xBCrde abbrechen)."))
      << look.raw;
  EXPECT_TRUE(look.Shows("  Sender-Identifikation (8316):         FEHLER, Exit-Code 95"))
      << look.raw;
  EXPECT_TRUE(
      look.Shows("Nur gepr\xC3\xBC"
                 "ft: nichts gel\xC3\xB6scht, keine .pid-Datei geschrieben."))
      << look.raw;
  EXPECT_EQ(dir.Read("VIREDUZE.000"), gdt);
  EXPECT_EQ(dir.Read("x.pid"), "keep\r\n");
  ASSERT_TRUE(window_test::CloseWindow(look.title));
  ASSERT_TRUE(run.WaitForEnd(30));
}

}  // namespace
