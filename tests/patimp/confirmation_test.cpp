// The confirmation after a wait with the reduced waiting window: the whole patient is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patimp_test_support.h"

namespace {

using namespace patimp_test;

TEST(PatimpConfirmationTest, ReducedWindowGrowsBackToShowTheWholePatient) {
  struct Row {
    const char* ini;
    int waiting_columns, waiting_rows;  // the buffer while waiting
  } rows[] = {
      {"", 70, 9},
      {"errorwaitingtime=0\r\n", 49, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.waiting_columns);
    PatimpRig rig(
        std::string("waitingtime=1000\r\nfoundwaitingtime=0\r\naskforconfirmation=1\r\n") +
        row.ini);
    FakeTerminal& terminal = rig.fake.terminal;
    terminal.input_ends = false;
    const uint32_t arrival = rig.fake.clock.now_ms + 3500;
    int waiting_columns = 0, waiting_rows = 0;
    std::vector<std::string> at_question;
    terminal.on_wait = [&](uint32_t now) {
      if (now == arrival) {
        waiting_columns = terminal.buffer_columns;
        waiting_rows = terminal.buffer_rows;
        rig.fake.fs.AddFile(kGdtPath, Record(With(GoodFields(), "3101", "M\x81ller")));
      }
      // The question on the last row of the buffer; a minute later the answer comes anyway,
      // so that a question out of place fails the test instead of waiting for ever.
      bool asked = terminal.screen.rows() == 25 && terminal.screen.Text(25).substr(0, 4) == "Soll";
      if (at_question.empty() && (asked || now == arrival + 60000)) {
        for (int r = 1; r <= terminal.screen.rows(); ++r) {
          at_question.emplace_back(terminal.screen.Text(r));
        }
        terminal.QueueKey('j');
      }
    };
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(waiting_columns, row.waiting_columns);
    EXPECT_EQ(waiting_rows, row.waiting_rows);
    EXPECT_EQ(terminal.buffer_columns, 80);
    EXPECT_EQ(terminal.buffer_rows, 25);
    EXPECT_TRUE(terminal.shown);
    // Every line of the dialogue is in the buffer when the question is asked (the screen's
    // rows without their trailing blanks).
    std::vector<std::string> dialogue = ConfirmationLines();
    for (std::string& line : dialogue) line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_EQ(at_question, dialogue);
    std::string patient =
        kPidHead + "group/pid: 4711\r\nname:  Anna M\xFCller\r\ndate of birth: 05.03.1961\r\n";
    EXPECT_EQ(rig.Pid(), patient);
  }
}

// While the question waits, the terminal is told to keep the patient's rows in view: from the
// number to the date of birth, and nothing kept once the answer is in.
TEST(PatimpConfirmationTest, PatientsRowsAreKeptInViewWhileTheQuestionWaits) {
  PatimpRig rig("waitingtime=10\r\nfoundwaitingtime=0\r\naskforconfirmation=1\r\n");
  FakeTerminal& terminal = rig.fake.terminal;
  rig.fake.fs.AddFile(kGdtPath, Record(With(GoodFields(), "3101", "M\x81ller")));
  // An answer that is none first: the question is asked again, the rows still kept.
  terminal.input_ends = false;
  size_t answered = 0;
  terminal.on_wait = [&](uint32_t) {
    if (terminal.awaited.size() > answered) terminal.QueueKey("xj"[answered++]);
  };
  EXPECT_EQ(rig.Run(), 0);
  ASSERT_EQ(terminal.awaited.size(), 2u);
  for (const FakeTerminal::AwaitedKey& key : terminal.awaited) {
    EXPECT_EQ(key.keep_first, 8);
    EXPECT_EQ(key.keep_last, 12);
    EXPECT_EQ(key.kept_rows, (std::vector<std::string>{"3000: 4711", "3100:", "3101: M\xFCller",
                                                       "3102: Anna", "3103: 05031961"}));
    EXPECT_EQ(key.cursor_row,
              "Soll die Befragung f\xFCr diesen Patienten durchgef\xFChrt werden? (J/N)");
  }
  EXPECT_EQ(terminal.keep_first, 0);
  EXPECT_EQ(terminal.keep_last, 0);
}

// A terminal that goes away (a hang-up the signal never told) ends the run with 255 and the
// abort content, while patimp waits for the GDT file and at the question; the request stays.
TEST(PatimpConfirmationTest, TerminalThatWentAwayEndsTheRunWith255) {
  for (bool at_question : {false, true}) {
    SCOPED_TRACE(at_question ? "at the question" : "waiting for the GDT file");
    PatimpRig rig("waitingtime=100\r\nfoundwaitingtime=0\r\naskforconfirmation=1\r\n");
    FakeTerminal& terminal = rig.fake.terminal;
    terminal.input_ends = false;
    if (at_question) rig.fake.fs.AddFile(kGdtPath, Record(GoodFields()));
    const uint32_t gone_at = rig.fake.clock.now_ms + 2000;
    terminal.on_wait = [&](uint32_t now) {
      if (now >= gone_at) terminal.input_gone = true;
    };
    EXPECT_EQ(rig.Run(), 255);
    EXPECT_EQ(rig.Pid(), kPidAbort);
    EXPECT_EQ(rig.fake.fs.Exists(kGdtPath), at_question);
    // Ended when it went away, not a wait later.
    EXPECT_LT(rig.fake.clock.now_ms, gone_at + 200);
  }
}

}  // namespace
