// The console window on a text terminal (the usual xterm-style control sequences) or on a pipe
// or file: turns the console's operations into the bytes that standard output gets.
//
// On a terminal, output that only flows (text, line ends, column 1, clearing the rest of the
// line) is written where the terminal's cursor stands, after whatever the user's shell printed
// before; a wrap of the buffer shows as a line end. From the first operation that places the
// cursor on another row or clears the screen, the window is drawn on the terminal's alternate
// screen with its auto-wrap off: the rows of the buffer that hold the cursor, as many as the
// terminal has (fewer when the buffer is smaller), redrawn whole after a resize. A row wider
// than the terminal is shown on as many of its lines as it needs (the buffer keeps it as it
// is), so that a question is read whole and the cursor stays in view in a small terminal.
// Rows kept in view (KeepRowsInView) are shown with the cursor's. At the end the alternate
// screen is left, so the user's screen is as it was; a window that the program leaves open then
// has its text printed below the user's earlier output. The user's title is pushed on the
// terminal's title stack before the first title and popped at the end.
//
// On a pipe or file, lines are written as they are completed (no wrap of the buffer), column 1
// is "\r", and the other cursor, clear and title operations write nothing.
//
// Bytes below 32 and 127 in a text show as the console font's pictures: only the operations
// themselves send control bytes. Text goes out in the locale's character set: UTF-8, ISO 8859-1
// or -15, Windows-1252 or else ASCII, with '?' for what the set lacks (pictures included).
#ifndef PLATFORM_POSIX_TERMINAL_SCREEN_H_
#define PLATFORM_POSIX_TERMINAL_SCREEN_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/encoding.h"
#include "platform/internal/screen_buffer.h"

class TerminalScreen {
 public:
  // `terminal`: standard output is a terminal of `columns` x `rows`; otherwise a pipe or file.
  // Text goes out in `charset` (the locale's), a character that it lacks as '?'.
  explicit TerminalScreen(bool terminal, int columns = 80, int rows = 24,
                          ConsoleCharset charset = ConsoleCharset::kUtf8);

  // Standard output is a terminal that takes no control sequences (TERM dumb, unknown, empty or
  // unset; made with `terminal` false): the rules of a pipe, but a display that draws itself
  // again over its rows (the cursor moved back up to them) is written again only when its words
  // change, and the end is on a line of its own.
  void SetPlainTerminal() { plain_ = !terminal_; }

  // The console's operations, in Windows-1252.
  void Write(std::string_view text);
  void NewLine();
  void Wrap();
  void CarriageReturn();
  void MoveCursor(int column, int row);
  void ClearToEndOfLine();
  void ClearScreen();
  void SetTitle(std::string_view title);
  void SetBufferSize(int columns, int rows);
  // The window out of sight: output is held back (up to 1 MB of flowing text) until Show().
  void Hide() { hidden_ = true; }
  void Show() { hidden_ = false; }
  // While set (a first row of 0 ends it), the window shows rows `first_row` to `last_row`
  // of the buffer together with the cursor: from the first of them down where all fits,
  // else those rows' lines and, at the bottom, the cursor's row from its start to the cursor;
  // where not even that fits, the cursor's lines come first.
  void KeepRowsInView(int first_row, int last_row);
  // The terminal's own size changed: the window is drawn anew.
  void SetTerminalSize(int columns, int rows);

  // The bytes due now: the flowing text so far, or what changed in the window. Nothing while
  // the window is out of sight.
  std::string TakeOutput();
  // Flowing bytes that wait for TakeOutput (to write them early when they grow).
  size_t pending() const { return pending_.size(); }
  // The program closes its window: the bytes that end the display (the user's screen back,
  // the cursor on a fresh line). Output never shown is dropped. Later operations do nothing.
  std::string Close();
  // The program ends and leaves its window open: as Close, but what was held back is shown,
  // and a window drawn on the alternate screen has its text from the first row to the
  // cursor's row printed below the user's earlier output (rows that the flowing output already
  // left there unchanged are not printed again).
  std::string End();

  // Whether the terminal now shows the window (alternate screen, auto-wrap off).
  bool window_shown() const { return window_shown_; }
  // Whether the user's title waits on the terminal's title stack (pushed before the first
  // title, popped by Close and End).
  bool title_pushed() const { return title_pushed_; }
  // The title stack was popped from outside (kPopTitle, on a stop): the next output pushes it
  // and sets the title again.
  void TitleLost();
  const ScreenBuffer& buffer() const { return buffer_; }

  // `cells` in `charset` as a terminal gets them: every byte one character, none a control.
  static void AppendForTerminal(std::string_view cells, ConsoleCharset charset, std::string* out);

  // Back from the window to the user's screen, for paths that can only write bytes (signals).
  static constexpr std::string_view kLeaveWindow = "\x1b[?7h\x1b[?1049l";
  // And back to the window (after a stop), to be drawn anew with SetTerminalSize.
  static constexpr std::string_view kEnterWindow = "\x1b[?1049h\x1b[?7l";
  // The title stack (xterm's, tmux's): the user's title saved before the program sets its own,
  // and put back at the end. A terminal without the stack ignores both.
  static constexpr std::string_view kPushTitle = "\x1b[22;0t";
  static constexpr std::string_view kPopTitle = "\x1b[23;0t";

 private:
  // Row `row` of the buffer changed: to be drawn, and no longer as the flow left it.
  void RowChanged(int row);
  // Column 1 of the next row (the buffer may scroll); `line_end`: a line end flows too.
  void NewRow(bool line_end);
  void EnterWindowMode();
  // A plain terminal's display drawn again: what flows from a move back up to the next one
  // (or until the output is due) is held, and dropped when the rows from the one moved to
  // down hold the same words as before it.
  std::string WordsFrom(int first_row) const;
  void StartFrame();
  void EndFrame();
  void PopTitle(std::string* out);
  // One line of the terminal in the window: the `part`-th terminal-wide piece of a row.
  struct ViewLine {
    int row;
    size_t part;
    bool operator==(const ViewLine&) const = default;
  };
  // Every line of the window as the terminal shows it; `cursor_line` gets the cursor's.
  std::vector<ViewLine> Layout(size_t* cursor_line) const;
  // The lines of `lines` that the window shows, top to bottom; `cursor_index` gets the
  // cursor's place among them.
  std::vector<ViewLine> ChooseView(const std::vector<ViewLine>& lines, size_t cursor,
                                   size_t* cursor_index);
  void Draw(std::string* out);
  void Flowing(std::string_view bytes);
  void AppendCells(std::string_view cells, std::string* out) const;
  int FlowedRowsNow() const;

  const bool terminal_;
  const ConsoleCharset charset_;
  int terminal_columns_;
  int terminal_rows_;
  ScreenBuffer buffer_;

  bool hidden_ = false;
  bool closed_ = false;
  std::string title_;
  bool title_pending_ = false;
  bool title_pushed_ = false;

  // Flowing output.
  std::string pending_;
  // Whether the terminal's current line holds text (a fresh line is due at the end), as written
  // so far and as it will be once `pending_` is written.
  bool line_has_text_ = false;
  bool pending_line_has_text_ = false;
  // The leading rows of the buffer that the user's screen shows as the flowing output left
  // them (not printed again at the end).
  int flowed_rows_ = 0;

  // A plain terminal and its display drawn again.
  bool plain_ = false;
  bool frame_open_ = false;
  int frame_row_ = 1;
  std::string frame_words_;
  std::string frame_bytes_;
  bool frame_line_has_text_ = false;

  // The window.
  bool window_mode_ = false;
  bool window_shown_ = false;
  bool redraw_all_ = true;
  std::vector<bool> dirty_;
  ViewLine view_top_{1, 0};
  int keep_first_ = 0;
  int keep_last_ = 0;
  std::vector<ViewLine> drawn_lines_;
  int drawn_cursor_column_ = 0;
  int drawn_cursor_row_ = 0;
};

#endif  // PLATFORM_POSIX_TERMINAL_SCREEN_H_
