#include <windows.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "platform/internal/prompt_rows.h"
#include "platform/internal/screen_buffer.h"
#include "platform/win32/console_control.h"
#include "platform/win32/console_input.h"
#include "platform/win32/console_window.h"
#include "platform/win32/held_output.h"
#include "platform/win32/input_pump.h"
#include "platform/win32/stream_output.h"
#include "platform/win32/win32_platform.h"

namespace {

// Beyond this origin in both coordinates the window is out of sight.
constexpr int kOutOfSight = -1000;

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

SHORT Clamp(int value, int low, int high) {
  return static_cast<SHORT>(std::max(low, std::min(value, high)));
}

// The console's operations on the console window, on redirected output (StreamOutput) or held
// back while the window is out of sight (HeldOutput); its settings kept until the window comes
// into being (console_window); keys from the console's input records or, for any other input,
// from the input thread (InputPump).
class Win32Terminal : public Terminal {
 public:
  Win32Terminal()
      : out_(GetStdHandle(STD_OUTPUT_HANDLE)),
        in_(GetStdHandle(STD_INPUT_HANDLE)),
        stream_(out_),
        pump_(in_) {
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
    if (prompt_ != INVALID_HANDLE_VALUE) {
      // The next output in the console on a line of its own.
      if (prompt_line_has_text_) WriteTo(prompt_, L"\r\n");
      CloseHandle(prompt_);
    }
    if (!closed_) {
      if (out_of_sight_) Show();
      stream_.Flush();
      if (window_ != nullptr && created_) {
        console_window::WaitUntilClosed(window_, has_title_ ? &title_ : nullptr, close_disabled_);
      }
    }
    console_control::RestoreInputMode();
    console_control::ForgetInputMode();
    console_control::Remove();
  }

  bool IsInteractive() override { return out_console_; }
  bool InputIsInteractive() override { return in_console_; }

  void Write(std::string_view text) override {
    Do(ConsoleOp{ConsoleOp::kText, std::string(text), 0, 0});
  }
  void NewLine() override { Do(ConsoleOp{ConsoleOp::kNewLine, {}, 0, 0}); }
  void Wrap() override { Do(ConsoleOp{ConsoleOp::kWrap, {}, 0, 0}); }
  void CarriageReturn() override { Do(ConsoleOp{ConsoleOp::kCarriageReturn, {}, 0, 0}); }
  void MoveCursor(int column, int row) override {
    Do(ConsoleOp{ConsoleOp::kMove, {}, column, row});
  }
  void ClearToEndOfLine() override { Do(ConsoleOp{ConsoleOp::kClearToEndOfLine, {}, 0, 0}); }
  void ClearScreen() override { Do(ConsoleOp{ConsoleOp::kClearScreen, {}, 0, 0}); }

  void SetTitle(std::string_view title) override {
    title_.clear();
    for (char c : title) {
      if (static_cast<unsigned char>(c) >= 32) title_.push_back(c);
    }
    has_title_ = true;
    if (created_ && out_console_) SetConsoleTitleW(console_window::Wide(title_).c_str());
  }

  void SetBufferSize(int columns, int rows) override {
    columns_ = std::max(1, std::min(columns, 9999));
    rows_ = std::max(1, std::min(rows, 9999));
    has_buffer_size_ = true;
    model_.Resize(columns_, rows_);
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
    if (created_) console_window::MoveTo(window_, x, y);
  }

  void SetPixelSize(int width, int height) override {
    pixel_width_ = width;
    pixel_height_ = height;
    has_pixel_size_ = true;
    if (created_) console_window::Resize(window_, width, height);
  }

  void ShowCentred() override {
    if (closed_) return;
    Create();
    if (out_of_sight_) Show();
    console_window::Centre(window_);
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
    held_.Drop();
    out_of_sight_ = false;
    stream_.Flush();
    closed_ = true;
    if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
  }

  void KeepRowsInView(int first_row, int last_row) override {
    keep_first_ = first_row;
    keep_last_ = last_row;
  }

  void AwaitKey() override {
    if (closed_) return;
    stream_.Flush();
    if (out_console_) {
      ScrollToKeptRows();
    } else if (in_console_) {
      ShowPromptInTheConsole();
    }
  }

  int WaitForKey(int timeout_ms) override {
    stream_.Flush();
    if (!closed_) Create();
    if (!keys_.empty()) return TakeKey();
    DWORD timeout = timeout_ms > 0 ? static_cast<DWORD>(timeout_ms) : 0;
    return in_console_ ? WaitForConsoleKey(in_, timeout, &keys_) : pump_.WaitForKey(timeout);
  }

 private:
  void Do(ConsoleOp op) {
    if (closed_) return;
    ++operations_;
    Create();
    // A window of our own lies out of sight by itself; without one the output waits.
    if (out_of_sight_ && window_ == nullptr) {
      held_.Hold(std::move(op));
      return;
    }
    Perform(op);
  }

  void Show() {
    out_of_sight_ = false;
    for (const ConsoleOp& op : held_.Take()) Perform(op);
  }

  // The first output or key read: the window comes into being with the settings then made.
  void Create() {
    if (created_) return;
    created_ = true;
    if (!out_console_) return;
    // A console of our own gets the model's buffer (80 x 25 unless set), whatever size the
    // system gave it: the model's rows and columns are the buffer's.
    if (has_buffer_size_ || console_alone_) ApplyBufferSize();
    if (has_title_) SetConsoleTitleW(console_window::Wide(title_).c_str());
    if (window_ == nullptr) return;
    if (!console_control::BreakCheck()) {
      console_window::EnableClose(window_, false);
      close_disabled_ = true;
    }
    if (has_origin_) console_window::MoveTo(window_, origin_x_, origin_y_);
    if (has_pixel_size_) console_window::Resize(window_, pixel_width_, pixel_height_);
    ShowWindow(window_, out_of_sight_ ? SW_SHOWNOACTIVATE : SW_SHOW);
  }

  // The screen buffer is set only on a console that is ours alone: a command prompt's console
  // keeps its own size.
  void ApplyBufferSize() {
    if (!out_console_ || !console_alone_) return;
    console_window::ApplyBufferSize(out_, window_, columns_, rows_);
  }

  void Perform(const ConsoleOp& op) {
    if (!out_console_) {
      PerformOnStream(op);
      return;
    }
    switch (op.kind) {
      case ConsoleOp::kText:
        WriteConsoleText(ConsoleText(op.text));
        break;
      case ConsoleOp::kNewLine:
        WriteConsoleText(L"\r\n");
        break;
      case ConsoleOp::kWrap: {
        // The console wraps by itself when its buffer is as wide as the model's.
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(out_, &info) && info.dwCursorPosition.X == 0) break;
        WriteConsoleText(L"\r\n");
        break;
      }
      case ConsoleOp::kCarriageReturn:
        WriteConsoleText(L"\r");
        break;
      case ConsoleOp::kMove:
        MoveConsoleCursor(op.column, op.row);
        break;
      case ConsoleOp::kClearToEndOfLine:
        ClearConsoleToEndOfLine();
        break;
      case ConsoleOp::kClearScreen:
        ClearConsoleScreen();
        break;
    }
  }

  // While a key is awaited the window shows the kept rows with the cursor, where its height
  // holds them together (a console window shows one piece of its buffer).
  void ScrollToKeptRows() {
    if (keep_first_ < 1 || keep_last_ < keep_first_) return;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    const SHORT first = ConsolePosition(info, 1, keep_first_).Y;
    const SHORT cursor = info.dwCursorPosition.Y;
    const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (first >= info.srWindow.Top || first > cursor || cursor - first + 1 > height) return;
    SMALL_RECT shown = {info.srWindow.Left, first, info.srWindow.Right,
                        static_cast<SHORT>(first + height - 1)};
    SetConsoleWindowInfo(out_, TRUE, &shown);
  }

  // Output redirected, keys from the console: the prompt (and the rows kept with it) also goes
  // to the console as plain lines; asked again with nothing written since (a key that is no
  // answer), it is not written again.
  void ShowPromptInTheConsole() {
    if (prompt_shown_ && operations_ == prompt_operations_) return;
    prompt_shown_ = true;
    prompt_operations_ = operations_;
    std::vector<std::string> rows = PromptRows(model_, keep_first_, keep_last_);
    if (rows.empty()) return;
    if (prompt_ == INVALID_HANDLE_VALUE && !prompt_tried_) {
      prompt_tried_ = true;
      prompt_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    if (prompt_ == INVALID_HANDLE_VALUE) return;
    const bool ends_at_cursor = model_.column() > 1;
    std::wstring text = prompt_line_has_text_ ? L"\r\n" : L"";
    for (size_t i = 0; i < rows.size(); ++i) {
      text += ConsoleText(rows[i]);
      if (i + 1 < rows.size() || !ends_at_cursor) text += L"\r\n";
    }
    WriteTo(prompt_, text);
    prompt_line_has_text_ = ends_at_cursor;
  }

  // Redirected output: text, line ends and carriage returns; the buffer's wrap, cursor and
  // clear operations have no meaning there. The model of the buffer follows every one of them
  // for a prompt shown in the console.
  void PerformOnStream(const ConsoleOp& op) {
    switch (op.kind) {
      case ConsoleOp::kText:
        model_.Write(op.text);
        break;
      case ConsoleOp::kNewLine:
      case ConsoleOp::kWrap:
        model_.NewLine();
        break;
      case ConsoleOp::kCarriageReturn:
        model_.CarriageReturn();
        break;
      case ConsoleOp::kMove:
        model_.MoveCursor(op.column, op.row);
        break;
      case ConsoleOp::kClearToEndOfLine:
        model_.ClearToEndOfLine();
        break;
      case ConsoleOp::kClearScreen:
        model_.Clear();
        break;
    }
    switch (op.kind) {
      case ConsoleOp::kText:
        stream_.Text(op.text);
        break;
      case ConsoleOp::kNewLine:
        stream_.NewLine();
        break;
      case ConsoleOp::kCarriageReturn:
        stream_.CarriageReturn();
        break;
      default:
        break;
    }
  }

  void WriteConsoleText(const std::wstring& text) { WriteTo(out_, text); }

  static void WriteTo(HANDLE console, const std::wstring& text) {
    size_t done = 0;
    while (done < text.size()) {
      DWORD written = 0;
      DWORD want = static_cast<DWORD>(std::min<size_t>(text.size() - done, 8192));
      if (!WriteConsoleW(console, text.data() + done, want, &written, nullptr) || written == 0) {
        return;
      }
      done += written;
    }
  }

  // Columns and rows of the model are those of the buffer when the console is ours alone
  // (its buffer has the model's size); on a shared console they count in its visible window.
  COORD ConsolePosition(const CONSOLE_SCREEN_BUFFER_INFO& info, int column, int row) {
    int top = console_alone_ ? 0 : info.srWindow.Top;
    return COORD{Clamp(column - 1, 0, info.dwSize.X - 1),
                 Clamp(top + row - 1, 0, info.dwSize.Y - 1)};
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

  int TakeKey() {
    int key = keys_.front();
    keys_.pop_front();
    return key;
  }

  HANDLE out_;
  HANDLE in_;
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

  int keep_first_ = 0, keep_last_ = 0;
  // Output redirected, keys from the console: the buffer as the console's operations left it,
  // the writing operations so far, the console opened for the prompt (CONOUT$), whether and
  // after which operation it was shown a prompt, whether its cursor stands after text.
  ScreenBuffer model_;
  uint64_t operations_ = 0;
  HANDLE prompt_ = INVALID_HANDLE_VALUE;
  bool prompt_tried_ = false;
  bool prompt_shown_ = false;
  uint64_t prompt_operations_ = 0;
  bool prompt_line_has_text_ = false;

  HeldOutput held_;
  StreamOutput stream_;
  std::deque<int> keys_;
  InputPump pump_;
};

}  // namespace

std::unique_ptr<Terminal> NewWin32Terminal() { return std::make_unique<Win32Terminal>(); }
