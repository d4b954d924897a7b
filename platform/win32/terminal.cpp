#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "platform/win32/console_control.h"
#include "platform/win32/console_input.h"
#include "platform/win32/win32_platform.h"

namespace {

constexpr size_t kFlushSize = 64 * 1024;
// Output held back while the window is out of sight; beyond this it is dropped.
constexpr size_t kHeldLimit = 1024 * 1024;
// Beyond this origin in both coordinates the window is out of sight.
constexpr int kOutOfSight = -1000;
// The window shows a taller buffer in this many rows, as a new console window does.
constexpr int kWindowRows = 25;

// Standard input that is no console (a pipe, a file, NUL): a thread of its own reads it, so
// that a key wait can block with a time limit on any kind of handle (anonymous pipes cannot
// be waited on). The state is shared with that thread, which may outlive the terminal while
// it blocks in ReadFile.
struct InputPump {
  InputPump() {
    InitializeCriticalSection(&lock);
    ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  ~InputPump() {
    if (ready != nullptr) CloseHandle(ready);
    DeleteCriticalSection(&lock);
  }
  InputPump(const InputPump&) = delete;
  InputPump& operator=(const InputPump&) = delete;

  HANDLE source = INVALID_HANDLE_VALUE;
  CRITICAL_SECTION lock;
  HANDLE ready;  // set while bytes wait or the input has ended
  std::deque<unsigned char> bytes;
  bool ended = false;
};

DWORD WINAPI PumpInput(void* parameter) {
  std::unique_ptr<std::shared_ptr<InputPump>> owner(
      static_cast<std::shared_ptr<InputPump>*>(parameter));
  InputPump& pump = **owner;
  for (;;) {
    char chunk[256];
    DWORD got = 0;
    BOOL ok = ReadFile(pump.source, chunk, sizeof chunk, &got, nullptr);
    EnterCriticalSection(&pump.lock);
    if (ok && got > 0) {
      pump.bytes.insert(pump.bytes.end(), chunk, chunk + got);
    } else {
      pump.ended = true;
    }
    SetEvent(pump.ready);
    bool ended = pump.ended;
    LeaveCriticalSection(&pump.lock);
    if (ended) return 0;
  }
}

// Text for the console window: every byte as the character the console font shows for it, so
// that no byte of the text acts as a control (bell, back-space, tab, line end, escape).
std::wstring ConsoleText(std::string_view cp1252) {
  std::wstring text;
  text.reserve(cp1252.size());
  for (char c : cp1252) {
    text.push_back(static_cast<wchar_t>(ConsoleCodePoint(static_cast<unsigned char>(c))));
  }
  return text;
}

std::wstring Wide(std::string_view cp1252) {
  if (cp1252.empty()) return std::wstring();
  int n = MultiByteToWideChar(1252, 0, cp1252.data(), static_cast<int>(cp1252.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(1252, 0, cp1252.data(), static_cast<int>(cp1252.size()), text.data(), n);
  return text;
}

SHORT Clamp(int value, int low, int high) {
  return static_cast<SHORT>(std::max(low, std::min(value, high)));
}

class Win32Terminal : public Terminal {
 public:
  Win32Terminal() {
    out_ = GetStdHandle(STD_OUTPUT_HANDLE);
    in_ = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    out_console_ = out_ != nullptr && out_ != INVALID_HANDLE_VALUE && GetConsoleMode(out_, &mode);
    in_console_ = in_ != nullptr && in_ != INVALID_HANDLE_VALUE && GetConsoleMode(in_, &mode);
    if (in_console_) {
      console_control::KeepInputMode(in_, mode);
      input_mode_ = mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                               ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT |
                                               ENABLE_PROCESSED_INPUT | 0x0200 /* VT input */);
    }
    if (out_console_) {
      DWORD processes[2];
      console_alone_ = GetConsoleProcessList(processes, 2) == 1;
      // A console window of our own that the system has shown (started from a program, not
      // from a command prompt, and not hidden on purpose): it stays hidden until the first
      // output or key read, as a window that does not exist yet.
      HWND window = GetConsoleWindow();
      if (console_alone_ && window != nullptr && IsWindowVisible(window)) {
        window_ = window;
        ShowWindow(window_, SW_HIDE);
      }
      // Line ends are the console's own operation ("\r\n" below); every byte of text reaches
      // the console as a printable character, and no escape sequence is interpreted.
      if (console_alone_) SetConsoleMode(out_, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    }
    console_control::Install();
    SetBreakCheck(true);
  }

  ~Win32Terminal() override {
    if (!closed_) {
      if (out_of_sight_) Show();
      Flush();
      if (window_ != nullptr && created_) WaitUntilClosed();
    }
    console_control::RestoreInputMode();
    console_control::ForgetInputMode();
    console_control::Remove();
  }

  bool IsInteractive() override { return out_console_; }
  bool InputIsInteractive() override { return in_console_; }

  void Write(std::string_view text) override { Do(Op{Op::kText, std::string(text), 0, 0}); }
  void NewLine() override { Do(Op{Op::kNewLine, {}, 0, 0}); }
  void Wrap() override { Do(Op{Op::kWrap, {}, 0, 0}); }
  void CarriageReturn() override { Do(Op{Op::kCarriageReturn, {}, 0, 0}); }
  void MoveCursor(int column, int row) override { Do(Op{Op::kMove, {}, column, row}); }
  void ClearToEndOfLine() override { Do(Op{Op::kClearToEndOfLine, {}, 0, 0}); }
  void ClearScreen() override { Do(Op{Op::kClearScreen, {}, 0, 0}); }

  void SetTitle(std::string_view title) override {
    title_.clear();
    for (char c : title) {
      if (static_cast<unsigned char>(c) >= 32) title_.push_back(c);
    }
    has_title_ = true;
    if (created_ && out_console_) SetConsoleTitleW(Wide(title_).c_str());
  }

  void SetBufferSize(int columns, int rows) override {
    columns_ = std::max(1, std::min(columns, 9999));
    rows_ = std::max(1, std::min(rows, 9999));
    has_buffer_size_ = true;
    if (created_) ApplyBufferSize();
  }

  void SetOrigin(int x, int y) override {
    origin_x_ = x;
    origin_y_ = y;
    has_origin_ = true;
    if (x < kOutOfSight && y < kOutOfSight) {
      out_of_sight_ = true;
    } else if (out_of_sight_) {
      Show();
    }
    if (created_ && window_ != nullptr) {
      SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  void SetPixelSize(int width, int height) override {
    pixel_width_ = width;
    pixel_height_ = height;
    has_pixel_size_ = true;
    if (created_ && window_ != nullptr) {
      SetWindowPos(window_, nullptr, 0, 0, width, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  void ShowCentred() override {
    if (closed_) return;
    Create();
    if (out_of_sight_) Show();
    if (window_ == nullptr) return;
    // The scroll bars go first: hiding them changes the window's size.
    HideScrollBars();
    RECT outer;
    RECT desktop;
    if (!GetWindowRect(window_, &outer) || !GetWindowRect(GetDesktopWindow(), &desktop)) return;
    int cx = (desktop.left + desktop.right) / 2;
    int cy = (desktop.top + desktop.bottom) / 2;
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    int left = std::max(0, cx - width / 2);
    int top = std::max(0, cy - height / 2);
    MoveWindow(window_, left, top, width, height, TRUE);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
  }

  void SetBreakCheck(bool on) override {
    console_control::SetBreakCheck(on);
    if (in_console_) {
      // Off: Ctrl+C arrives as the key 3 instead of as a break.
      if (on) {
        input_mode_ |= ENABLE_PROCESSED_INPUT;
      } else {
        input_mode_ &= ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT);
      }
      SetConsoleMode(in_, input_mode_);
    }
  }

  void Close() override {
    held_.clear();
    held_bytes_ = 0;
    out_of_sight_ = false;
    Flush();
    closed_ = true;
    if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
  }

  int WaitForKey(int timeout_ms) override {
    Flush();
    if (!closed_) Create();
    if (!keys_.empty()) return TakeKey();
    DWORD timeout = timeout_ms > 0 ? static_cast<DWORD>(timeout_ms) : 0;
    return in_console_ ? WaitForConsoleKey(timeout) : WaitForPumpedKey(timeout);
  }

 private:
  // One console operation, kept while the window is out of sight.
  struct Op {
    enum Kind { kText, kNewLine, kWrap, kCarriageReturn, kMove, kClearToEndOfLine, kClearScreen };
    Kind kind;
    std::string text;
    int column;
    int row;
  };

  void Do(Op op) {
    if (closed_) return;
    Create();
    // A window of our own lies out of sight by itself; without one the output waits.
    if (out_of_sight_ && window_ == nullptr) {
      size_t size = op.text.size() + 1;
      if (held_bytes_ + size <= kHeldLimit) {
        held_bytes_ += size;
        held_.push_back(std::move(op));
      }
      return;
    }
    Perform(op);
  }

  void Show() {
    out_of_sight_ = false;
    std::vector<Op> held;
    held.swap(held_);
    held_bytes_ = 0;
    for (const Op& op : held) Perform(op);
  }

  // The first output or key read: the window comes into being with the settings then made.
  void Create() {
    if (created_) return;
    created_ = true;
    if (!out_console_) return;
    // A console of our own gets the model's buffer (80 x 25 unless set), whatever size the
    // system gave it: the model's rows and columns are the buffer's.
    if (has_buffer_size_ || console_alone_) ApplyBufferSize();
    if (has_title_) SetConsoleTitleW(Wide(title_).c_str());
    if (window_ == nullptr) return;
    if (!console_control::BreakCheck()) {
      EnableMenuItem(GetSystemMenu(window_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
      close_disabled_ = true;
    }
    if (has_origin_) {
      SetWindowPos(window_, nullptr, origin_x_, origin_y_, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (has_pixel_size_) {
      SetWindowPos(window_, nullptr, 0, 0, pixel_width_, pixel_height_,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(window_, out_of_sight_ ? SW_SHOWNOACTIVATE : SW_SHOW);
  }

  // The screen buffer is set only on a console that is ours alone: a command prompt's console
  // keeps its own size. The window shows the whole buffer where it fits on the screen, and
  // kWindowRows rows of a taller one; both scroll bars stay hidden either way.
  void ApplyBufferSize() {
    if (!out_console_ || !console_alone_) return;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    int window_width = info.srWindow.Right - info.srWindow.Left + 1;
    int window_height = info.srWindow.Bottom - info.srWindow.Top + 1;
    COORD largest = GetLargestConsoleWindowSize(out_);
    int width = std::min(columns_, largest.X > 0 ? static_cast<int>(largest.X) : columns_);
    int tallest = largest.Y > 0 ? static_cast<int>(largest.Y) : rows_;
    int height = std::min({rows_, kWindowRows, tallest});
    // The window never exceeds the buffer: shrink it first, so that the buffer may shrink too.
    SMALL_RECT fitting = {0, 0, static_cast<SHORT>(std::min(width, window_width) - 1),
                          static_cast<SHORT>(std::min(height, window_height) - 1)};
    SetConsoleWindowInfo(out_, TRUE, &fitting);
    COORD size = {static_cast<SHORT>(columns_), static_cast<SHORT>(rows_)};
    SetConsoleScreenBufferSize(out_, size);
    SMALL_RECT window = {0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
    SetConsoleWindowInfo(out_, TRUE, &window);
    HideScrollBars();
  }

  void HideScrollBars() {
    if (window_ != nullptr) ShowScrollBar(window_, SB_BOTH, FALSE);
  }

  void Perform(const Op& op) {
    if (!out_console_) {
      PerformOnStream(op);
      return;
    }
    switch (op.kind) {
      case Op::kText:
        WriteConsoleText(ConsoleText(op.text));
        break;
      case Op::kNewLine:
        WriteConsoleText(L"\r\n");
        break;
      case Op::kWrap: {
        // The console wraps by itself when its buffer is as wide as the model's.
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(out_, &info) && info.dwCursorPosition.X == 0) break;
        WriteConsoleText(L"\r\n");
        break;
      }
      case Op::kCarriageReturn:
        WriteConsoleText(L"\r");
        break;
      case Op::kMove:
        MoveConsoleCursor(op.column, op.row);
        break;
      case Op::kClearToEndOfLine:
        ClearConsoleToEndOfLine();
        break;
      case Op::kClearScreen:
        ClearConsoleScreen();
        break;
    }
  }

  // Redirected output is UTF-8 with "\n" line ends and the console's pictures for control
  // bytes, as on POSIX: lines as they are completed, without the buffer's wrap; cursor and
  // clear operations have no meaning there.
  void PerformOnStream(const Op& op) {
    switch (op.kind) {
      case Op::kText:
        AppendWindows1252AsConsoleUtf8(op.text, &out_buffer_);
        break;
      case Op::kNewLine:
        out_buffer_ += '\n';
        break;
      case Op::kCarriageReturn:
        out_buffer_ += '\r';
        break;
      default:
        return;
    }
    if (out_buffer_.size() >= kFlushSize) Flush();
  }

  // A console that cannot be written to loses the text; the run goes on.
  void Flush() {
    size_t done = 0;
    while (done < out_buffer_.size()) {
      DWORD written = 0;
      DWORD want = static_cast<DWORD>(std::min<size_t>(out_buffer_.size() - done, 1 << 20));
      if (!WriteFile(out_, out_buffer_.data() + done, want, &written, nullptr) || written == 0) {
        break;
      }
      done += written;
    }
    out_buffer_.clear();
  }

  void WriteConsoleText(const std::wstring& text) {
    size_t done = 0;
    while (done < text.size()) {
      DWORD written = 0;
      DWORD want = static_cast<DWORD>(std::min<size_t>(text.size() - done, 8192));
      if (!WriteConsoleW(out_, text.data() + done, want, &written, nullptr) || written == 0) {
        return;
      }
      done += written;
    }
  }

  // Columns and rows of the model are those of the buffer when the console is ours alone
  // (its buffer has the model's size); on a shared console they count in its visible window.
  COORD ConsolePosition(const CONSOLE_SCREEN_BUFFER_INFO& info, int column, int row) {
    int top = console_alone_ ? 0 : info.srWindow.Top;
    return COORD{Clamp(column - 1, 0, info.dwSize.X - 1), Clamp(top + row - 1, 0, info.dwSize.Y - 1)};
  }

  void MoveConsoleCursor(int column, int row) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    SetConsoleCursorPosition(out_, ConsolePosition(info, column, row));
  }

  void ClearConsoleToEndOfLine() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    DWORD count = static_cast<DWORD>(info.dwSize.X - info.dwCursorPosition.X);
    DWORD done = 0;
    FillConsoleOutputCharacterW(out_, L' ', count, info.dwCursorPosition, &done);
    FillConsoleOutputAttribute(out_, info.wAttributes, count, info.dwCursorPosition, &done);
  }

  void ClearConsoleScreen() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    COORD home = ConsolePosition(info, 1, 1);
    int rows = console_alone_ ? info.dwSize.Y : info.srWindow.Bottom - info.srWindow.Top + 1;
    DWORD count = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(rows);
    DWORD done = 0;
    FillConsoleOutputCharacterW(out_, L' ', count, home, &done);
    FillConsoleOutputAttribute(out_, info.wAttributes, count, home, &done);
    SetConsoleCursorPosition(out_, home);
  }

  int WaitForConsoleKey(DWORD timeout) {
    DWORD start = GetTickCount();
    for (;;) {
      INPUT_RECORD records[32];
      DWORD count = 0;
      if (!PeekConsoleInputW(in_, records, 32, &count)) return SleepThenEnded(start, timeout);
      DWORD used = count;
      int key = -1;
      for (DWORD i = 0; i < count && key < 0; ++i) {
        key = KeyOfInputRecord(records[i]);
        if (key >= 0) {
          used = i + 1;
          for (WORD r = 1; r < records[i].Event.KeyEvent.wRepeatCount; ++r) keys_.push_back(key);
        }
      }
      // Whatever does not type a character (key releases, shift keys, focus, menus) is
      // taken away, so that the wait below does not wake for it again.
      if (used > 0) {
        DWORD taken = 0;
        ReadConsoleInputW(in_, records, used, &taken);
      }
      if (key >= 0) return key;
      if (count > 0) continue;
      DWORD elapsed = GetTickCount() - start;
      if (elapsed >= timeout) return kNoKey;
      WaitForSingleObject(in_, timeout - elapsed);
    }
  }

  int WaitForPumpedKey(DWORD timeout) {
    DWORD start = GetTickCount();
    if (pump_ == nullptr) StartPump();
    for (;;) {
      EnterCriticalSection(&pump_->lock);
      int key = -1;
      bool ended = pump_->ended;
      if (!pump_->bytes.empty()) {
        key = pump_->bytes.front();
        pump_->bytes.pop_front();
      }
      if (pump_->bytes.empty() && !pump_->ended) ResetEvent(pump_->ready);
      LeaveCriticalSection(&pump_->lock);
      if (key >= 0) return key;
      // Once the input has ended no key will come. The wait that finds the end reports it at
      // once; every later one lasts its time, so that a loop waiting for something else does
      // not spin.
      if (ended) {
        if (!end_reported_) {
          end_reported_ = true;
          return kInputEnded;
        }
        return SleepThenEnded(start, timeout);
      }
      DWORD elapsed = GetTickCount() - start;
      if (elapsed >= timeout) return kNoKey;
      WaitForSingleObject(pump_->ready, timeout - elapsed);
    }
  }

  void StartPump() {
    pump_ = std::make_shared<InputPump>();
    pump_->source = in_;
    auto* owner = new std::shared_ptr<InputPump>(pump_);
    HANDLE thread = nullptr;
    if (in_ != nullptr && in_ != INVALID_HANDLE_VALUE && pump_->ready != nullptr) {
      thread = CreateThread(nullptr, 64 * 1024, PumpInput, owner, 0, nullptr);
    }
    if (thread == nullptr) {
      delete owner;
      pump_->ended = true;  // no input to read at all
      return;
    }
    CloseHandle(thread);
  }

  int SleepThenEnded(DWORD start, DWORD timeout) {
    DWORD elapsed = GetTickCount() - start;
    if (elapsed < timeout) Sleep(timeout - elapsed);
    return kInputEnded;
  }

  int TakeKey() {
    int key = keys_.front();
    keys_.pop_front();
    return key;
  }

  // Plain end with a window of our own: it stays, marked inactive, until the user closes it;
  // then the process ends with the program's exit code.
  void WaitUntilClosed() {
    std::string title = title_;
    if (!has_title_) {
      wchar_t current[512];
      DWORD n = GetConsoleTitleW(current, 512);
      SetConsoleTitleW((L"(Inactive " + std::wstring(current, n) + L")").c_str());
    } else {
      SetConsoleTitleW(Wide("(Inactive " + title + ")").c_str());
    }
    if (close_disabled_) {
      EnableMenuItem(GetSystemMenu(window_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    }
    console_control::WaitUntilClosed();
  }

  HANDLE out_ = INVALID_HANDLE_VALUE;
  HANDLE in_ = INVALID_HANDLE_VALUE;
  bool out_console_ = false;
  bool in_console_ = false;
  bool console_alone_ = false;
  HWND window_ = nullptr;
  DWORD input_mode_ = 0;

  bool created_ = false;
  bool closed_ = false;
  bool close_disabled_ = false;
  bool out_of_sight_ = false;

  std::string title_;
  bool has_title_ = false;
  int columns_ = 80, rows_ = 25;
  bool has_buffer_size_ = false;
  int origin_x_ = 0, origin_y_ = 0;
  bool has_origin_ = false;
  int pixel_width_ = 0, pixel_height_ = 0;
  bool has_pixel_size_ = false;

  std::vector<Op> held_;
  size_t held_bytes_ = 0;
  std::string out_buffer_;
  std::deque<int> keys_;
  std::shared_ptr<InputPump> pump_;
  bool end_reported_ = false;
};

}  // namespace

std::unique_ptr<Terminal> NewWin32Terminal() { return std::make_unique<Win32Terminal>(); }
