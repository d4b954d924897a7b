#include "console/console.h"

#include <algorithm>

#include "base/path_text.h"
#include "common/program_end.h"

namespace {
// A key read waits in blocks of this length; a key ends a block at once. A side that notices
// the end of input only after a block (it then waits the block out) ends the run this late.
constexpr int kReadBlockMs = 1000;

int Clamp(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}
}  // namespace

Console::Console(Terminal& terminal, Clock& clock) : terminal_(terminal), clock_(clock) {}

void Console::Create() { created_ = true; }

void Console::AdvanceRow() {
  // Below the last row the buffer scrolls up by one row: the cursor stays on the last row.
  if (row_ < rows_) {
    ++row_;
  } else if (keep_first_ > 0) {
    // The kept rows move up with the text; those scrolled out of the buffer are gone.
    if (keep_last_ <= 1) {
      KeepRowsInView(0, 0);
    } else {
      KeepRowsInView(std::max(keep_first_ - 1, 1), keep_last_ - 1);
    }
  }
}

void Console::KeepRowsInView(int first_row, int last_row) {
  if (first_row < 1 || last_row < first_row) first_row = last_row = 0;
  keep_first_ = first_row;
  keep_last_ = std::min(last_row, rows_);
  terminal_.KeepRowsInView(keep_first_, keep_last_);
}

void Console::MarkTransientRows(int first_row, int row_count) {
  transient_first_ = first_row;
  transient_count_ = row_count > 0 ? row_count : 0;
}

void Console::ClearTransientRows() {
  const int first = std::max(transient_first_, 1);
  const int last = std::min(transient_first_ + transient_count_ - 1, rows_);
  transient_count_ = 0;
  const int column = column_, row = row_;
  for (int r = first; r <= last; ++r) {
    GotoXY(1, r);
    ClearToEndOfLine();
  }
  if (first <= last) GotoXY(column, row);
}

void Console::Write(std::string_view text) {
  Create();
  if (transient_count_ > 0) ClearTransientRows();
  // Bytes go to the terminal in runs that end at a wrap. Every byte is one cell: a line end
  // or a control byte inside a text is data, shown by the device, never acted on.
  size_t run_start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (column_ < columns_) {
      ++column_;
      continue;
    }
    // The byte filled the last column: the console wraps at once, so the cursor stands in
    // column 1 of the next row even when nothing more is written.
    terminal_.Write(text.substr(run_start, i + 1 - run_start));
    run_start = i + 1;
    terminal_.Wrap();
    column_ = 1;
    AdvanceRow();
  }
  if (run_start < text.size()) terminal_.Write(text.substr(run_start));
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  terminal_.NewLine();
  column_ = 1;
  AdvanceRow();
}

void Console::WriteMessageLine(std::string_view text) {
  // Redirected output has no rows: its lines stay whole.
  while (terminal_.IsInteractive()) {
    const size_t room = static_cast<size_t>(columns_ - column_ + 1);
    const size_t cut = WrapPoint(text, room);
    if (cut >= text.size()) break;
    Write(text.substr(0, cut));
    // A row filled to its last column has wrapped by itself.
    if (column_ != 1) WriteLine();
    text.remove_prefix(cut);
  }
  WriteLine(text);
}

int Console::ReadKey() {
  Create();
  if (pending_key_ != Terminal::kNoKey) {
    int key = pending_key_;
    pending_key_ = Terminal::kNoKey;
    return key;
  }
  // No key will ever come: as when the user closes the window.
  if (input_ended_) EndForLostInput();
  terminal_.AwaitKey();
  for (;;) {
    int key = terminal_.WaitForKey(kReadBlockMs);
    if (key >= 0) return key;
    if (key == Terminal::kInputGone) EndForLostInput();
    if (key == Terminal::kInputEnded) {
      input_ended_ = true;
      EndForLostInput();
    }
  }
}

bool Console::KeyPressed() {
  Create();
  if (pending_key_ != Terminal::kNoKey) return true;
  if (input_ended_) return false;
  int key = terminal_.WaitForKey(0);
  if (key >= 0) {
    pending_key_ = key;
    return true;
  }
  if (key == Terminal::kInputGone) EndForLostInput();
  if (key == Terminal::kInputEnded) input_ended_ = true;
  return false;
}

bool Console::WaitForKeyPressed(int timeout_ms) {
  Create();
  if (pending_key_ != Terminal::kNoKey) return true;
  if (timeout_ms <= 0) return KeyPressed();
  const uint32_t start = clock_.Milliseconds();
  for (;;) {
    // Unsigned difference: correct across a wrap of the millisecond counter.
    uint32_t elapsed = clock_.Milliseconds() - start;
    if (elapsed >= static_cast<uint32_t>(timeout_ms)) return false;
    // One wait for the whole time left; after the end of input the terminal still blocks for
    // all of it, so this loop never spins.
    int key = terminal_.WaitForKey(static_cast<int>(static_cast<uint32_t>(timeout_ms) - elapsed));
    if (key >= 0) {
      pending_key_ = key;
      return true;
    }
    if (key == Terminal::kInputGone) EndForLostInput();
    if (key == Terminal::kInputEnded) input_ended_ = true;
  }
}

void Console::DiscardKeys() {
  if (!terminal_.InputIsInteractive()) return;
  pending_key_ = Terminal::kNoKey;
  if (input_ended_) return;
  for (;;) {
    int key = terminal_.WaitForKey(0);
    if (key >= 0) continue;
    if (key == Terminal::kInputGone) EndForLostInput();
    if (key == Terminal::kInputEnded) input_ended_ = true;
    return;
  }
}

void Console::GotoXY(int column, int row) {
  Create();
  column_ = Clamp(column, 1, columns_);
  row_ = Clamp(row, 1, rows_);
  terminal_.MoveCursor(column_, row_);
}

void Console::CarriageReturn() {
  Create();
  column_ = 1;
  terminal_.CarriageReturn();
}

void Console::ClearToEndOfLine() {
  Create();
  terminal_.ClearToEndOfLine();
}

void Console::ClearScreen() {
  Create();
  transient_count_ = 0;
  if (keep_first_ > 0) KeepRowsInView(0, 0);
  column_ = 1;
  row_ = 1;
  terminal_.ClearScreen();
}

void Console::SetTitle(std::string_view title) { terminal_.SetTitle(title); }

void Console::SetBufferSize(int columns, int rows) {
  columns_ = columns < 1 ? 1 : columns;
  rows_ = rows < 1 ? 1 : rows;
  // The cursor always stands inside the buffer.
  column_ = Clamp(column_, 1, columns_);
  row_ = Clamp(row_, 1, rows_);
  terminal_.SetBufferSize(columns_, rows_);
  if (keep_first_ > rows_) {
    KeepRowsInView(0, 0);
  } else if (keep_first_ > 0) {
    KeepRowsInView(keep_first_, keep_last_);
  }
}

void Console::SetOrigin(int x, int y) { terminal_.SetOrigin(x, y); }

void Console::SetPixelSize(int width, int height) { terminal_.SetPixelSize(width, height); }

void Console::SetBreakCheck(bool on) { terminal_.SetBreakCheck(on); }

void Console::ShowCentred() {
  Create();
  terminal_.ShowCentred();
}

void Console::Close() { terminal_.Close(); }
