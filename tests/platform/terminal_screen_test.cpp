// What a terminal or a pipe gets for the console's operations. Expected bytes by hand.
#include "platform/posix/terminal_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
       // The user's title pushed on the title stack first, popped at the end.
       "\x1b[22;0t\x1b]0;PATIMP]2;x\a"
       "abc\nd\xEF\xBF\xBD\r\x1b[Ke",
       "\x1b[23;0t\n"},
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
       "\x1b[22;0t\x1b]0;M\xFCller ?\a"
       "M\xFCller ? ? ?\n"},
      {true, ConsoleCharset::kWindows1252,
       "\x1b[22;0t\x1b]0;M\xFCller \x80\a"
       "M\xFCller \x80 ? ?\n"},
      {false, ConsoleCharset::kAscii, "M?ller ? ? ?\n"},
      {true, ConsoleCharset::kUtf8,
       "\x1b[22;0t\x1b]0;M\xC3\xBCller \xE2\x82\xAC\a"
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
  EXPECT_EQ(s.TakeOutput(), "\x1b[22;0t\x1b]0;T\ax\n");
  s.Hide();
  s.Write("never shown");
  // The title was shown: the user's comes back.
  EXPECT_EQ(s.Close(), "\x1b[23;0t");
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

// The terminal's lines after `bytes` (cursor positions, clears to the end of the line and of
// the screen, ASCII text; other sequences skipped): enough to read what a window shows.
std::vector<std::string> Shown(const std::string& bytes, int rows) {
  std::vector<std::string> lines(static_cast<size_t>(rows));
  size_t row = 0, column = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') {
      std::string& line = lines[row];
      if (line.size() <= column) line.resize(column + 1, ' ');
      line[column++] = bytes[i];
      continue;
    }
    size_t end = bytes.find_first_of("HKJhlt", i + 2);
    std::string arguments = bytes.substr(i + 2, end - i - 2);
    switch (bytes[end]) {
      case 'H':
        row = std::stoul(arguments) - 1;
        column = std::stoul(arguments.substr(arguments.find(';') + 1)) - 1;
        break;
      case 'K':
        lines[row].resize(std::min(lines[row].size(), column));
        break;
      case 'J':
        for (size_t r = row; r < lines.size(); ++r) lines[r].clear();
        break;
    }
    i = end;
  }
  return lines;
}

// The confirmation as patimp writes it into its 80 x 25 buffer, the cursor after the question.
void WriteConfirmation(TerminalScreen& s) {
  static const char* const kIdentifiers[] = {
      "8000", "8100", "8316", "8315", "9218", "3000", "3100", "3101", "3102", "3103", "3104",
      "3105", "3106", "3107", "3108", "3110", "3622", "3623", "3628", "8402", "8410"};
  s.SetBufferSize(80, 25);
  s.ClearScreen();
  s.Write("Anzeige der eingelesenen Daten:");
  s.NewLine();
  s.NewLine();
  for (const char* identifier : kIdentifiers) {
    std::string row = identifier;
    row += ": ";
    if (row == "3000: ") row += "4711";
    if (row == "3101: ") row += "M\xFCller";
    if (row == "3102: ") row += "J\xFCrgen";
    if (row == "3103: ") row += "05031961";
    s.Write(row);
    s.NewLine();
  }
  s.NewLine();
  s.Write("Soll die Befragung f\xFCr diesen Patienten durchgef\xFChrt werden? (J/N) ");
}

// While the question waits, the patient's rows (8 to 12 of the buffer) stay in view with it in
// a terminal too small for the window: from the first of them down, the question's lines at
// the bottom; where not even these fit, the question's lines come first.
TEST(TerminalScreenTest, KeptRowsStayInViewWithTheCursor) {
  const std::string q1 = "Soll die Befragung f\xC3\xBCr diesen Patienten ";
  const std::string q2 = "durchgef\xC3\xBChrt werden? (J/N)";
  struct Row {
    int columns, rows;
    std::vector<std::string> shown;
    int cursor_row, cursor_column;
  } rows[] = {
      {40,
       12,
       {"3000: 4711", "3100:", "3101: M\xC3\xBCller", "3102: J\xC3\xBCrgen", "3103: 05031961",
        "3104:", "3105:", "3106:", "3107:", "3108:", q1, q2},
       12,
       28},
      // All that is kept and the question fit: the view moves no further than that.
      {60,
       19,
       {"3000: 4711", "3100:", "3101: M\xC3\xBCller", "3102: J\xC3\xBCrgen", "3103: 05031961",
        "3104:", "3105:", "3106:", "3107:", "3108:", "3110:", "3622:", "3623:", "3628:", "8402:",
        "8410:", "", "Soll die Befragung f\xC3\xBCr diesen Patienten durchgef\xC3\xBChrt werden?",
        " (J/N)"},
       19,
       8},
      {40, 4, {"3000: 4711", "3100:", q1, q2}, 4, 28},
      {40, 2, {q1, q2}, 2, 28},
      {30, 2, {"Patienten durchgef\xC3\xBChrt werden?", " (J/N)"}, 2, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.columns) + "x" + std::to_string(row.rows));
    TerminalScreen s(true, row.columns, row.rows);
    WriteConfirmation(s);
    s.KeepRowsInView(8, 12);
    std::string out = s.TakeOutput();
    std::vector<std::string> lines = Shown(out, row.rows);
    EXPECT_EQ(lines, row.shown) << out;
    std::string cursor =
        "\x1b[" + std::to_string(row.cursor_row) + ";" + std::to_string(row.cursor_column) + "H";
    EXPECT_EQ(out.substr(out.size() - cursor.size()), cursor) << out;
  }
  // Without rows to keep: the lines that end with the cursor's, as ever.
  TerminalScreen s(true, 40, 12);
  WriteConfirmation(s);
  s.KeepRowsInView(8, 12);
  s.TakeOutput();
  s.KeepRowsInView(0, 0);
  std::vector<std::string> lines = Shown(s.TakeOutput(), 12);
  EXPECT_EQ(lines.front(), "3106:");
  EXPECT_EQ(lines.back(), q2);
}

// A terminal without control sequences: a display that draws itself again over its rows is
// written once, and again only when its words change; the end is on a line of its own.
TEST(TerminalScreenTest, PlainTerminalWritesAMovingDisplayOnce) {
  TerminalScreen s(false, 80, 24);
  s.SetPlainTerminal();
  s.SetBufferSize(20, 4);
  s.SetTitle("Titel");
  auto draw = [&s](int indent, const char* notice) {
    // With a blank after it, as the display's texts: a step left leaves no remains.
    s.Write(std::string(static_cast<size_t>(indent), ' ') + "Warte. ");
    s.NewLine();
    s.ClearToEndOfLine();
    s.Write(notice);
    s.CarriageReturn();
    s.MoveCursor(1, 1);
  };
  draw(1, "");
  EXPECT_EQ(s.TakeOutput(), " Warte. \n\r");
  // Moved only: nothing.
  draw(2, "");
  draw(3, "");
  EXPECT_EQ(s.TakeOutput(), "");
  // A notice appears: the display again, then nothing while it stays.
  draw(2, "Fehler 3");
  draw(1, "Fehler 3");
  EXPECT_EQ(s.TakeOutput(), "  Warte. \nFehler 3\r");
  // It goes: written again on a fresh line (the notice's line holds text).
  draw(2, "");
  EXPECT_EQ(s.TakeOutput(), "\n  Warte. \n\r");
  // Other text over the display's rows is written as it comes, when it is due.
  s.Write("Abbruch");
  EXPECT_EQ(s.TakeOutput(), "Abbruch");
  EXPECT_EQ(s.Close(), "\n");
}

}  // namespace
