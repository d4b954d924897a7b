#include "platform/posix/terminal_screen.h"

#include <algorithm>

#include "base/encoding.h"

namespace {

constexpr size_t kHeldLimit = 1024 * 1024;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The five bytes that Windows-1252 leaves unassigned become C1 control characters in UTF-8,
// which a terminal may act on (0x9D starts an operating-system command, 0x8D moves the cursor
// up): on a terminal they show as the replacement character. A pipe or file gets their code
// points, as every other conversion of the programs gives them.
bool IsC1(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

}  // namespace

// `cells` as the device shows them: every byte one character, none of them a control.
void TerminalScreen::AppendCells(std::string_view cells, std::string* out) const {
  if (!terminal_) {
    AppendWindows1252AsConsole(cells, charset_, out);
    return;
  }
  AppendForTerminal(cells, charset_, out);
}

void TerminalScreen::AppendForTerminal(std::string_view cells, ConsoleCharset charset,
                                       std::string* out) {
  if (charset != ConsoleCharset::kUtf8) {
    AppendWindows1252AsConsole(cells, charset, out);
    return;
  }
  size_t run = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!IsC1(static_cast<unsigned char>(cells[i]))) continue;
    AppendWindows1252AsConsoleUtf8(cells.substr(run, i - run), out);
    out->append(kReplacement);
    run = i + 1;
  }
  AppendWindows1252AsConsoleUtf8(cells.substr(run), out);
}

namespace {

void AppendPosition(int row, int column, std::string* out) {
  *out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

TerminalScreen::TerminalScreen(bool terminal, int columns, int rows, ConsoleCharset charset)
    : terminal_(terminal),
      charset_(charset),
      terminal_columns_(std::max(1, columns)),
      terminal_rows_(std::max(1, rows)),
      dirty_(static_cast<size_t>(buffer_.rows()), false) {}

void TerminalScreen::Flowing(std::string_view bytes) {
  if (window_mode_ || closed_) return;
  if (frame_open_) {
    frame_bytes_.append(bytes);
    return;
  }
  if (hidden_) bytes = bytes.substr(0, kHeldLimit - std::min(kHeldLimit, pending_.size()));
  pending_.append(bytes);
}

void TerminalScreen::RowChanged(int row) {
  dirty_[static_cast<size_t>(row - 1)] = true;
  if (row <= flowed_rows_) flowed_rows_ = row - 1;
}

void TerminalScreen::NewRow(bool line_end) {
  uint64_t before = buffer_.scrolls();
  buffer_.NewLine();
  if (buffer_.scrolls() != before) {
    // Every row moved up by one: the window is drawn anew, the flowed rows are one fewer.
    redraw_all_ = true;
    if (flowed_rows_ > 0) --flowed_rows_;
  }
  if (!line_end) return;
  Flowing("\n");
  pending_line_has_text_ = false;
}

void TerminalScreen::Write(std::string_view text) {
  if (closed_ || text.empty()) return;
  buffer_.Write(text);
  RowChanged(buffer_.row());
  pending_line_has_text_ = true;
  if (window_mode_) return;  // drawn from the buffer
  std::string shown;
  AppendCells(text, &shown);
  Flowing(shown);
}

void TerminalScreen::NewLine() {
  if (!closed_) NewRow(true);
}

void TerminalScreen::Wrap() {
  // A pipe gets whole lines: the buffer's wrap is no line end there.
  if (!closed_) NewRow(terminal_);
}

void TerminalScreen::CarriageReturn() {
  if (closed_) return;
  buffer_.CarriageReturn();
  Flowing("\r");
}

void TerminalScreen::MoveCursor(int column, int row) {
  if (closed_) return;
  int old_row = buffer_.row();
  buffer_.MoveCursor(column, row);
  if (!terminal_) {
    // Back up to rows already written: a display draws itself again over them.
    if (plain_ && buffer_.row() < old_row) {
      EndFrame();
      StartFrame();
    }
    return;
  }
  if (buffer_.row() != old_row) {
    EnterWindowMode();
    return;
  }
  std::string bytes = "\r";
  if (buffer_.column() > 1) bytes += "\x1b[" + std::to_string(buffer_.column() - 1) + "C";
  Flowing(bytes);
}

void TerminalScreen::ClearToEndOfLine() {
  if (closed_) return;
  buffer_.ClearToEndOfLine();
  RowChanged(buffer_.row());
  if (!terminal_) return;
  Flowing("\x1b[K");
  if (buffer_.column() == 1) pending_line_has_text_ = false;
}

void TerminalScreen::ClearScreen() {
  if (closed_) return;
  buffer_.Clear();
  flowed_rows_ = 0;
  redraw_all_ = true;
  if (terminal_) EnterWindowMode();
}

void TerminalScreen::SetTitle(std::string_view title) {
  if (closed_ || !terminal_) return;
  // The title sequence ends at the first control byte: none may be inside.
  std::string printable;
  for (char c : title) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 32 && u != 127 && !IsC1(u)) printable.push_back(c);
  }
  title_.clear();
  if (charset_ == ConsoleCharset::kUtf8) {
    AppendWindows1252AsUtf8(printable, &title_);
  } else {
    AppendWindows1252AsConsole(printable, charset_, &title_);
  }
  title_pending_ = true;
}

void TerminalScreen::SetBufferSize(int columns, int rows) {
  if (closed_) return;
  int old_columns = buffer_.columns();
  buffer_.Resize(columns, rows);
  dirty_.assign(static_cast<size_t>(buffer_.rows()), false);
  redraw_all_ = true;
  if (buffer_.columns() < old_columns) flowed_rows_ = 0;
  flowed_rows_ = std::min(flowed_rows_, buffer_.rows());
  view_top_ = ViewLine{1, 0};
}

std::string TerminalScreen::WordsFrom(int first_row) const {
  std::string words;
  for (int row = first_row; row <= buffer_.rows(); ++row) {
    bool blank = true;
    for (char c : buffer_.Text(row)) {
      if (c == ' ') {
        blank = true;
        continue;
      }
      if (blank && !words.empty() && words.back() != '\n') words.push_back(' ');
      blank = false;
      words.push_back(c);
    }
    words.push_back('\n');
  }
  return words;
}

void TerminalScreen::StartFrame() {
  frame_open_ = true;
  frame_row_ = buffer_.row();
  frame_words_ = WordsFrom(frame_row_);
  frame_bytes_.clear();
  frame_line_has_text_ = pending_line_has_text_;
}

void TerminalScreen::EndFrame() {
  if (!frame_open_) return;
  frame_open_ = false;
  if (WordsFrom(frame_row_) == frame_words_) {
    // Only moved: the terminal shows these words already.
    frame_bytes_.clear();
    pending_line_has_text_ = frame_line_has_text_;
    return;
  }
  // Written anew below what is there, on a line of its own.
  if (frame_line_has_text_) Flowing("\n");
  Flowing(frame_bytes_);
  frame_bytes_.clear();
}

void TerminalScreen::KeepRowsInView(int first_row, int last_row) {
  keep_first_ = first_row;
  keep_last_ = last_row;
}

void TerminalScreen::SetTerminalSize(int columns, int rows) {
  terminal_columns_ = std::max(1, columns);
  terminal_rows_ = std::max(1, rows);
  redraw_all_ = true;
  // Forget the cursor drawn: the terminal may have moved it.
  drawn_cursor_row_ = 0;
}

void TerminalScreen::EnterWindowMode() {
  if (window_mode_) return;
  window_mode_ = true;
  // Flowing text not yet written stays in the buffer and is drawn with the window.
  pending_.clear();
  pending_line_has_text_ = line_has_text_;
  redraw_all_ = true;
}

int TerminalScreen::FlowedRowsNow() const {
  return buffer_.row() - (buffer_.Text(buffer_.row()).empty() ? 1 : 0);
}

std::string TerminalScreen::TakeOutput() {
  std::string out;
  if (closed_ || hidden_) return out;
  // A display drawn again is decided on when it is due, not before it has been drawn.
  if (frame_open_ && !frame_bytes_.empty()) EndFrame();
  if (title_pending_) {
    // The user's title is kept on the terminal's title stack for the end.
    if (!title_pushed_) out += kPushTitle;
    title_pushed_ = true;
    out += "\x1b]0;" + title_ + "\a";
    title_pending_ = false;
  }
  if (!window_mode_) {
    if (!pending_.empty()) {
      out += pending_;
      pending_.clear();
      line_has_text_ = pending_line_has_text_;
      flowed_rows_ = FlowedRowsNow();
    }
    return out;
  }
  if (!window_shown_) {
    out += kEnterWindow;
    window_shown_ = true;
    redraw_all_ = true;
  }
  Draw(&out);
  return out;
}

std::vector<TerminalScreen::ViewLine> TerminalScreen::Layout(size_t* cursor_line) const {
  // A row wider than the terminal takes as many of its lines as it needs; the cursor's row
  // at least as many as reach the cursor.
  const size_t width = static_cast<size_t>(terminal_columns_);
  const size_t cursor_part = static_cast<size_t>(buffer_.column() - 1) / width;
  std::vector<ViewLine> lines;
  for (int row = 1; row <= buffer_.rows(); ++row) {
    size_t length = buffer_.Text(row).size();
    size_t parts = std::max<size_t>(1, (length + width - 1) / width);
    if (row == buffer_.row()) {
      parts = std::max(parts, cursor_part + 1);
      *cursor_line = lines.size() + cursor_part;
    }
    for (size_t part = 0; part < parts; ++part) lines.push_back(ViewLine{row, part});
  }
  return lines;
}

std::vector<TerminalScreen::ViewLine> TerminalScreen::ChooseView(const std::vector<ViewLine>& lines,
                                                                 size_t cursor,
                                                                 size_t* cursor_index) {
  const size_t height = static_cast<size_t>(terminal_rows_);
  // The lines that hold the cursor, moved no further than needed, as a console window
  // scrolls to its cursor. Scrolled back to the cursor, the view shows its row from the start
  // where it can, so that the text left of the cursor stays in view.
  size_t top = 0;
  while (top < lines.size() && lines[top].row < view_top_.row) ++top;
  while (top + 1 < lines.size() && lines[top + 1].row == view_top_.row &&
         lines[top].part < view_top_.part) {
    ++top;
  }
  if (cursor < top) {
    const size_t cursor_part = lines[cursor].part;
    top = cursor - std::min(cursor_part, height - 1);
  }
  if (cursor >= top + height) top = cursor - height + 1;
  // The rows to keep in view (above the cursor's row): from their first line down.
  const int cursor_row = buffer_.row();
  const bool keep = keep_first_ >= 1 && keep_first_ <= keep_last_ && keep_last_ < cursor_row;
  size_t kept_begin = 0;
  while (keep && lines[kept_begin].row < keep_first_) ++kept_begin;
  if (keep && cursor - kept_begin + 1 > height) {
    // They and the cursor do not fit together: the view shows the kept rows' lines from the
    // first down and, at its bottom, the cursor's row from its start to the cursor. Where
    // even these do not fit, the cursor's lines come first, the kept ones as room is left.
    size_t cursor_begin = cursor - lines[cursor].part;
    if (cursor - cursor_begin + 1 > height) cursor_begin = cursor - height + 1;
    const size_t cursor_count = cursor - cursor_begin + 1;
    const size_t room = height - cursor_count;
    // Room left below the kept rows goes to the rows that follow them.
    std::vector<ViewLine> shown(
        lines.begin() + static_cast<std::ptrdiff_t>(kept_begin),
        lines.begin() + static_cast<std::ptrdiff_t>(std::min(kept_begin + room, cursor_begin)));
    *cursor_index = shown.size() + cursor_count - 1;
    shown.insert(shown.end(), lines.begin() + static_cast<std::ptrdiff_t>(cursor_begin),
                 lines.begin() + static_cast<std::ptrdiff_t>(cursor) + 1);
    view_top_ = shown.front();
    return shown;
  }
  if (keep) top = std::min(top, kept_begin);
  // The view stays full where the buffer has lines enough, and shows them all where it can.
  top = std::min(top, lines.size() > height ? lines.size() - height : 0);
  view_top_ = lines[top];
  *cursor_index = cursor - top;
  return std::vector<ViewLine>(
      lines.begin() + static_cast<std::ptrdiff_t>(top),
      lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), top + height)));
}

void TerminalScreen::Draw(std::string* out) {
  size_t cursor = 0;
  const std::vector<ViewLine> lines = Layout(&cursor);
  const size_t height = static_cast<size_t>(terminal_rows_);
  const size_t width = static_cast<size_t>(terminal_columns_);
  size_t cursor_index = 0;
  const std::vector<ViewLine> shown = ChooseView(lines, cursor, &cursor_index);
  // A row that grew or shrank by a line moves every line below it.
  if (shown != drawn_lines_) redraw_all_ = true;
  drawn_lines_ = shown;

  // Each line is written over whole, never cleared first: the terminal never shows a blank or
  // half-drawn window between two frames.
  bool drew = false;
  for (size_t i = 0; i < shown.size(); ++i) {
    const ViewLine& line = shown[i];
    if (!redraw_all_ && !dirty_[static_cast<size_t>(line.row - 1)]) continue;
    AppendPosition(static_cast<int>(i) + 1, 1, out);
    std::string_view text = buffer_.Text(line.row);
    std::string_view piece = line.part * width < text.size() ? text.substr(line.part * width, width)
                                                             : std::string_view();
    AppendCells(piece, out);
    // With auto-wrap off a clear from the last column would take that column's character.
    if (piece.size() < width) *out += "\x1b[K";
    drew = true;
  }
  if (redraw_all_ && shown.size() < height) {
    // Below a buffer smaller than the terminal.
    AppendPosition(static_cast<int>(shown.size()) + 1, 1, out);
    *out += "\x1b[J";
  }
  std::fill(dirty_.begin(), dirty_.end(), false);
  redraw_all_ = false;

  int cursor_row = static_cast<int>(cursor_index) + 1;
  int cursor_column = (buffer_.column() - 1) % terminal_columns_ + 1;
  if (drew || cursor_row != drawn_cursor_row_ || cursor_column != drawn_cursor_column_) {
    AppendPosition(cursor_row, cursor_column, out);
    drawn_cursor_row_ = cursor_row;
    drawn_cursor_column_ = cursor_column;
  }
}

std::string TerminalScreen::Close() {
  std::string out;
  if (closed_) return out;
  EndFrame();
  if (hidden_) {
    pending_.clear();
  } else if (!window_mode_) {
    out = TakeOutput();
  }
  if (window_shown_) out += kLeaveWindow;
  window_shown_ = false;
  PopTitle(&out);
  if ((terminal_ || plain_) && line_has_text_) out += "\n";
  closed_ = true;
  return out;
}

void TerminalScreen::PopTitle(std::string* out) {
  if (title_pushed_) *out += kPopTitle;
  title_pushed_ = false;
}

void TerminalScreen::TitleLost() {
  if (!title_pushed_) return;
  // Given back during a stop: pushed and set again.
  title_pushed_ = false;
  title_pending_ = true;
}

std::string TerminalScreen::End() {
  if (closed_) return std::string();
  hidden_ = false;
  EndFrame();
  if (!window_mode_) return Close();
  std::string out;
  if (window_shown_) out += kLeaveWindow;
  window_shown_ = false;
  PopTitle(&out);
  if (line_has_text_) out += "\n";
  int last = buffer_.row();
  if (buffer_.Text(last).empty()) --last;
  for (int row = flowed_rows_ + 1; row <= last; ++row) {
    AppendCells(buffer_.Text(row), &out);
    out += "\n";
  }
  closed_ = true;
  return out;
}
