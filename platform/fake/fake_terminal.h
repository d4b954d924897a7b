// The terminal and the clock of the fake platform: a queue of keys, captured console output
// and the window's buffer, a clock moved by hand.
#ifndef PLATFORM_FAKE_FAKE_TERMINAL_H_
#define PLATFORM_FAKE_FAKE_TERMINAL_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/internal/screen_buffer.h"
#include "platform/platform.h"

class FakeClock : public Clock {
 public:
  uint32_t Milliseconds() override { return now_ms; }
  SystemDate Today() override { return today; }
  // Today's date at the time of day below.
  SystemTime Now() override { return SystemTime{today, hour, minute, second}; }
  // Passes at once, the counter moved on by `ms`; the pauses are kept for the tests.
  void Sleep(uint32_t ms) override {
    now_ms += ms;
    sleeps.push_back(ms);
  }
  void Advance(uint32_t ms) { now_ms += ms; }

  uint32_t now_ms = 1000;
  std::vector<uint32_t> sleeps;
  SystemDate today{5, 3, 2007, 1};  // Monday, 05.03.2007
  int hour = 14, minute = 5, second = 9;
};

class FakeTerminal : public Terminal {
 public:
  explicit FakeTerminal(FakeClock& clock) : clock_(clock) {}

  // Keys to be read, in order.
  void QueueKeys(std::string_view keys);
  void QueueKey(int key);
  // After the queued keys are gone: no key will ever come (as after the end of standard input).
  bool input_ends = true;
  // After the queued keys are gone: the terminal went away (every wait reports kInputGone at
  // once), whatever `input_ends` says.
  bool input_gone = false;

  // Everything written: text as given, "\n" for NewLine and Wrap, "\r" for CarriageReturn.
  std::string output;
  // `output` split into lines at "\n" (a last line without "\n" included when not empty).
  std::vector<std::string> Lines() const;
  // What the window's buffer holds, as the console's operations left it.
  ScreenBuffer screen;

  // Recorded settings and window state.
  std::string title;
  int buffer_columns = 0, buffer_rows = 0;
  int origin_x = 0, origin_y = 0;
  int pixel_width = 0, pixel_height = 0;
  bool break_check = true;
  bool shown = false;
  bool closed = false;
  int clear_screens = 0;
  // Cursor moves as (column, row), in order.
  std::vector<std::pair<int, int>> moves;
  // The rows to keep in view as last told (0, 0: none).
  int keep_first = 0, keep_last = 0;
  // At each AwaitKey: the rows kept in view then, and the buffer's text of those rows and of
  // the cursor's row, one line each.
  struct AwaitedKey {
    int keep_first, keep_last;
    std::vector<std::string> kept_rows;
    std::string cursor_row;
  };
  std::vector<AwaitedKey> awaited;
  // A WaitForKey call without a key blocks: it advances the clock millisecond by millisecond
  // up to its timeout (at least 1 ms), calling this with the clock's new value after each step
  // (to let files appear or keys come while a program waits); a key it queues ends the wait
  // then. Without it the clock moves by the whole timeout at once. When `input_ends`, the
  // first wait that finds no key reports kInputEnded at once, later ones after their time.
  std::function<void(uint32_t now_ms)> on_wait;
  int waits = 0;

  // Terminal.
  bool IsInteractive() override { return interactive; }
  bool interactive = false;
  bool InputIsInteractive() override { return interactive_input; }
  bool interactive_input = false;
  void Write(std::string_view text) override;
  void NewLine() override;
  void Wrap() override;
  void CarriageReturn() override;
  void MoveCursor(int column, int row) override;
  void ClearToEndOfLine() override;
  void ClearScreen() override;
  void SetTitle(std::string_view text) override;
  void SetBufferSize(int columns, int rows) override;
  void SetOrigin(int x, int y) override;
  void SetPixelSize(int width, int height) override;
  void ShowCentred() override;
  void SetBreakCheck(bool on) override;
  void Close() override;
  int WaitForKey(int timeout_ms) override;
  void AwaitKey() override;
  void KeepRowsInView(int first_row, int last_row) override;

 private:
  FakeClock& clock_;
  std::deque<int> keys_;
  bool end_told_ = false;
};

#endif  // PLATFORM_FAKE_FAKE_TERMINAL_H_
