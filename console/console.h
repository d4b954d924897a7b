// The console window of both programs: a scrolling text buffer with keyboard input.
//
// Console keeps its own model of the screen buffer (columns x rows, cursor column and row):
// text wraps at the model's column count and the cursor position is the model's, whatever the
// device does. It drives a Terminal from the platform. Columns and rows count from 1.
//
// The window is "created" by the first write or key read; settings made before that (title,
// buffer size, origin) are in force from then on.
#ifndef CONSOLE_CONSOLE_H_
#define CONSOLE_CONSOLE_H_

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

class Console {
 public:
  Console(Terminal& terminal, Clock& clock);

  // Output, in Windows-1252. A byte that fills the last column wraps the cursor to column 1
  // of the next row at once; below the last row the buffer scrolls (the row stays the last).
  // Every byte is one cell: a CR, LF or other control byte in a text (it comes from data) is
  // shown as the console font's picture, never acted on. Line ends are WriteLine's.
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  // WriteLine for a message that may hold a long path: a text longer than the rest of the row
  // goes on to the next row after a "\" or "/" near the row's end (base/path_text.h,
  // WrapPoint), so that no part of the path is broken in the middle. Redirected output (no
  // rows to fit) gets the line whole, as WriteLine gives it.
  void WriteMessageLine(std::string_view text);

  // Waits for one key without echo. When no key can ever come (input ended, window closed)
  // the run ends with exit code 255. The terminal is told that a person is asked for a key.
  int ReadKey();
  // Whether a key is waiting (it stays waiting). Lets other programs run.
  bool KeyPressed();
  // Waits at most `timeout_ms` for a key to be waiting, in one blocking wait of the terminal;
  // returns whether one is. The key is not consumed. After the end of input it still waits out
  // the time: it relies on Terminal::WaitForKey blocking for its whole timeout when no key
  // comes, also once the input has ended (the console itself never sleeps).
  bool WaitForKeyPressed(int timeout_ms);
  // Discards every key already waiting (the waiting key of KeyPressed included).
  void DiscardKeys();
  // Every key wait and test ends the run with exit code 255 when the terminal reports that it
  // went away (Terminal::kInputGone): nobody is there to see or answer, not even a wait.

  // Rows that must stay in view while a key is read (the patient whom a question confirms),
  // whatever the size of the device's window; they move with the buffer when it scrolls.
  // ClearScreen and KeepRowsInView(0, 0) end it.
  void KeepRowsInView(int first_row, int last_row);
  int kept_first_row() const { return keep_first_; }

  int Column() const { return column_; }
  int Row() const { return row_; }
  // A position outside the buffer is brought to its nearest edge.
  void GotoXY(int column, int row);
  // Column 1 of the current row.
  void CarriageReturn();
  void ClearToEndOfLine();
  // Clears the buffer; the cursor goes to column 1, row 1.
  void ClearScreen();

  // Rows that a display drew for the moment only (the waiting display): before the next text
  // (Write, WriteLine) they are cleared from column 1 to their end, the cursor staying where
  // it is, so that later text never stands on their remains. A new mark replaces the old one;
  // ClearScreen and ForgetTransientRows drop it (a display that draws itself again).
  void MarkTransientRows(int first_row, int row_count);
  void ForgetTransientRows() { transient_count_ = 0; }

  // Settings of the window.
  void SetTitle(std::string_view title);
  // Sizes below 1 count as 1; the cursor is kept inside the new buffer.
  void SetBufferSize(int columns, int rows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  void SetOrigin(int x, int y);
  void SetPixelSize(int width, int height);
  void SetBreakCheck(bool on);
  // Creates the window if needed, centres it, shows it and gives it the focus.
  void ShowCentred();
  void Close();

  // Whether anything has been written or read (the window exists).
  bool created() const { return created_; }

 private:
  void Create();
  void AdvanceRow();
  void ClearTransientRows();

  Terminal& terminal_;
  Clock& clock_;
  int columns_ = 80;
  int rows_ = 25;
  int column_ = 1;
  int row_ = 1;
  bool created_ = false;
  int pending_key_ = Terminal::kNoKey;
  bool input_ended_ = false;
  int transient_first_ = 1;
  int transient_count_ = 0;
  int keep_first_ = 0;
  int keep_last_ = 0;
};

#endif  // CONSOLE_CONSOLE_H_
