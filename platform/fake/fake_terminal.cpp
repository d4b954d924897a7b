/*
 * Stands in for a console: text, line breaks and cursor moves change the screen buffer and also
 * leave a record for tests to inspect. Queued keys leave through WaitForKey, the one method here
 * that moves the clock. AwaitKey takes no key; it records the rows last given to KeepRowsInView
 * with the text they hold at that moment.
 */
#include "platform/fake/fake_terminal.h"

void FakeTerminal::QueueKeys(std::string_view keys) {
  // Through unsigned char, so a byte such as 0xE4 is queued as 228, not as a negative number where
  // char is signed.
  for (char c : keys) keys_.push_back(static_cast<unsigned char>(c));
}

void FakeTerminal::QueueKey(int key) { keys_.push_back(key); }

std::vector<std::string> FakeTerminal::Lines() const {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\n\nb\n" gives "a", "" and "b": after the last "\n" `start` equals the size, so no empty
  // line follows.
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(output.substr(start));
      break;
    }
    lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void FakeTerminal::Write(std::string_view text) {
  output.append(text);
  screen.Write(text);
}
void FakeTerminal::NewLine() {
  output.push_back('\n');
  screen.NewLine();
}
void FakeTerminal::Wrap() {
  output.push_back('\n');
  screen.NewLine();
}
void FakeTerminal::CarriageReturn() {
  output.push_back('\r');
  screen.CarriageReturn();
}
void FakeTerminal::MoveCursor(int column, int row) {
  moves.emplace_back(column, row);
  screen.MoveCursor(column, row);
}
void FakeTerminal::ClearToEndOfLine() { screen.ClearToEndOfLine(); }
void FakeTerminal::ClearScreen() {
  ++clear_screens;
  screen.Clear();
}
void FakeTerminal::SetTitle(std::string_view text) { title = std::string(text); }
void FakeTerminal::SetBufferSize(int columns, int rows) {
  buffer_columns = columns;
  buffer_rows = rows;
  screen.Resize(columns, rows);
}
void FakeTerminal::SetOrigin(int x, int y) {
  origin_x = x;
  origin_y = y;
}
void FakeTerminal::SetPixelSize(int width, int height) {
  pixel_width = width;
  pixel_height = height;
}
void FakeTerminal::ShowCentred() { shown = true; }
void FakeTerminal::SetBreakCheck(bool on) { break_check = on; }
void FakeTerminal::Close() { closed = true; }

int FakeTerminal::WaitForKey(int timeout_ms) {
  ++waits;
  auto take = [this] {
    int key = keys_.front();
    keys_.pop_front();
    return key;
  };
  // Queued keys come before both end states, so a program still reads them all after `input_gone`
  // is set.
  if (!keys_.empty()) return take();
  if (input_gone) return kInputGone;
  // The end of input is told at once when a wait finds it; later waits last their time.
  if (input_ends && !end_told_) {
    end_told_ = true;
    return kInputEnded;
  }
  // One blocking wait: it ends when a key comes or the time is up. Keys come only from
  // on_wait, so without it the clock moves by the whole time at once.
  uint32_t left = timeout_ms > 1 ? static_cast<uint32_t>(timeout_ms) : 1u;
  if (!on_wait) {
    clock_.Advance(left);
  } else {
    // A key that on_wait queues in the third step of a 10 ms wait is returned with the clock only
    // 3 ms further on.
    for (; left > 0; --left) {
      clock_.Advance(1);
      on_wait(clock_.now_ms);
      if (!keys_.empty()) return take();
      if (input_gone) return kInputGone;
    }
  }
  return input_ends ? kInputEnded : kNoKey;
}

void FakeTerminal::AwaitKey() {
  AwaitedKey key{keep_first, keep_last, {}, std::string(screen.Text(screen.row()))};
  // With keep_first at 0 (no rows kept) the loop never runs and kept_rows stays empty.
  for (int row = keep_first; row >= 1 && row <= keep_last; ++row) {
    key.kept_rows.emplace_back(screen.Text(row));
  }
  awaited.push_back(std::move(key));
}

void FakeTerminal::KeepRowsInView(int first_row, int last_row) {
  keep_first = first_row;
  keep_last = last_row;
}
