// window_peek: looks at a running program's console window from outside, as a person sees it.
//
//   window_peek look NAME.exe   attaches to the console of the process NAME.exe and prints, one
//                               item a line: "title=", "buffer=COLUMNSxROWS",
//                               "view=LEFT,TOP,RIGHT,BOTTOM" (the buffer cells in the window),
//                               "cursor=COLUMN,ROW" (from 0), "rect=LEFT,TOP,RIGHT,BOTTOM" (the
//                               window in pixels), "desktop=LEFT,TOP,RIGHT,BOTTOM",
//                               "vscroll=0|1", "hscroll=0|1", "visible=0|1", then "text:" and
//                               every row of the buffer, blanks at its end cut.
//   window_peek close TITLE     posts the Close command (what the title bar's button does) to
//                               the top-level window with exactly this title.
//   window_peek windows         lists the visible top-level windows: rectangle and title.
//
// Output is UTF-8. Exit code 0 on success, 1 when the process or window is not found, 2 when
// the console cannot be read, 3 on a wrong command line.
//
// A test tool for Windows (or wine): built with MinGW, linked statically.
#include <windows.h>
// After windows.h, whose types they use (this line keeps the include sorting from moving them).
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

HANDLE output = INVALID_HANDLE_VALUE;

std::string Utf8(const wchar_t* text, size_t n) {
  if (n == 0) return std::string();
  int size =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), result.data(), size, nullptr, nullptr);
  return result;
}

void Print(const std::string& text) {
  DWORD written = 0;
  WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string Rect(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

DWORD FindProcess(const std::wstring& name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry;
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (lstrcmpiW(entry.szExeFile, name.c_str()) == 0) found = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return found;
}

// Whether the window shows that scroll bar (style bit and the bar's own state).
bool ScrollBarShown(HWND window, LONG object, DWORD style_bit) {
  if ((GetWindowLongW(window, GWL_STYLE) & style_bit) == 0) return false;
  SCROLLBARINFO info;
  info.cbSize = sizeof info;
  if (!GetScrollBarInfo(window, object, &info)) return true;
  return (info.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0;
}

int Look(const std::wstring& name) {
  DWORD pid = FindProcess(name);
  if (pid == 0) {
    Print("no process " + Utf8(name.data(), name.size()) + "\n");
    return 1;
  }
  FreeConsole();
  if (!AttachConsole(pid)) {
    Print("cannot attach to the console of process " + std::to_string(pid) + "\n");
    return 2;
  }
  HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) {
    Print("cannot read the console of process " + std::to_string(pid) + "\n");
    return 2;
  }
  std::string report;
  wchar_t title[1024];
  DWORD title_length = GetConsoleTitleW(title, 1024);
  report += "title=" + Utf8(title, title_length) + "\n";
  report += "buffer=" + std::to_string(info.dwSize.X) + "x" + std::to_string(info.dwSize.Y) + "\n";
  report += "view=" + std::to_string(info.srWindow.Left) + "," + std::to_string(info.srWindow.Top) +
            "," + std::to_string(info.srWindow.Right) + "," + std::to_string(info.srWindow.Bottom) +
            "\n";
  report += "cursor=" + std::to_string(info.dwCursorPosition.X) + "," +
            std::to_string(info.dwCursorPosition.Y) + "\n";
  HWND window = GetConsoleWindow();
  RECT rect = {0, 0, 0, 0};
  if (window != nullptr) GetWindowRect(window, &rect);
  RECT desktop = {0, 0, 0, 0};
  GetWindowRect(GetDesktopWindow(), &desktop);
  report += "rect=" + Rect(rect) + "\n";
  report += "desktop=" + Rect(desktop) + "\n";
  bool have = window != nullptr;
  bool vertical = have && ScrollBarShown(window, OBJID_VSCROLL, WS_VSCROLL);
  bool horizontal = have && ScrollBarShown(window, OBJID_HSCROLL, WS_HSCROLL);
  report += std::string("vscroll=") + (vertical ? "1" : "0") + "\n";
  report += std::string("hscroll=") + (horizontal ? "1" : "0") + "\n";
  report += std::string("visible=") + (have && IsWindowVisible(window) ? "1" : "0") + "\n";
  report += "text:\n";
  std::vector<wchar_t> row(static_cast<size_t>(info.dwSize.X));
  for (SHORT y = 0; y < info.dwSize.Y; ++y) {
    DWORD got = 0;
    if (!ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()),
                                     COORD{0, y}, &got)) {
      got = 0;
    }
    while (got > 0 && row[got - 1] == L' ') --got;
    report += Utf8(row.data(), got) + "\n";
  }
  Print(report);
  return 0;
}

struct Search {
  std::wstring title;
  HWND found = nullptr;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM parameter) {
  Search* search = reinterpret_cast<Search*>(parameter);
  wchar_t title[1024];
  int n = GetWindowTextW(window, title, 1024);
  if (std::wstring(title, static_cast<size_t>(n)) == search->title) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK ListWindow(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t title[1024];
  int n = GetWindowTextW(window, title, 1024);
  RECT rect;
  GetWindowRect(window, &rect);
  Print(Rect(rect) + " " + Utf8(title, static_cast<size_t>(n)) + "\n");
  return TRUE;
}

int Close(const std::wstring& title) {
  Search search;
  search.title = title;
  EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) {
    Print("no window " + Utf8(title.data(), title.size()) + "\n");
    return 1;
  }
  PostMessageW(search.found, WM_SYSCOMMAND, SC_CLOSE, 0);
  return 0;
}

}  // namespace

int main() {
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  // The wide command line: titles may hold characters beyond the ANSI code page.
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"look" && argc == 3) return Look(argv[2]);
  if (command == L"close" && argc == 3) return Close(argv[2]);
  if (command == L"windows" && argc == 2) {
    EnumWindows(ListWindow, 0);
    return 0;
  }
  Print("usage: window_peek look NAME.exe | close TITLE | windows\n");
  return 3;
}
