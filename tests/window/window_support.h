// The Windows programs in real console windows: wine on a virtual X display of the test's own.
//
// Each test process starts Xvfb on a free display and uses a wine prefix of the build tree's
// (made once, set to wine's own desktop so that windows have title bars and a system menu).
// Programs start with "wine start /wait", which gives them a console window of their own and
// passes their exit code on; window_peek (a Windows tool of ours) reads a window from outside;
// xdotool types into the focused window. At the end the prefix's wine server and Xvfb are
// ended by their own handles.
#ifndef TESTS_WINDOW_WINDOW_SUPPORT_H_
#define TESTS_WINDOW_WINDOW_SUPPORT_H_

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace window_test {

// What window_peek sees of a program's console window.
struct Look {
  bool ok = false;  // the program's console could be read
  std::string title;
  int columns = 0, rows = 0;                                         // screen buffer
  int view_left = 0, view_top = 0, view_right = 0, view_bottom = 0;  // cells in the window
  int left = 0, top = 0, right = 0, bottom = 0;                      // window rectangle, pixels
  int desktop_right = 0, desktop_bottom = 0;                         // the desktop starts at 0, 0
  bool vscroll = false, hscroll = false, visible = false;
  std::vector<std::string> rows_text;  // UTF-8, blanks at the end cut
  std::string raw;

  std::string Text() const;  // the rows joined with "\n"
  bool Shows(const std::string& text) const { return Text().find(text) != std::string::npos; }
  // The window lies on the desktop with its centre within `slack` pixels of the desktop's.
  bool Centred(int slack) const;
  // Nothing of the window is on the desktop (hidden, or moved off it).
  bool OutOfSight() const;
};

// The display and the wine prefix of this test process. Start() returns "" or why it cannot
// run (a missing tool: the test is then skipped).
std::string Start();
void Stop();

// A program (a path on this machine) started in `directory` in a console window of its own.
class WindowRun {
 public:
  WindowRun(const std::string& program, const std::vector<std::string>& args,
            const std::string& directory);
  ~WindowRun();
  bool started() const { return pid_ > 0; }
  // Whether it has ended; then the exit code.
  bool Ended();
  int exit_code() const { return exit_code_; }
  // Waits (`seconds` at most) for the end; false when it is still running.
  bool WaitForEnd(int seconds);

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int exit_code_ = -1;
};

// The console window of the running process `exe_name` ("patimp.exe").
Look LookAt(const std::string& exe_name);
// Looks again and again (every 100 ms, `seconds` at most) until `condition` holds; returns the
// last look (its `ok` false when the condition never held).
Look WaitForLook(const std::string& exe_name, const std::function<bool(const Look&)>& condition,
                 int seconds = 30);
// Posts the Close command to the top-level window titled `title`. Returns whether it was there.
bool CloseWindow(const std::string& title);
// xdotool words: "type j", "key Escape".
void Keys(const std::string& xdotool_words);
// Saves the whole display as <build>/window-shots/<name>.png.
void Screenshot(const std::string& name);
// Processor time (user + system) used so far by the running process `exe_name`, in
// milliseconds; -1 when there is none.
long CpuMilliseconds(const std::string& exe_name);
// The exit code that close_probe gets when its window is closed: 7 where the platform delivers
// the Close event to the program's handler.
int CloseProbeExitCode();

}  // namespace window_test

#endif  // TESTS_WINDOW_WINDOW_SUPPORT_H_
