#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <string>

#include "platform/encoding.h"
#include "platform/interrupt_cleanup.h"
#include "platform/posix/posix_platform.h"

namespace {

// The terminal mode found at start, for restoring it from signal handlers and atexit, which
// cannot reach the terminal object.
termios saved_mode;
volatile sig_atomic_t saved_mode_valid = 0;

void RestoreTerminalMode() {
  if (saved_mode_valid) tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
}

// SIGHUP always, SIGINT while the break check is on: the window is gone, end with 255.
// Only async-signal-safe calls here.
void EndOnSignal(int) {
  RestoreTerminalMode();
  RemoveOwnFiles();
  _exit(255);
}

constexpr size_t kFlushSize = 64 * 1024;
// Output held back while the window is out of sight; beyond this it is dropped.
constexpr size_t kHeldLimit = 1024 * 1024;
// Beyond this origin in both coordinates the window is out of sight.
constexpr int kOutOfSight = -1000;

uint64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// Sleeps until `deadline` without watching any descriptor.
void SleepUntil(uint64_t deadline) {
  for (uint64_t now = MonotonicMs(); now < deadline; now = MonotonicMs()) {
    poll(nullptr, 0, static_cast<int>(deadline - now));
  }
}

class PosixTerminal : public Terminal {
 public:
  PosixTerminal() {
    output_is_terminal_ = isatty(STDOUT_FILENO) == 1;
    input_is_terminal_ = isatty(STDIN_FILENO) == 1;
    if (input_is_terminal_ && tcgetattr(STDIN_FILENO, &saved_mode) == 0) {
      saved_mode_valid = 1;
      static const bool registered = atexit(RestoreTerminalMode) == 0;
      (void)registered;
      raw_mode_ = saved_mode;
      raw_mode_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      raw_mode_.c_cc[VMIN] = 1;
      raw_mode_.c_cc[VTIME] = 0;
    }
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, &old_hup_);
    sigaction(SIGINT, nullptr, &old_int_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old_pipe_);
    SetBreakCheck(true);
  }

  ~PosixTerminal() override {
    if (out_of_sight_ && !closed_) Show();
    Flush();
    RestoreTerminalMode();
    saved_mode_valid = 0;
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGHUP, &old_hup_, nullptr);
    sigaction(SIGPIPE, &old_pipe_, nullptr);
  }

  bool IsInteractive() override { return output_is_terminal_; }
  bool InputIsInteractive() override { return input_is_terminal_; }

  void Write(std::string_view text) override {
    std::string utf8;
    AppendWindows1252AsUtf8(text, &utf8);
    Emit(utf8);
  }
  // The model's wrap is shown as a line end on every device.
  void NewLine() override { Emit("\n"); }
  void Wrap() override { Emit("\n"); }
  void CarriageReturn() override { Emit("\r"); }

  void MoveCursor(int column, int row) override {
    if (!output_is_terminal_) return;
    std::string sequence = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
    Emit(sequence);
  }
  void ClearToEndOfLine() override {
    if (output_is_terminal_) Emit("\x1b[K");
  }
  void ClearScreen() override {
    if (output_is_terminal_) Emit("\x1b[H\x1b[2J");
  }

  void SetTitle(std::string_view title) override {
    if (!output_is_terminal_) return;
    std::string printable;
    for (char c : title) {
      if (static_cast<unsigned char>(c) >= 32) printable.push_back(c);
    }
    std::string sequence = "\x1b]0;";
    AppendWindows1252AsUtf8(printable, &sequence);
    sequence += '\a';
    Emit(sequence);
  }

  void SetBufferSize(int, int) override {}
  void SetPixelSize(int, int) override {}

  void SetOrigin(int x, int y) override {
    if (x < kOutOfSight && y < kOutOfSight) {
      out_of_sight_ = true;
    } else if (out_of_sight_) {
      Show();
    }
  }

  void ShowCentred() override {
    if (out_of_sight_) Show();
  }

  void SetBreakCheck(bool on) override {
    struct sigaction action {};
    action.sa_handler = on ? EndOnSignal : SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    if (saved_mode_valid) {
      // Off: Ctrl+C arrives as the byte 3 instead of a signal.
      if (on) {
        raw_mode_.c_lflag |= ISIG;
      } else {
        raw_mode_.c_lflag &= ~static_cast<tcflag_t>(ISIG);
      }
      tcsetattr(STDIN_FILENO, TCSANOW, &raw_mode_);
    }
  }

  void Close() override {
    held_.clear();
    out_of_sight_ = false;
    Flush();
    closed_ = true;
  }

  int WaitForKey(int timeout_ms) override {
    Flush();
    if (!keys_.empty()) return TakeKey();
    uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(timeout_ms > 0 ? timeout_ms : 0);
    while (!input_ended_) {
      uint64_t now = MonotonicMs();
      int wait = now < deadline ? static_cast<int>(deadline - now) : 0;
      pollfd input{STDIN_FILENO, POLLIN, 0};
      int ready = poll(&input, 1, wait);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return kNoKey;
      unsigned char chunk[64];
      ssize_t count = ready > 0 ? read(STDIN_FILENO, chunk, sizeof chunk) : -1;
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (count <= 0) {
        input_ended_ = true;
        break;
      }
      AddKeys(chunk, static_cast<size_t>(count));
      if (!keys_.empty()) return TakeKey();
    }
    SleepUntil(deadline);
    return kInputEnded;
  }

 private:
  void Emit(std::string_view bytes) {
    if (closed_) return;
    if (out_of_sight_) {
      size_t room = kHeldLimit - held_.size();
      held_.append(bytes.substr(0, room));
      return;
    }
    out_.append(bytes);
    if (out_.size() >= kFlushSize) Flush();
  }

  void Show() {
    out_of_sight_ = false;
    out_.append(held_);
    held_.clear();
  }

  // A console that cannot be written to loses the text; the run goes on.
  void Flush() {
    size_t done = 0;
    while (done < out_.size()) {
      ssize_t count = write(STDOUT_FILENO, out_.data() + done, out_.size() - done);
      if (count > 0) {
        done += static_cast<size_t>(count);
      } else if (count < 0 && errno == EINTR) {
        continue;
      } else if (count < 0 && errno == EAGAIN) {
        pollfd output{STDOUT_FILENO, POLLOUT, 0};
        if (poll(&output, 1, 1000) <= 0) break;
      } else {
        break;
      }
    }
    out_.clear();
  }

  // A terminal sends some keys as several bytes: UTF-8 characters become their Windows-1252
  // byte, Enter's LF becomes 13, and escape sequences (cursor and function keys) are dropped
  // so that they do not read as ESC. Other input is one key per byte.
  void AddKeys(const unsigned char* bytes, size_t n) {
    if (!input_is_terminal_) {
      for (size_t i = 0; i < n; ++i) keys_.push_back(bytes[i]);
      return;
    }
    size_t i = 0;
    while (i < n) {
      unsigned char c = bytes[i];
      if (c == 27 && i + 1 < n && (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
        bool csi = bytes[i + 1] == '[';
        i += 2;
        if (csi) {
          while (i < n && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
        }
        if (i < n) ++i;  // the final byte
        continue;
      }
      if (c >= 0x80) {
        uint32_t code;
        size_t length =
            DecodeUtf8(std::string_view(reinterpret_cast<const char*>(bytes + i), n - i), &code);
        if (length > 1) {
          keys_.push_back(Windows1252FromCodePoint(code));
          i += length;
          continue;
        }
      }
      keys_.push_back(c == '\n' ? 13 : c);
      ++i;
    }
  }

  int TakeKey() {
    int key = keys_.front();
    keys_.pop_front();
    return key;
  }

  bool output_is_terminal_ = false;
  bool input_is_terminal_ = false;
  termios raw_mode_{};
  struct sigaction old_int_ {};
  struct sigaction old_hup_ {};
  struct sigaction old_pipe_ {};
  std::string out_;
  std::string held_;
  bool out_of_sight_ = false;
  bool closed_ = false;
  bool input_ended_ = false;
  std::deque<int> keys_;
};

}  // namespace

std::unique_ptr<Terminal> NewPosixTerminal() { return std::make_unique<PosixTerminal>(); }
