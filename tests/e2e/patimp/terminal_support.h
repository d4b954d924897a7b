// Shared by the tests that drive patimp in a real terminal through tmux.
#ifndef TESTS_E2E_PATIMP_TERMINAL_SUPPORT_H_
#define TESTS_E2E_PATIMP_TERMINAL_SUPPORT_H_

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../patimp/gdt_record_builder.h"
#include "e2e_support.h"

namespace terminal_test {

using ::Have;
using ::Output;
using ::Quoted;

// A tmux server lives on by itself, with whatever runs in its panes: it goes, and the scratch
// directory with it, as soon as the test process is gone without having ended it, and after
// kServerSeconds at the latest (far more than any test takes).
constexpr int kServerSeconds = 600;
inline std::string OrphanCleanup(const std::string& socket, const std::string& directory) {
  return "tmux -S " + Quoted(socket) +
         " kill-server >/dev/null 2>&1; [ -n \"$KEEP_SCRATCH\" ] || rm -rf " + Quoted(directory);
}

// A detached tmux session of its own (a private socket under `dir`) in a 100 x 30 terminal that
// runs `shell` -c `inner`; keys sent with send-keys, the screen and the title read back. The
// server ends with the object.
class TmuxSession {
 public:
  TmuxSession(const ScratchDir& dir, const std::string& shell, const std::string& inner,
              const std::string& socket, int wait_seconds)
      : socket_(dir / socket),
        wait_seconds_(wait_seconds),
        guard_(OrphanCleanup(socket_, dir.path()), kServerSeconds) {
    std::string command = "LC_ALL=C.UTF-8 tmux -u -f /dev/null -S " + Quoted(socket_) +
                          " new-session -d -x 100 -y 30 -c " + Quoted(dir.path()) + " " +
                          Quoted(shell + " -c " + Quoted(inner));
    started_ = Shell(command) == 0;
  }
  ~TmuxSession() {
    std::string command = "tmux -S " + Quoted(socket_) + " kill-server >/dev/null 2>&1";
    if (Shell(command) != 0) {
      // Already gone.
    }
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  std::string Screen() { return Output("tmux -u -S " + Quoted(socket_) + " capture-pane -p"); }
  std::string Title() {
    std::string title = Output("tmux -u -S " + Quoted(socket_) + " display -p '#{pane_title}'");
    if (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
  }
  void Keys(const std::string& keys) {
    std::string command = "tmux -S " + Quoted(socket_) + " send-keys " + keys;
    EXPECT_EQ(Shell(command), 0);
  }
  // Waits (the seconds given, a safety net only) until the screen shows `text`.
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < wait_seconds_ * 20; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "never shown: " << text << "\n" << Screen();
    return false;
  }

 private:
  std::string socket_;
  int wait_seconds_;
  OrphanGuard guard_;
  bool started_ = false;
};

// A configuration that asks for confirmation and shows the city in 3106.
inline const char kConfirmationIni[] =
    "waitingtime=50\r\nfoundwaitingtime=50\r\naskforconfirmation=1\r\n"
    "writeout3106citiyseparate=1\r\n";

// The captured fields of UmlautRecord() and the question, as the screen (UTF-8) shows them.
inline void ExpectConfirmationScreen(const std::string& screen) {
  for (const char* line : {"Anzeige der eingelesenen Daten:", "3101: M\xC3\xBCller",
                           "3102: J\xC3\xB6rg", "3106: 50667 K\xC3\xB6ln", "8402: ALLG00",
                           "Soll die Befragung f\xC3\xBCr diesen Patienten durchgef\xC3\xBChrt "
                           "werden? (J/N)"}) {
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  }
}

// 6302 with its correct length (8100 = 153 bytes), umlauts in code page 437.
inline std::string UmlautRecord() {
  using patimp_test::FieldLine;
  return FieldLine("8000", "6302") + FieldLine("8100", "00153") + FieldLine("8315", "Kondiskp") +
         FieldLine("8316", "ZAVA_VOD") + FieldLine("3000", "4711") +
         FieldLine("3101", "M\x81ller") + FieldLine("3102", "J\x94rg") +
         FieldLine("3103", "05031961") + FieldLine("3106", "50667 K\x94ln") +
         FieldLine("8402", "ALLG00");
}

// 6302 for patient 4711, Jürgen Müller, umlauts in code page 437; `extra` lines (which need
// not be well-formed) come after the 3102 line and are not counted in 8100.
inline std::string JuergenRecord(const std::string& extra = "") {
  // As patimp_test::FieldLine, whose inlined form GCC 12 warns about here.
  auto FieldLine = [](const char* identifier, const std::string& content) {
    char length[8];
    std::snprintf(length, sizeof length, "%03zu", content.size() + 9);
    return length + std::string(identifier) + content + "\r\n";
  };
  std::string head = FieldLine("8000", "6302");
  std::string rest = FieldLine("8315", "Kondiskp") + FieldLine("8316", "ZAVA_VOD") +
                     FieldLine("3000", "4711") + FieldLine("3101", "M\x81ller") +
                     FieldLine("3102", "J\x81rgen");
  std::string tail = FieldLine("3103", "05031961") + FieldLine("8402", "ALLG00");
  char length[8];
  std::snprintf(length, sizeof length, "%05zu", head.size() + 14 + rest.size() + tail.size());
  return head + FieldLine("8100", length) + rest + extra + tail;
}

// The lines of a captured screen.
inline std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A shell in a tmux pane of its own (a server of its own on a private socket): commands are
// typed at its prompt, as a person at a terminal does, and the screen is read back.
class ShellPane {
 public:
  static constexpr const char* kPrompt = "PROMPT>";

  ShellPane(const std::string& directory, int columns, int rows, const std::string& socket)
      : socket_(directory + "/" + socket),
        guard_(OrphanCleanup(socket_, directory), kServerSeconds) {
    std::string command = "LC_ALL=C.UTF-8 tmux -u -f /dev/null -S " + Quoted(socket_) +
                          " new-session -d -x " + std::to_string(columns) + " -y " +
                          std::to_string(rows) + " -c " + Quoted(directory) + " " +
                          Quoted("env PS1='" + std::string(kPrompt) + " ' sh");
    started_ = Shell(command) == 0 &&
               WaitUntil([this] { return Screen().find(kPrompt) != std::string::npos; });
  }
  ~ShellPane() {
    if (Shell("tmux -S " + Quoted(socket_) + " kill-server >/dev/null 2>&1") != 0) {
      // Already gone.
    }
  }
  bool started() const { return started_; }

  // Types `line` and Enter.
  void Type(const std::string& line) {
    Tmux("send-keys -l " + Quoted(line));
    Tmux("send-keys Enter");
  }
  // Sends tmux key names (Escape, M-x, j).
  void Keys(const std::string& keys) { Tmux("send-keys " + keys); }
  void Resize(int columns, int rows) {
    Tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }
  // Every byte the program writes to the terminal from now on goes to `file`.
  void CaptureBytes(const std::string& file) { Tmux("pipe-pane -o " + Quoted("cat > " + file)); }

  // What the pane shows now (the alternate screen while a program draws there).
  std::string Screen() { return Output("tmux -u -S " + Quoted(socket_) + " capture-pane -p"); }
  // The user's own screen while the alternate one is shown; empty when there is none.
  std::string MainScreen() {
    return Output("tmux -u -S " + Quoted(socket_) + " capture-pane -p -a -q");
  }
  std::string Title() {
    return Output("tmux -u -S " + Quoted(socket_) + " display-message -p '#{pane_title}'");
  }
  bool AlternateScreen() {
    return Output("tmux -S " + Quoted(socket_) + " display-message -p '#{alternate_on}'") == "1\n";
  }

  // Polls every 20 ms until `done` holds, for 20 s at most (a safety net, not a timing).
  static bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Waits until the screen shows `text`.
  bool WaitFor(const std::string& text) {
    return WaitUntil([&] { return Screen().find(text) != std::string::npos; });
  }
  // Waits until the shell's prompt is the screen's last line that holds anything.
  bool WaitForPrompt() {
    return WaitUntil([&] {
      std::vector<std::string> lines = Lines(Screen());
      while (!lines.empty() && lines.back().empty()) lines.pop_back();
      return !lines.empty() && lines.back() == kPrompt;
    });
  }

 private:
  void Tmux(const std::string& arguments) {
    if (Shell("tmux -S " + Quoted(socket_) + " " + arguments) != 0) {
      std::fprintf(stderr, "tmux %s failed\n", arguments.c_str());
    }
  }

  std::string socket_;
  OrphanGuard guard_;
  bool started_ = false;
};

}  // namespace terminal_test

#endif  // TESTS_E2E_PATIMP_TERMINAL_SUPPORT_H_
