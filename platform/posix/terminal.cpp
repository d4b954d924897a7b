#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/encoding.h"
#include "platform/internal/interrupt_cleanup.h"
#include "platform/internal/prompt_rows.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/terminal_keys.h"
#include "platform/posix/terminal_screen.h"

namespace {

// What the signal handlers and atexit must undo, which cannot reach the terminal object: the
// terminal mode found at start, and the window shown on the alternate screen. For taking the
// terminal again after a stop: the mode the run uses, and whether the run draws its window.
termios saved_mode;
volatile sig_atomic_t saved_mode_valid = 0;
termios run_mode;
volatile sig_atomic_t run_mode_valid = 0;
volatile sig_atomic_t window_shown = 0;
volatile sig_atomic_t window_drawn = 0;
// Set by SIGWINCH and by SIGCONT; the window is drawn anew at the next terminal operation or
// wake-up.
volatile sig_atomic_t redraw = 0;
// Whether the user's title waits on the terminal's title stack; set again when a stop gave it
// back (title_popped).
volatile sig_atomic_t title_pushed = 0;
volatile sig_atomic_t title_popped = 0;

// Only async-signal-safe calls here.
void RestoreTerminal() {
  if (window_shown) {
    ssize_t ignored = write(STDOUT_FILENO, TerminalScreen::kLeaveWindow.data(),
                            TerminalScreen::kLeaveWindow.size());
    (void)ignored;
    window_shown = 0;
  }
  if (title_pushed) {
    ssize_t ignored =
        write(STDOUT_FILENO, TerminalScreen::kPopTitle.data(), TerminalScreen::kPopTitle.size());
    (void)ignored;
    title_pushed = 0;
    title_popped = 1;
  }
  if (saved_mode_valid) tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
}

// SIGTSTP (Ctrl+Z with the break check on, or a stop from outside): the user's terminal is
// given back as at the end, then the process stops as by default.
void GiveBackAndStop(int signal_number) {
  const int saved_errno = errno;
  RestoreTerminal();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  struct sigaction own {};
  sigaction(signal_number, &standard, &own);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signal_number);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(signal_number);
  // Continued: SIGCONT has taken the terminal again.
  sigaction(signal_number, &own, nullptr);
  errno = saved_errno;
}

// SIGCONT: the terminal is taken again (its mode, the alternate screen) and the window drawn
// anew, unless the run goes on in the background, where it would only stop again; the shell's
// fg continues it once more.
void TakeTerminalAgain(int) {
  const int saved_errno = errno;
  const pid_t group = tcgetpgrp(saved_mode_valid ? STDIN_FILENO : STDOUT_FILENO);
  if (group == -1 || group == getpgrp()) {
    if (run_mode_valid) tcsetattr(STDIN_FILENO, TCSANOW, &run_mode);
    if (window_drawn) {
      ssize_t ignored = write(STDOUT_FILENO, TerminalScreen::kEnterWindow.data(),
                              TerminalScreen::kEnterWindow.size());
      (void)ignored;
      window_shown = 1;
    }
    redraw = 1;
  }
  errno = saved_errno;
}

// SIGHUP always, SIGINT while the break check is on: the window is gone, end with 255.
void EndOnSignal(int) {
  RestoreTerminal();
  RemoveOwnFiles();
  _exit(255);
}

// SIGTERM and SIGQUIT keep their meaning; only the user's terminal is given back and the
// run's own files are removed first.
void RestoreAndRaise(int signal_number) {
  RestoreTerminal();
  RemoveOwnFiles();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal_number, &standard, nullptr);
  raise(signal_number);
}

void NoteResize(int) { redraw = 1; }

constexpr size_t kFlushSize = 64 * 1024;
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

void Handle(int signal_number, void (*handler)(int), struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, old);
}

// The terminal's size, 80 x 24 when it cannot be had.
void TerminalSize(int* columns, int* rows) {
  winsize size{};
  bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  *columns = known ? size.ws_col : 80;
  *rows = known ? size.ws_row : 24;
}

// Whether standard output is a terminal that takes the control sequences of the window
// (alternate screen, cursor moves, clearing, title). Decided by TERM alone, without a terminfo
// library (the programs need nothing beyond the C library): no TERM, an empty one, "dumb" and
// "unknown" name a terminal without them. Any other name is taken to know the usual xterm-style
// sequences, as nearly every terminal in use does.
bool OutputTakesSequences() {
  if (isatty(STDOUT_FILENO) != 1) return false;
  const char* term = getenv("TERM");
  if (term == nullptr) return false;
  const std::string_view name = term;
  return !name.empty() && name != "dumb" && name != "unknown";
}

// The value of the first of LC_ALL, LC_CTYPE and LANG that is set and not empty.
std::string_view LocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// The character set of the user's locale, as setlocale(LC_CTYPE, "") and nl_langinfo(CODESET)
// give it. The process's own locale is put back at once, so that nothing else (the classes of
// characters above all) changes with the user's. A locale that is named but not installed
// still names its set ("de_DE.UTF-8"): the terminal is set up for that one.
ConsoleCharset LocaleCharset() {
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string before = current != nullptr ? current : "C";
  ConsoleCharset charset;
  if (setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    charset = ConsoleCharsetNamed(codeset != nullptr ? codeset : "");
  } else {
    std::string_view name = LocaleName();
    size_t dot = name.find('.');
    std::string_view codeset = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    charset = ConsoleCharsetNamed(codeset.substr(0, codeset.find('@')));
  }
  setlocale(LC_CTYPE, before.c_str());
  return charset;
}

// The terminal that standard input reads, opened for writing: where a prompt goes when
// standard output is redirected while a person types the keys. -1 when there is none.
int OpenPromptTerminal() {
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) == 1) return -1;
  const char* name = ttyname(STDIN_FILENO);
  int fd = name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
  if (fd < 0) fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  return fd;
}

class PosixTerminal : public Terminal {
 public:
  PosixTerminal()
      : output_is_terminal_(OutputTakesSequences()),
        input_is_terminal_(isatty(STDIN_FILENO) == 1),
        charset_(LocaleCharset()),
        screen_(output_is_terminal_, 80, 24, charset_),
        keys_(input_is_terminal_),
        prompt_fd_(OpenPromptTerminal()) {
    if (output_is_terminal_) {
      int columns, rows;
      TerminalSize(&columns, &rows);
      screen_.SetTerminalSize(columns, rows);
    } else if (isatty(STDOUT_FILENO) == 1) {
      screen_.SetPlainTerminal();
    }
    if (input_is_terminal_ && tcgetattr(STDIN_FILENO, &saved_mode) == 0) {
      saved_mode_valid = 1;
      static const bool registered = atexit(RestoreTerminal) == 0;
      (void)registered;
      run_mode = saved_mode;
      run_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      run_mode.c_cc[VMIN] = 1;
      run_mode.c_cc[VTIME] = 0;
      run_mode_valid = 1;
    }
    Handle(SIGHUP, EndOnSignal, &old_hup_);
    Handle(SIGTERM, RestoreAndRaise, &old_term_);
    Handle(SIGQUIT, RestoreAndRaise, &old_quit_);
    sigaction(SIGINT, nullptr, &old_int_);
    Handle(SIGPIPE, SIG_IGN, &old_pipe_);
    if (output_is_terminal_) Handle(SIGWINCH, NoteResize, &old_winch_);
    if (output_is_terminal_ || saved_mode_valid) {
      Handle(SIGTSTP, GiveBackAndStop, &old_tstp_);
      Handle(SIGCONT, TakeTerminalAgain, &old_cont_);
    }
    SetBreakCheck(true);
  }

  ~PosixTerminal() override {
    // A plain end: the window stays readable below the user's earlier output.
    if (!closed_) Send(screen_.End());
    if (prompt_fd_ >= 0) {
      // The shell's next output on a line of its own.
      if (prompt_line_has_text_) WriteAll(prompt_fd_, "\n");
      close(prompt_fd_);
    }
    RestoreTerminal();
    saved_mode_valid = 0;
    run_mode_valid = 0;
    window_drawn = 0;
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGHUP, &old_hup_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
    sigaction(SIGPIPE, &old_pipe_, nullptr);
    if (output_is_terminal_) sigaction(SIGWINCH, &old_winch_, nullptr);
    if (output_is_terminal_ || saved_mode_valid) {
      sigaction(SIGTSTP, &old_tstp_, nullptr);
      sigaction(SIGCONT, &old_cont_, nullptr);
    }
  }

  bool IsInteractive() override { return output_is_terminal_; }
  bool InputIsInteractive() override { return input_is_terminal_; }

  void Write(std::string_view text) override {
    ++operations_;
    screen_.Write(text);
    FlushWhenLarge();
  }
  void NewLine() override {
    ++operations_;
    screen_.NewLine();
    FlushWhenLarge();
  }
  void Wrap() override {
    screen_.Wrap();
    FlushWhenLarge();
  }
  void CarriageReturn() override { screen_.CarriageReturn(); }
  void MoveCursor(int column, int row) override { screen_.MoveCursor(column, row); }
  void ClearToEndOfLine() override { screen_.ClearToEndOfLine(); }
  void ClearScreen() override {
    ++operations_;
    screen_.ClearScreen();
  }
  void SetTitle(std::string_view title) override { screen_.SetTitle(title); }
  void SetBufferSize(int columns, int rows) override { screen_.SetBufferSize(columns, rows); }
  void KeepRowsInView(int first_row, int last_row) override {
    screen_.KeepRowsInView(first_row, last_row);
    keep_first_ = first_row;
    keep_last_ = last_row;
  }

  // Output redirected, keys from a terminal: the prompt (and the rows kept with it) also goes
  // to that terminal as plain lines; asked again with nothing written since (a key that is no
  // answer), it is not written again.
  void AwaitKey() override {
    if (prompt_fd_ < 0 || closed_) return;
    if (prompt_shown_ && operations_ == prompt_operations_) return;
    prompt_shown_ = true;
    prompt_operations_ = operations_;
    std::vector<std::string> rows = PromptRows(screen_.buffer(), keep_first_, keep_last_);
    if (rows.empty()) return;
    const bool ends_at_cursor = screen_.buffer().column() > 1;
    std::string bytes = prompt_line_has_text_ ? "\n" : "";
    for (size_t i = 0; i < rows.size(); ++i) {
      TerminalScreen::AppendForTerminal(rows[i], charset_, &bytes);
      if (i + 1 < rows.size() || !ends_at_cursor) bytes += "\n";
    }
    WriteAll(prompt_fd_, bytes);
    prompt_line_has_text_ = ends_at_cursor;
  }
  void SetPixelSize(int, int) override {}

  void SetOrigin(int x, int y) override {
    if (x < kOutOfSight && y < kOutOfSight) {
      screen_.Hide();
    } else {
      screen_.Show();
    }
  }

  void ShowCentred() override { screen_.Show(); }

  void SetBreakCheck(bool on) override {
    Handle(SIGINT, on ? EndOnSignal : SIG_IGN, nullptr);
    if (run_mode_valid) {
      // Off: Ctrl+C arrives as the byte 3 instead of a signal.
      termios mode = run_mode;
      if (on) {
        mode.c_lflag |= ISIG;
      } else {
        mode.c_lflag &= ~static_cast<tcflag_t>(ISIG);
      }
      run_mode = mode;
      tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    }
  }

  void Close() override {
    Send(screen_.Close());
    closed_ = true;
  }

  // One poll(2) for the whole time: it wakes for a key, for the time to decide about an ESC
  // and for a resize of the terminal, and for nothing else.
  int WaitForKey(int timeout_ms) override {
    Flush();
    const uint64_t deadline =
        MonotonicMs() + static_cast<uint64_t>(timeout_ms > 0 ? timeout_ms : 0);
    // An end of input found by this wait is told at once (a key read ends the run then); an
    // end found before waits out the time, so that a loop waiting for something else with a
    // dead input (</dev/null) never spins.
    const bool ended_before = input_ended_;
    for (;;) {
      uint64_t now = MonotonicMs();
      int key = keys_.Next(now);
      if (key >= 0) return key;
      if (input_gone_) return kInputGone;
      if (input_ended_) break;
      if (now >= deadline) return kNoKey;
      uint64_t wake = deadline;
      if (keys_.undecided() && keys_.decide_at() < wake) wake = keys_.decide_at();
      pollfd input{STDIN_FILENO, POLLIN, 0};
      int ready = poll(&input, 1, wake > now ? static_cast<int>(wake - now) : 0);
      if (ready < 0 && errno == EINTR) {
        Flush();  // a resize or a continue draws the window anew
        continue;
      }
      if (ready == 0) continue;
      // A terminal that hung up or fails (its window closed, the master side of a pseudo-
      // terminal gone) takes no more keys; in raw mode it reads 0 bytes only then. The end of
      // a pipe or file is no such thing: its last bytes are still keys.
      if (input_is_terminal_ && ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        input_gone_ = true;
        continue;
      }
      unsigned char chunk[64];
      ssize_t count = ready > 0 ? read(STDIN_FILENO, chunk, sizeof chunk) : -1;
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (input_is_terminal_ && (count == 0 || (count < 0 && errno == EIO))) {
        input_gone_ = true;
        continue;
      }
      if (count <= 0) {
        input_ended_ = true;
        keys_.EndOfInput();
        // An ESC that waited to be decided is the last key.
        int last = keys_.Next(MonotonicMs());
        return last >= 0 ? last : kInputEnded;
      }
      keys_.Add(chunk, static_cast<size_t>(count), MonotonicMs());
    }
    if (ended_before) SleepUntil(deadline);
    return kInputEnded;
  }

 private:
  void FlushWhenLarge() {
    if (screen_.pending() >= kFlushSize) Flush();
  }

  void Flush() {
    if (title_popped) {
      title_popped = 0;
      screen_.TitleLost();
    }
    if (redraw) {
      redraw = 0;
      int columns, rows;
      TerminalSize(&columns, &rows);
      screen_.SetTerminalSize(columns, rows);
    }
    Send(screen_.TakeOutput());
  }

  // A terminal that cannot be written to loses the text; the run goes on. One that is full
  // (non-blocking) is waited for, a second at most each time.
  static void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
      if (count > 0) {
        done += static_cast<size_t>(count);
      } else if (count < 0 && errno == EINTR) {
        continue;
      } else if (count < 0 && errno == EAGAIN) {
        pollfd output{fd, POLLOUT, 0};
        if (poll(&output, 1, 1000) <= 0) break;
      } else {
        break;
      }
    }
  }

  void Send(const std::string& bytes) {
    // A signal while these bytes go out must still find the way back to the user's screen.
    if (screen_.window_shown()) window_shown = 1;
    WriteAll(STDOUT_FILENO, bytes);
    window_shown = screen_.window_shown() ? 1 : 0;
    window_drawn = window_shown;
    title_pushed = screen_.title_pushed() ? 1 : 0;
  }

  const bool output_is_terminal_;
  const bool input_is_terminal_;
  const ConsoleCharset charset_;
  struct sigaction old_int_ {};
  struct sigaction old_hup_ {};
  struct sigaction old_term_ {};
  struct sigaction old_quit_ {};
  struct sigaction old_pipe_ {};
  struct sigaction old_winch_ {};
  struct sigaction old_tstp_ {};
  struct sigaction old_cont_ {};
  TerminalScreen screen_;
  TerminalKeys keys_;
  int keep_first_ = 0;
  int keep_last_ = 0;
  // Writing operations so far. The terminal of the keys while the output is redirected (-1:
  // none), whether and after which operation it was shown a prompt, whether its cursor stands
  // after text.
  uint64_t operations_ = 0;
  const int prompt_fd_;
  bool prompt_shown_ = false;
  uint64_t prompt_operations_ = 0;
  bool prompt_line_has_text_ = false;
  bool closed_ = false;
  bool input_ended_ = false;
  bool input_gone_ = false;
};

}  // namespace

std::unique_ptr<Terminal> NewPosixTerminal() { return std::make_unique<PosixTerminal>(); }
