// What a terminal or a pipe gets for the console's operations. Expected bytes by hand.
#include "platform/posix/terminal_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kEnter = "\x1b[?1049h\x1b[?7l";
constexpr const char* kLeave = "\x1b[?7h\x1b[?1049l";

TEST(TerminalScreenTest, PipeGetsWholeLinesAndPicturesOnly) {
  TerminalScreen s(false);
  s.SetBufferSize(4, 3);
  s.Write("ab\x01\x1b");  // fills the row: the buffer wraps, the pipe does not
  s.Wrap();
  s.Write("[2J\x7f\x81");
  s.CarriageReturn();
  s.MoveCursor(3, 3);
  s.ClearToEndOfLine();
  s.ClearScreen();
  s.SetTitle("Titel");
  s.NewLine();
  EXPECT_EQ(s.TakeOutput(), "ab\xE2\x98\xBA\xE2\x86\x90[2J\xE2\x8C\x82\xC2\x81\r\n");
  EXPECT_FALSE(s.window_shown());
  EXPECT_EQ(s.End(), "");
}

TEST(TerminalScreenTest, FlowingOutputOnATerminal) {
  struct Row {
    const char* name;
    void (*ops)(TerminalScreen&);
    const char* output;
    const char* close;  // a fresh line when the last one holds text
  } rows[] = {
      {"text, wrap, column 1, clear",
       [](TerminalScreen& s) {
         s.SetTitle("PATIMP\a\x1b]2;x\x9D\x7f");
         s.SetBufferSize(3, 5);
         s.Write("abc");
         s.Wrap();
         s.Write("d\x9D");
         s.CarriageReturn();
         s.ClearToEndOfLine();
         s.Write("e");
       },
       "\x1b]0;PATIMP]2;x\a"
       "abc\nd\xEF\xBF\xBD\r\x1b[Ke",
       "\n"},
      {"a cleared line is a fresh one",
       [](TerminalScreen& s) {
         s.Write("-");
         s.CarriageReturn();
         s.ClearToEndOfLine();
       },
       "-\r\x1b[K", ""},
      {"a move on the same row stays in the flow",
       [](TerminalScreen& s) {
         s.Write("abcdef");
         s.MoveCursor(3, 1);
         s.Write("X");
         s.NewLine();
       },
       "abcdef\r\x1b[2CX\n", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TerminalScreen s(true, 80, 24);
    row.ops(s);
    EXPECT_EQ(s.TakeOutput(), row.output);
    EXPECT_FALSE(s.window_shown());
    EXPECT_EQ(s.Close(), row.close);
    s.Write("after");
    EXPECT_EQ(s.TakeOutput(), "");
  }
}

TEST(TerminalScreenTest, WindowOnTheAlternateScreen) {
  TerminalScreen s(true, 80, 24);
  s.SetBufferSize(10, 4);
  s.Write("eins");
  s.NewLine();
  EXPECT_EQ(s.TakeOutput(), "eins\n");
  // Not written yet when the window begins: drawn in the window, not on the user's screen.
  s.Write("zwei");
  s.NewLine();
  s.MoveCursor(1, 1);
  EXPECT_EQ(s.TakeOutput(), std::string(kEnter) +
                                "\x1b[1;1Heins\x1b[K\x1b[2;1Hzwei\x1b[K\x1b[3;1H\x1b[K"
                                "\x1b[4;1H\x1b[K\x1b[5;1H\x1b[J\x1b[1;1H");
  EXPECT_TRUE(s.window_shown());
  // Only what changed, then the cursor; nothing at all when nothing changed.
  s.MoveCursor(1, 2);
  s.Write("ZWEI\x1b[2J");
  EXPECT_EQ(s.TakeOutput(), "\x1b[2;1HZWEI\xE2\x86\x90[2J\x1b[K\x1b[2;9H");
  EXPECT_EQ(s.TakeOutput(), "");
  s.MoveCursor(1, 3);
  s.Write("drei");
  // A plain end: the user's screen back, then the window's rows to the cursor's, without
  // row 1, which the flow left there as it is.
  EXPECT_EQ(s.End(), std::string(kLeave) + "ZWEI\xE2\x86\x90[2J\ndrei\n");
  EXPECT_FALSE(s.window_shown());
}

TEST(TerminalScreenTest, ClosedWindowLeavesNothingBehind) {
  TerminalScreen s(true, 80, 24);
  s.Write("Eine beliebige Taste... ");
  EXPECT_EQ(s.TakeOutput(), "Eine beliebige Taste... ");
  s.ClearScreen();
  s.Write("Anzeige");
  // The 24 rows of the terminal that hold the cursor: rows 1 to 24 of the buffer.
  const std::string out = s.TakeOutput();
  const std::string head = std::string(kEnter) + "\x1b[1;1HAnzeige\x1b[K\x1b[2;1H\x1b[K";
  const std::string tail = "\x1b[24;1H\x1b[K\x1b[1;8H";
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  EXPECT_EQ(out.find("\x1b[25;"), std::string::npos);
  // The flowing line held text: the prompt comes on a fresh line.
  EXPECT_EQ(s.Close(), std::string(kLeave) + "\n");
}

TEST(TerminalScreenTest, WindowShowsTheRowsThatHoldTheCursorWithinTheTerminal) {
  TerminalScreen s(true, 6, 3);
  s.SetBufferSize(8, 5);
  s.ClearScreen();
  for (int r = 1; r <= 5; ++r) {
    if (r > 1) s.NewLine();
    std::string row = "r";  // appended: GCC 12 -Wrestrict misreads "r" + to_string
    row += std::to_string(r);
    s.Write(row + "-45678");
  }
  // Every row is wider than the terminal's 6 columns and goes on two of its lines; the three
  // lines that end with the cursor's are shown, the cursor after the row's text. A line as
  // wide as the terminal is not cleared after it: that would take its last character.
  EXPECT_EQ(s.TakeOutput(), std::string(kEnter) +
                                "\x1b[1;1H78\x1b[K\x1b[2;1Hr5-456\x1b[3;1H78\x1b[K"
                                "\x1b[3;2H");
  // A resize draws the window anew in the new size: everything fits, nothing wraps.
  s.SetTerminalSize(10, 10);
  EXPECT_EQ(s.TakeOutput(),
            "\x1b[1;1Hr1-45678\x1b[K\x1b[2;1Hr2-45678\x1b[K\x1b[3;1Hr3-45678\x1b[K"
            "\x1b[4;1Hr4-45678\x1b[K\x1b[5;1Hr5-45678\x1b[K\x1b[6;1H\x1b[J\x1b[5;8H");
  // The cursor moved up: the view follows and shows the cursor's row from its start.
  s.SetTerminalSize(6, 3);
  EXPECT_EQ(s.TakeOutput().substr(0, 8), "\x1b[1;1H78");
  s.MoveCursor(7, 2);
  EXPECT_EQ(s.TakeOutput(), "\x1b[1;1Hr2-456\x1b[2;1H78\x1b[K\x1b[3;1Hr3-456\x1b[2;1H");
}

// The confirmation's question in a terminal narrower than the buffer: its row goes on two
// lines of the terminal, and a row that grows by a line moves the ones below it.
TEST(TerminalScreenTest, RowWiderThanTheTerminalWrapsInTheViewOnly) {
  TerminalScreen s(true, 10, 4);
  s.SetBufferSize(20, 4);
  s.ClearScreen();
  s.Write("kurz");
  s.NewLine();
  s.Write("Frage? (J/N) ");
  EXPECT_EQ(s.TakeOutput(), std::string(kEnter) +
                                "\x1b[1;1Hkurz\x1b[K\x1b[2;1HFrage? (J/\x1b[3;1HN)\x1b[K"
                                "\x1b[4;1H\x1b[K\x1b[3;4H");
  // The buffer keeps the row as it was written.
  EXPECT_EQ(s.buffer().Text(2), "Frage? (J/N)");
  s.Write("j");
  EXPECT_EQ(s.TakeOutput(), "\x1b[2;1HFrage? (J/\x1b[3;1HN) j\x1b[K\x1b[3;5H");
  // Row 1 grows to two lines: everything below moves down by one, drawn anew.
  s.MoveCursor(5, 1);
  s.Write(" und lang");
  EXPECT_EQ(s.TakeOutput(),
            "\x1b[1;1Hkurz und l\x1b[2;1Hang\x1b[K\x1b[3;1HFrage? (J/\x1b[4;1HN) j\x1b[K"
            "\x1b[2;4H");
}

// Text and title in the locale's character set: a single-byte set gets its own bytes, '?' for
// what it lacks (the pictures of control bytes, the euro sign in ISO 8859-1, an unassigned
// byte); a terminal and a pipe alike.
TEST(TerminalScreenTest, TextAndTitleInTheCharacterSetGiven) {
  struct Row {
    bool terminal;
    ConsoleCharset charset;
    const char* output;
  } rows[] = {
      {true, ConsoleCharset::kLatin1,
       "\x1b]0;M\xFCller ?\a"
       "M\xFCller ? ? ?\n"},
      {true, ConsoleCharset::kWindows1252,
       "\x1b]0;M\xFCller \x80\a"
       "M\xFCller \x80 ? ?\n"},
      {false, ConsoleCharset::kAscii, "M?ller ? ? ?\n"},
      {true, ConsoleCharset::kUtf8,
       "\x1b]0;M\xC3\xBCller \xE2\x82\xAC\a"
       "M\xC3\xBCller \xE2\x82\xAC \xE2\x98\xBA \xEF\xBF\xBD\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.charset));
    TerminalScreen s(row.terminal, 80, 24, row.charset);
    s.SetTitle("M\xFCller \x80");
    s.Write("M\xFCller \x80 \x01 \x9D");
    s.NewLine();
    EXPECT_EQ(s.TakeOutput(), row.output);
  }
}

TEST(TerminalScreenTest, OutputOutOfSightIsHeldBack) {
  TerminalScreen s(true, 80, 24);
  s.Hide();
  s.SetTitle("T");
  s.Write("x");
  s.NewLine();
  EXPECT_EQ(s.TakeOutput(), "");
  s.Show();
  EXPECT_EQ(s.TakeOutput(), "\x1b]0;T\ax\n");
  s.Hide();
  s.Write("never shown");
  EXPECT_EQ(s.Close(), "");
}

// What is held back while out of sight is bounded: the first MiB of it is shown, the rest is
// dropped, so that a long run out of sight cannot take the memory.
TEST(TerminalScreenTest, HeldBackOutputStopsAtOneMiB) {
  TerminalScreen s(true, 80, 24);
  s.Hide();
  std::string flowed;
  for (int i = 0; i < 14000; ++i) {
    std::string text(78, 'x');  // appended: GCC 12 -Wrestrict misreads a concatenation here
    text += std::to_string(i % 10);
    s.Write(text);
    s.NewLine();
    flowed += text;
    flowed += "\n";
  }
  ASSERT_GT(flowed.size(), 1024u * 1024);
  EXPECT_EQ(s.TakeOutput(), "");
  s.Show();
  EXPECT_EQ(s.TakeOutput(), flowed.substr(0, 1024 * 1024));
  // Shown again, output flows as ever.
  s.Write("y");
  EXPECT_EQ(s.TakeOutput(), "y");
}

}  // namespace
