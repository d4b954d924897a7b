#include "console/console.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/program_end.h"
#include "platform/fake/fake_platform.h"

namespace {

// The fake terminal, also recording what it does not keep by itself: each Write call, each
// clear to the end of a line and the timeout of each key wait.
class RecordingTerminal : public FakeTerminal {
 public:
  using FakeTerminal::FakeTerminal;
  void Write(std::string_view text) override {
    writes.emplace_back(text);
    FakeTerminal::Write(text);
  }
  void ClearToEndOfLine() override {
    ++clears_to_end;
    output += "<CLREOL>";
  }
  int WaitForKey(int timeout_ms) override {
    wait_timeouts.push_back(timeout_ms);
    return FakeTerminal::WaitForKey(timeout_ms);
  }

  std::vector<std::string> writes;
  int clears_to_end = 0;
  std::vector<int> wait_timeouts;
};

class ConsoleTest : public ::testing::Test {
 protected:
  FakeClock clock;
  RecordingTerminal terminal{clock};
  Console console{terminal, clock};
};

TEST_F(ConsoleTest, WrapsAtTheColumnCountOfTheBuffer) {
  struct Case {
    int columns, rows;
    int length;  // bytes written by one Write
    int column, row;
    std::string output;
  } cases[] = {
      {80, 25, 5, 6, 1, "aaaaa"},
      {80, 25, 79, 80, 1, std::string(79, 'a')},
      {80, 25, 81, 2, 2, std::string(80, 'a') + "\n" + "a"},
      {80, 25, 200, 41, 3,
       std::string(80, 'a') + "\n" + std::string(80, 'a') + "\n" + std::string(40, 'a')},
      {49, 4, 50, 2, 2, std::string(49, 'a') + "\n" + "a"},
      {49, 4, 48, 49, 1, std::string(48, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns, " + std::to_string(c.length) + " bytes");
    FakeClock case_clock;
    RecordingTerminal case_terminal{case_clock};
    Console case_console{case_terminal, case_clock};
    case_console.SetBufferSize(c.columns, c.rows);
    case_console.Write(std::string(c.length, 'a'));
    EXPECT_EQ(case_console.Column(), c.column);
    EXPECT_EQ(case_console.Row(), c.row);
    EXPECT_EQ(case_terminal.output, c.output);
    EXPECT_EQ(case_terminal.buffer_columns, c.columns);
    EXPECT_EQ(case_terminal.buffer_rows, c.rows);
  }
}

TEST_F(ConsoleTest, TextEndingInTheLastColumnLeavesTheCursorInColumnOneOfTheNextRow) {
  for (int columns : {80, 49}) {
    SCOPED_TRACE(columns);
    FakeClock case_clock;
    RecordingTerminal case_terminal{case_clock};
    Console case_console{case_terminal, case_clock};
    case_console.SetBufferSize(columns, 25);
    case_console.Write(std::string(columns - 10, 'x'));
    case_console.Write(std::string(10, 'y'));
    EXPECT_EQ(case_console.Column(), 1);
    EXPECT_EQ(case_console.Row(), 2);
    EXPECT_EQ(case_terminal.output, std::string(columns - 10, 'x') + std::string(10, 'y') + "\n");
    // The next text starts on the new row; a line end after it adds one row more.
    case_console.WriteLine("z");
    EXPECT_EQ(case_console.Column(), 1);
    EXPECT_EQ(case_console.Row(), 3);
  }
}

TEST_F(ConsoleTest, TextGoesToTheTerminalInRunsNotByteByByte) {
  console.Write(std::string(200, 'r'));
  EXPECT_EQ(terminal.writes, (std::vector<std::string>{std::string(80, 'r'), std::string(80, 'r'),
                                                       std::string(40, 'r')}));
  terminal.writes.clear();
  console.WriteLine("Hallo Welt");
  EXPECT_EQ(terminal.writes, std::vector<std::string>{"Hallo Welt"});
}

TEST_F(ConsoleTest, LineEndsMoveToColumnOneOfTheNextRow) {
  console.Write("abc");
  EXPECT_EQ(console.Column(), 4);
  console.WriteLine();
  EXPECT_EQ(console.Column(), 1);
  EXPECT_EQ(console.Row(), 2);
  console.WriteLine("Zeile");
  EXPECT_EQ(console.Row(), 3);
  EXPECT_EQ(terminal.output, "abc\nZeile\n");
}

// CR, LF and the other control bytes in a text come from data: each is one cell that the
// device shows as a picture, never a line end, a return or an escape.
TEST_F(ConsoleTest, ControlBytesInATextAreCellsNotOperations) {
  console.Write("eins\nzwei\rdrei\x1b[2J\a");
  EXPECT_EQ(console.Column(), 20);
  EXPECT_EQ(console.Row(), 1);
  EXPECT_EQ(terminal.writes, std::vector<std::string>{"eins\nzwei\rdrei\x1b[2J\a"});
  EXPECT_EQ(terminal.screen.Text(1), "eins\nzwei\rdrei\x1b[2J\a");
  EXPECT_EQ(terminal.clear_screens, 0);
  // They wrap like any other byte.
  console.Write(std::string(61, '\n') + "x");
  EXPECT_EQ(console.Row(), 2);
  EXPECT_EQ(console.Column(), 2);
  EXPECT_EQ(terminal.screen.Text(2), "x");
}

TEST_F(ConsoleTest, RowsBelowTheLastScrollAndTheRowStaysTheLast) {
  console.SetBufferSize(49, 4);
  for (int i = 0; i < 6; ++i) console.WriteLine("Zeile");
  EXPECT_EQ(console.Row(), 4);
  EXPECT_EQ(console.Column(), 1);
  // Wrapping on the last row scrolls as well.
  console.Write(std::string(60, 'w'));
  EXPECT_EQ(console.Row(), 4);
  EXPECT_EQ(console.Column(), 12);
  EXPECT_EQ(terminal.Lines().size(), 8u);
}

TEST_F(ConsoleTest, CursorOperationsReachTheTerminal) {
  console.GotoXY(10, 3);
  EXPECT_EQ(console.Column(), 10);
  EXPECT_EQ(console.Row(), 3);
  console.Write("abc");
  EXPECT_EQ(console.Column(), 13);
  console.CarriageReturn();
  EXPECT_EQ(console.Column(), 1);
  EXPECT_EQ(console.Row(), 3);
  console.ClearToEndOfLine();
  EXPECT_EQ(terminal.clears_to_end, 1);
  EXPECT_EQ(terminal.output, "abc\r<CLREOL>");
  // Positions outside the buffer are brought to its edge.
  console.GotoXY(0, -1);
  console.GotoXY(200, 30);
  EXPECT_EQ(terminal.moves, (std::vector<std::pair<int, int>>{{10, 3}, {1, 1}, {80, 25}}));
  console.ClearScreen();
  EXPECT_EQ(terminal.clear_screens, 1);
  EXPECT_EQ(console.Column(), 1);
  EXPECT_EQ(console.Row(), 1);
}

// Rows marked as drawn for the moment are cleared whole before the next text, wherever the
// cursor stands; cursor moves and clears alone leave them, ClearScreen and Forget drop the mark.
TEST(ConsoleTransientRowsTest, ClearedBeforeTheNextTextOnly) {
  struct Case {
    const char* name;
    int first, count;
    void (*between)(Console&);
    std::vector<std::string> rows;  // rows 1 to 5 afterwards
  } cases[] = {
      {"next text", 2, 2, [](Console&) {}, {"row 1", "x", "", "row 4", ""}},
      {"cursor moves and clears first",
       2,
       2,
       [](Console& c) {
         c.GotoXY(3, 3);
         c.ClearToEndOfLine();
         c.GotoXY(1, 2);
       },
       {"row 1", "x", "", "row 4", ""}},
      {"rows past the buffer's end", 4, 5, [](Console&) {}, {"row 1", "xow 2", "row 3", "", ""}},
      {"forgotten",
       2,
       2,
       [](Console& c) { c.ForgetTransientRows(); },
       {"row 1", "xow 2", "row 3", "row 4", ""}},
      {"no rows", 2, 0, [](Console&) {}, {"row 1", "xow 2", "row 3", "row 4", ""}},
      {"cleared screen", 2, 2, [](Console& c) { c.ClearScreen(); }, {"x", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    FakeTerminal terminal{clock};
    Console console{terminal, clock};
    console.SetBufferSize(20, 5);
    for (const char* text : {"row 1", "row 2", "row 3", "row 4"}) console.WriteLine(text);
    console.GotoXY(1, 2);
    console.MarkTransientRows(c.first, c.count);
    c.between(console);
    EXPECT_EQ(terminal.screen.Text(2), c.name == std::string("cleared screen") ? "" : "row 2");
    console.Write("x");
    std::vector<std::string> rows;
    for (int r = 1; r <= 5; ++r) rows.emplace_back(terminal.screen.Text(r));
    EXPECT_EQ(rows, c.rows);
    // The text went where the cursor stood.
    EXPECT_EQ(console.Column(), 2);
    // Only once: the next text does not clear again.
    console.WriteLine();
    console.Write("y");
    EXPECT_EQ(terminal.screen.Text(console.Row()).substr(0, 1), "y");
    EXPECT_EQ(terminal.screen.Text(1), c.name == std::string("cleared screen") ? "x" : "row 1");
  }
}

TEST_F(ConsoleTest, SmallerBufferKeepsTheCursorInside) {
  console.GotoXY(70, 20);
  console.SetBufferSize(49, 4);
  EXPECT_EQ(console.Column(), 49);
  EXPECT_EQ(console.Row(), 4);
  EXPECT_EQ(console.columns(), 49);
  EXPECT_EQ(console.rows(), 4);
}

TEST_F(ConsoleTest, WindowIsCreatedByTheFirstWriteOrKeyRead) {
  console.SetTitle("PATIMP");
  console.SetBufferSize(70, 9);
  console.SetOrigin(-2000, -2000);
  console.SetBreakCheck(false);
  EXPECT_FALSE(console.created());
  EXPECT_EQ(terminal.title, "PATIMP");
  EXPECT_EQ(terminal.origin_x, -2000);
  EXPECT_FALSE(terminal.break_check);
  console.Write("x");
  EXPECT_TRUE(console.created());

  Console reader{terminal, clock};
  terminal.QueueKeys("k");
  EXPECT_FALSE(reader.created());
  EXPECT_EQ(reader.ReadKey(), 'k');
  EXPECT_TRUE(reader.created());
}

TEST_F(ConsoleTest, ShowCentredAndCloseReachTheTerminal) {
  console.SetPixelSize(100, 100);
  console.ShowCentred();
  EXPECT_TRUE(terminal.shown);
  EXPECT_TRUE(console.created());
  EXPECT_EQ(terminal.pixel_width, 100);
  console.Close();
  EXPECT_TRUE(terminal.closed);
}

TEST_F(ConsoleTest, ReadKeyReturnsQueuedKeysInOrder) {
  terminal.QueueKeys("jN");
  terminal.QueueKey(13);
  terminal.QueueKey(27);
  EXPECT_EQ(console.ReadKey(), 'j');
  EXPECT_EQ(console.ReadKey(), 'N');
  EXPECT_EQ(console.ReadKey(), 13);
  EXPECT_EQ(console.ReadKey(), 27);
}

TEST_F(ConsoleTest, ReadKeyBlocksUntilAKeyComes) {
  terminal.input_ends = false;
  const uint32_t start = clock.now_ms;
  terminal.on_wait = [&](uint32_t now) {
    if (now - start == 2300) terminal.QueueKeys("x");
  };
  EXPECT_EQ(console.ReadKey(), 'x');
  EXPECT_EQ(clock.now_ms - start, 2300u);
  // Long blocks, each ended by the key or its time, not a loop that looks every few ms.
  EXPECT_EQ(terminal.wait_timeouts, (std::vector<int>{1000, 1000, 1000}));
}

TEST_F(ConsoleTest, ReadKeyAfterTheEndOfInputEndsTheRunWith255) {
  terminal.QueueKeys("a");
  EXPECT_EQ(console.ReadKey(), 'a');
  try {
    console.ReadKey();
    FAIL() << "ReadKey returned after the end of input";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 255);
  }
  // It stays so.
  EXPECT_THROW(console.ReadKey(), ProgramEnd);
}

TEST_F(ConsoleTest, KeyPressedDoesNotConsumeTheKey) {
  terminal.QueueKeys("kl");
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 'k');
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 'l');
  // Input has ended: no key will come, and a key test says so every time.
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_FALSE(console.KeyPressed());
}

TEST_F(ConsoleTest, KeyPressedWithoutAKeyDoesNotWaitLong) {
  terminal.input_ends = false;
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_EQ(terminal.wait_timeouts, std::vector<int>{0});
}

TEST_F(ConsoleTest, WaitForKeyPressedWaitsOutItsTimeInOneWait) {
  struct Row {
    bool input_ends;
    std::vector<int> timeouts;  // of the terminal's waits
  } rows[] = {
      {false, {150}},
      // The first wait tells the end at once; the time is still waited out, in one wait.
      {true, {150, 150}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input_ends ? "input ended" : "input open");
    FakeClock case_clock;
    RecordingTerminal case_terminal{case_clock};
    Console case_console{case_terminal, case_clock};
    case_terminal.input_ends = row.input_ends;
    const uint32_t start = case_clock.now_ms;
    EXPECT_FALSE(case_console.WaitForKeyPressed(150));
    EXPECT_EQ(case_clock.now_ms - start, 150u);
    EXPECT_EQ(case_terminal.wait_timeouts, row.timeouts);
  }
}

TEST_F(ConsoleTest, WaitForKeyPressedReturnsWhenAKeyComesAndKeepsIt) {
  terminal.input_ends = false;
  const uint32_t start = clock.now_ms;
  terminal.on_wait = [&](uint32_t now) {
    if (now - start == 60) terminal.QueueKeys("q");
  };
  EXPECT_TRUE(console.WaitForKeyPressed(1000));
  EXPECT_EQ(clock.now_ms - start, 60u);
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 'q');
}

TEST_F(ConsoleTest, WaitForKeyPressedWithAKeyWaitingReturnsAtOnce) {
  terminal.QueueKeys("a");
  ASSERT_TRUE(console.KeyPressed());
  const uint32_t before = clock.now_ms;
  EXPECT_TRUE(console.WaitForKeyPressed(5000));
  EXPECT_EQ(clock.now_ms, before);
  EXPECT_EQ(console.ReadKey(), 'a');
}

TEST_F(ConsoleTest, DiscardKeysDropsEveryWaitingKey) {
  terminal.interactive_input = true;
  terminal.input_ends = false;
  terminal.QueueKeys("abc");
  ASSERT_TRUE(console.KeyPressed());  // 'a' is now held by the console
  console.DiscardKeys();
  EXPECT_FALSE(console.KeyPressed());
  // A key that comes later is read as usual.
  terminal.QueueKeys("J");
  EXPECT_EQ(console.ReadKey(), 'J');
}

TEST_F(ConsoleTest, DiscardKeysKeepsScriptedKeys) {
  // Keys from a pipe are answers a script gives on purpose, not type-ahead.
  terminal.QueueKeys("xy");
  ASSERT_TRUE(console.KeyPressed());
  console.DiscardKeys();
  EXPECT_EQ(console.ReadKey(), 'x');
  EXPECT_EQ(console.ReadKey(), 'y');
}

TEST_F(ConsoleTest, DiscardKeysAtTheEndOfInputLeavesNothing) {
  terminal.interactive_input = true;
  terminal.QueueKeys("xy");
  console.DiscardKeys();
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_THROW(console.ReadKey(), ProgramEnd);
}

// A terminal that went away ends every key read, key test and wait with 255, not only a read.
TEST_F(ConsoleTest, EveryKeyWaitEndsTheRunWhenTheTerminalWentAway) {
  const std::vector<std::pair<const char*, void (*)(Console&)>> waits = {
      {"ReadKey", [](Console& c) { c.ReadKey(); }},
      {"KeyPressed", [](Console& c) { c.KeyPressed(); }},
      {"WaitForKeyPressed", [](Console& c) { c.WaitForKeyPressed(500); }},
      {"DiscardKeys", [](Console& c) { c.DiscardKeys(); }},
  };
  for (const auto& [name, wait] : waits) {
    SCOPED_TRACE(name);
    FakeClock wait_clock;
    FakeTerminal gone{wait_clock};
    gone.interactive_input = true;
    gone.input_gone = true;
    Console c(gone, wait_clock);
    try {
      wait(c);
      ADD_FAILURE() << "returned after the terminal went away";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.code, 255);
    }
  }
}

// Kept rows go to the terminal, move up with the text when the buffer scrolls, and end with a
// clear of the screen; a read tells the terminal that a key is awaited.
TEST_F(ConsoleTest, KeptRowsFollowTheBuffer) {
  console.SetBufferSize(10, 4);
  console.KeepRowsInView(2, 3);
  EXPECT_EQ(std::make_pair(terminal.keep_first, terminal.keep_last), std::make_pair(2, 3));
  for (int i = 0; i < 4; ++i) console.WriteLine("z");
  // The cursor was on row 1: three line ends to the last row, the fourth scrolls once.
  EXPECT_EQ(std::make_pair(terminal.keep_first, terminal.keep_last), std::make_pair(1, 2));
  console.WriteLine("z");
  console.WriteLine("z");
  EXPECT_EQ(std::make_pair(terminal.keep_first, terminal.keep_last), std::make_pair(0, 0));
  console.KeepRowsInView(1, 2);
  console.ClearScreen();
  EXPECT_EQ(std::make_pair(terminal.keep_first, terminal.keep_last), std::make_pair(0, 0));
  terminal.QueueKeys("k");
  EXPECT_TRUE(terminal.awaited.empty());
  EXPECT_EQ(console.ReadKey(), 'k');
  EXPECT_EQ(terminal.awaited.size(), 1u);
}

}  // namespace

// A message with a long path breaks after a "/" or "\" in the last quarter of the row, so that
// no part of the path is split; without one it wraps where the row is full. Redirected output
// keeps its lines whole.
TEST(ConsoleMessageLineTest, BreaksAfterASeparatorNearTheRowEnd) {
  struct Case {
    bool interactive;
    int columns;
    std::string text;
    std::string output;
  } cases[] = {
      // "/" at column 35 of 40 (in the last quarter): the row ends after it.
      {true, 40, "Fehler 3 beim Suchen in /praxis/gdt/arbeitsplatz-07/",
       "Fehler 3 beim Suchen in /praxis/gdt/\narbeitsplatz-07/\n"},
      // Backslashes count as well.
      {true, 40, "Fehler 3 beim Suchen in C:\\PRAXIS\\GDT\\ARBEITSPLATZ-07\\",
       "Fehler 3 beim Suchen in C:\\PRAXIS\\GDT\\\nARBEITSPLATZ-07\\\n"},
      // The last "/" at column 24, before the last quarter: cut where the row is full.
      {true, 40, "Fehler 3 beim Suchen in /abcdefghijklmnopqrstuvwxyz",
       "Fehler 3 beim Suchen in /abcdefghijklmno\npqrstuvwxyz\n"},
      // Two breaks.
      {true, 20, "Datei /aaaaaaaa/bbbbbbbbbbbbbbbbb/ccccc",
       "Datei /aaaaaaaa/\nbbbbbbbbbbbbbbbbb/\nccccc\n"},
      // It fits: one line.
      {true, 40, "Fehler 3 beim Suchen in /praxis/", "Fehler 3 beim Suchen in /praxis/\n"},
      // Redirected: whole, as WriteLine gives it (the fake shows the model's wrap).
      {false, 40, "Fehler 3 beim Suchen in /praxis/gdt/arbeitsplatz-07/",
       "Fehler 3 beim Suchen in /praxis/gdt/arbe\nitsplatz-07/\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FakeClock clock;
    FakeTerminal terminal(clock);
    terminal.interactive = c.interactive;
    Console console(terminal, clock);
    console.SetBufferSize(c.columns, 25);
    console.WriteMessageLine(c.text);
    EXPECT_EQ(terminal.output, c.output);
    EXPECT_EQ(console.Column(), 1);
  }
}
