// The POSIX terminal, clock and environment. The terminal takes over standard input and
// output, so each case runs in a child process with pipes in their place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/paths.h"
#include "platform/posix/posix_platform.h"
#include "tests/platform/terminal_clock_contract.h"

namespace {

struct ChildRun {
  std::string output;
  bool exited = false;
  int exit_code = -1;
};

// Runs `body` on a fresh terminal in a child whose standard input is a pipe holding `input`
// and whose standard output is captured. `before_input` runs in the parent after the fork
// and before the input is written; the input pipe is closed after it unless `keep_open`.
// The child's locale is `locale` (LC_ALL), which names the character set of its output.
ChildRun RunTerminal(const std::string& input, const std::function<void(Terminal&)>& body,
                     bool keep_open = false, const std::function<void(int&)>& before_input = {},
                     const char* locale = "C.UTF-8") {
  ChildRun run;
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) {
    ADD_FAILURE() << "pipe";
    return run;
  }
  pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    setenv("LC_ALL", locale, 1);
    {
      std::unique_ptr<Terminal> terminal = NewPosixTerminal();
      body(*terminal);
    }
    _exit(0);
  }
  close(in[0]);
  close(out[1]);
  if (before_input) {
    before_input(out[0]);
  }
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) ADD_FAILURE() << "write";
  if (!keep_open) close(in[1]);
  char buffer[4096];
  ssize_t count;
  while (out[0] >= 0 && (count = read(out[0], buffer, sizeof buffer)) > 0) {
    run.output.append(buffer, static_cast<size_t>(count));
  }
  if (out[0] >= 0) close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (keep_open) close(in[1]);
  run.exited = WIFEXITED(status);
  run.exit_code = run.exited ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(PosixTerminalTest, WritesUtf8AndPlainLineEndsWhenNotATerminal) {
  ChildRun run = RunTerminal("", [](Terminal& t) {
    t.Write(t.IsInteractive() ? "tty " : "pipe ");
    t.Write("gr\xFC\xDF \x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xFF");
    t.NewLine();
    t.Write("a");
    t.Wrap();  // a pipe gets whole lines: no line end for the buffer's wrap
    t.CarriageReturn();
    // No cursor, clearing or title bytes on a pipe.
    t.MoveCursor(3, 4);
    t.ClearToEndOfLine();
    t.ClearScreen();
    t.SetTitle("Titel");
    t.SetBufferSize(49, 4);
    t.SetPixelSize(100, 100);
    t.Write("b");
  });
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output,
            "pipe gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC5\xB8"
            "\xC2\xA0\xC3\xBF\na\rb");
}

// The locale's character set: a locale without one of its own (C, POSIX) is ASCII, a locale
// that is named but not installed still names its set. (Single-byte sets in a real terminal:
// the terminal tests of patimp, with a locale generated for them.)
TEST(PosixTerminalTest, OutputFollowsTheLocalesCharacterSet) {
  struct Row {
    const char* locale;
    const char* output;
  } rows[] = {
      {"C.UTF-8", "gr\xC3\xBC\xC3\x9F \xE2\x98\xBA\n"},
      {"C", "gr?? ?\n"},
      {"POSIX", "gr?? ?\n"},
      {"xx_XX.UTF-8", "gr\xC3\xBC\xC3\x9F \xE2\x98\xBA\n"},
      {"xx_XX.ISO-8859-1@euro", "gr\xFC\xDF ?\n"},
      {"xx_XX", "gr?? ?\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.locale);
    ChildRun run = RunTerminal(
        "",
        [](Terminal& t) {
          t.Write("gr\xFC\xDF \x01");
          t.NewLine();
        },
        false, {}, row.locale);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, row.output);
  }
}

TEST(PosixTerminalTest, OutOfSightOutputIsHeldBack) {
  struct Row {
    const char* name;
    std::function<void(Terminal&)> body;
    const char* expected;
  } rows[] = {
      {"shown when centred",
       [](Terminal& t) {
         t.Write("0");
         t.SetOrigin(-2000, -2000);
         t.Write("a");
         t.NewLine();
         t.ShowCentred();
         t.Write("b");
       },
       "0a\nb"},
      {"dropped by Close",
       [](Terminal& t) {
         t.SetOrigin(-2000, -2000);
         t.Write("never shown");
         t.Close();
         t.Write("after close");
       },
       ""},
      {"shown at a plain end",
       [](Terminal& t) {
         t.SetOrigin(-2000, -2000);
         t.Write("x");
       },
       "x"},
      {"only far off counts",
       [](Terminal& t) {
         t.SetOrigin(-2000, 10);
         t.Write("seen");
         t.Close();
       },
       "seen"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ChildRun run = RunTerminal("", row.body);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, row.expected);
  }
}

// The key waits and the clock over a pipe, held to the contract the fake keeps.
class PosixTerminalBackend {
 public:
  static constexpr const char* kName = "Posix";
  std::string Run(const std::string& keys, bool input_ends, const TerminalClockBody& body) {
    ChildRun run = RunTerminal(
        keys,
        [&body](Terminal& t) {
          std::unique_ptr<Clock> clock = NewPosixClock();
          body(t, *clock);
        },
        /*keep_open=*/!input_ends);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0);
    return run.output;
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Contract, TerminalClockContractTest, PosixTerminalBackend,
                               TerminalClockBackendName);

TEST(PosixTerminalTest, HangUpAndBreakEndWith255) {
  ChildRun hangup = RunTerminal("", [](Terminal& t) {
    t.SetBreakCheck(false);
    raise(SIGHUP);
    t.Write("survived");
  });
  EXPECT_TRUE(hangup.exited);
  EXPECT_EQ(hangup.exit_code, 255);
  EXPECT_EQ(hangup.output, "");

  ChildRun interrupted = RunTerminal("", [](Terminal& t) {
    raise(SIGINT);
    t.Write("survived");
  });
  EXPECT_TRUE(interrupted.exited);
  EXPECT_EQ(interrupted.exit_code, 255);

  ChildRun ignored = RunTerminal("", [](Terminal& t) {
    t.SetBreakCheck(false);
    raise(SIGINT);
    t.Write("survived");
  });
  EXPECT_TRUE(ignored.exited);
  EXPECT_EQ(ignored.exit_code, 0);
  EXPECT_EQ(ignored.output, "survived");
}

TEST(PosixTerminalTest, ConsoleThatWentAwayDoesNotStopTheRun) {
  // The parent closes the reading end, then sends the key the child waits for before it writes.
  ChildRun run = RunTerminal(
      "k",
      [](Terminal& t) {
        t.WaitForKey(5000);
        t.Write(std::string(100000, 'x'));
        t.WaitForKey(0);  // flushes into the closed pipe
        _exit(42);
      },
      false,
      [](int& output) {
        close(output);
        output = -1;
      });
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exit_code, 42);
}

// A terminal on standard input: raw, no echo, Enter as 13, multi-byte keys as one key, and
// the mode restored at the end. Runs in a child on a pseudo-terminal.
TEST(PosixTerminalTest, RawKeysOnATerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave_name = ptsname(master);
  pid_t child = fork();
  if (child == 0) {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);
    dup2(slave, 0);
    dup2(slave, 1);
    close(master);
    setenv("TERM", "xterm", 1);
    {
      std::unique_ptr<Terminal> t = NewPosixTerminal();
      t->SetBreakCheck(false);
      t->Write(t->IsInteractive() ? "ready" : "not a terminal");
      std::string keys;
      for (int i = 0; i < 5; ++i) keys += IntText(t->WaitForKey(5000)).view(), keys += " ";
      t->NewLine();
      t->Write(keys);
      // The window from here on; the run ends with it open, so its text is printed below.
      t->MoveCursor(3, 4);
    }
    termios mode{};
    tcgetattr(0, &mode);
    bool restored = (mode.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG);
    if (write(1, restored ? "|restored" : "|raw", restored ? 9 : 4) < 0) _exit(1);
    _exit(0);
  }
  std::string output;
  char buffer[256];
  bool sent = false;
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) break;
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) break;  // EIO once the child has closed the terminal
    output.append(buffer, static_cast<size_t>(count));
    if (!sent && output.find("ready") != std::string::npos) {
      // j, Enter, cursor up, Alt+x and F1 (all three dropped), u-umlaut in UTF-8, Ctrl+C (a
      // key: break check off), then a lone ESC.
      const char keys[] = "j\r\x1b[A\x1bx\x1bOP\xC3\xBC\x03";
      ASSERT_EQ(write(master, keys, sizeof keys - 1), static_cast<ssize_t>(sizeof keys - 1));
      usleep(50 * 1000);  // lets the bytes above arrive as their own read
      ASSERT_EQ(write(master, "\x1b", 1), 1);
      sent = true;
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The terminal makes each line end CR LF. Row 1 flowed and is not printed again; rows 2 and
  // 3 are printed up to the cursor's row 4, which is empty.
  EXPECT_EQ(output, "ready\r\n106 13 252 3 27\r\n\r\n|restored");
}

// A terminal that goes away without its hang-up signal (blocked here, as a wrapper may do):
// the key wait reports kInputGone at once, and so does every later one; the end of a pipe is
// only the end of input (the contract tests).
TEST(PosixTerminalTest, ClosedTerminalIsReportedGone) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave_name = ptsname(master);
  pid_t child = fork();
  if (child == 0) {
    setsid();
    sigset_t hangup;
    sigemptyset(&hangup);
    sigaddset(&hangup, SIGHUP);
    sigprocmask(SIG_BLOCK, &hangup, nullptr);
    int slave = open(slave_name.c_str(), O_RDWR);
    dup2(slave, 0);
    dup2(slave, 1);
    close(master);
    setenv("TERM", "xterm", 1);
    std::unique_ptr<Terminal> t = NewPosixTerminal();
    t->Write("ready");
    int first = t->WaitForKey(20000);
    int second = t->WaitForKey(20000);
    _exit(first == Terminal::kInputGone && second == Terminal::kInputGone ? 30 : 31);
  }
  std::string output;
  char buffer[256];
  while (output.find("ready") == std::string::npos) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) break;
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) break;
    output.append(buffer, static_cast<size_t>(count));
  }
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_NE(output.find("ready"), std::string::npos);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 30);
}

// What a child that runs `body` on a fresh terminal writes to a pseudo-terminal, with TERM
// set to `term` (unset for nullptr).
std::string OutputOnATerminal(const char* term, void (*body)(Terminal&)) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return "";
  }
  std::string slave_name = ptsname(master);
  pid_t child = fork();
  if (child == 0) {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);
    dup2(slave, 0);
    dup2(slave, 1);
    close(master);
    if (term == nullptr) {
      unsetenv("TERM");
    } else {
      setenv("TERM", term, 1);
    }
    setenv("LC_ALL", "C.UTF-8", 1);
    {
      std::unique_ptr<Terminal> t = NewPosixTerminal();
      body(*t);
    }
    _exit(0);
  }
  std::string output;
  char buffer[256];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) break;
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) break;  // EIO once the child has closed the terminal
    output.append(buffer, static_cast<size_t>(count));
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return output;
}

// A terminal without the control sequences (TERM dumb, unknown, empty or unset) gets what a
// pipe gets: flowing text and line ends, no escape sequence at all; any other TERM the window.
TEST(PosixTerminalTest, DumbTerminalGetsNoEscapeSequence) {
  auto window = [](Terminal& t) {
    t.SetTitle("Titel");
    t.Write("eins");
    t.NewLine();
    t.MoveCursor(3, 1);
    t.ClearToEndOfLine();
    t.Write("zwei");
    t.CarriageReturn();
    t.ClearScreen();
    t.Write("drei");
    t.NewLine();
    t.WaitForKey(1);  // shows what is due
    t.Close();
  };
  struct Row {
    const char* term;
    bool sequences;
  } rows[] = {{nullptr, false},   {"", false},     {"dumb", false},
              {"unknown", false}, {"xterm", true}, {"screen", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.term == nullptr ? "unset" : row.term);
    std::string output = OutputOnATerminal(row.term, window);
    if (row.sequences) {
      EXPECT_NE(output.find("\x1b]0;Titel"), std::string::npos) << output;
      EXPECT_NE(output.find("\x1b[?1049h"), std::string::npos) << output;
    } else {
      // The terminal makes each line end CR LF; "\r" is the carriage return.
      EXPECT_EQ(output, "eins\r\nzwei\rdrei\r\n");
    }
  }
}

TEST(PosixEnvironmentTest, ProgramPathIsTheRunningExecutable) {
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  std::unique_ptr<Environment> env = NewPosixEnvironment(*fs);
  ShortString path = env->ProgramPath("whatever");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/');
  EXPECT_TRUE(path.EndsWith("/platform_tests")) << path.view();
}

// The environment keeps the profile file it read last; lookups that move between files must
// still answer from the file they name.
TEST(PosixEnvironmentTest, ProfileLookupsMoveBetweenFiles) {
  char scratch[] = "/tmp/posix_profile_XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string a = std::string(scratch) + "/a.MSG";
  const std::string b = std::string(scratch) + "/b.MSG";
  auto write = [](const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs(text.c_str(), f);
    fclose(f);
  };
  write(a, "[Texts]\r\nfirst=Eins\r\nsecond = Zwei \r\n");
  write(b, "[Other]\nfirst=Falsch\n[texts]\nfirst=Drei\n");
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  std::unique_ptr<Environment> env = NewPosixEnvironment(*fs);
  struct {
    const std::string& file;
    const char* key;
    const char* expected;
  } cases[] = {
      {a, "first", "Eins"}, {a, "SECOND", "Zwei"}, {a, "third", "fallback"},
      {b, "first", "Drei"}, {a, "first", "Eins"},  {b, "second", "fallback"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " " + c.key);
    EXPECT_EQ(env->ProfileString(c.file, "Texts", c.key, "fallback", 256), c.expected);
  }
  const std::string missing = std::string(scratch) + "/missing.MSG";
  EXPECT_EQ(env->ProfileString(missing, "Texts", "first", "fallback", 256), "fallback");
  unlink(a.c_str());
  unlink(b.c_str());
  rmdir(scratch);
}

TEST(PosixEnvironmentTest, VariablesAndTheComputerName) {
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  std::unique_ptr<Environment> env = NewPosixEnvironment(*fs);
  ASSERT_EQ(setenv("PATIMP_TEST_PLATZ", "Empfang M\xC3\xBCller", 1), 0);
  ASSERT_EQ(setenv("PATIMP_TEST_LEER", "", 1), 0);
  ASSERT_EQ(setenv("PATIMP_TEST_1252", "M\xFCller", 1), 0);
  unsetenv("PATIMP_TEST_FEHLT");
  ShortString value = "unchanged";
  EXPECT_FALSE(env->Variable("PATIMP_TEST_FEHLT", &value));
  EXPECT_EQ(value, "unchanged");
  EXPECT_FALSE(env->Variable("patimp_test_platz", &value));  // names are case-sensitive here
  EXPECT_TRUE(env->Variable("PATIMP_TEST_PLATZ", &value));
  EXPECT_EQ(value, "Empfang M\xFCller");  // UTF-8, as a shell sets it, in Windows-1252
  EXPECT_TRUE(env->Variable("PATIMP_TEST_1252", &value));
  EXPECT_EQ(value, "M\xFCller");  // not UTF-8: as it is
  EXPECT_TRUE(env->Variable("PATIMP_TEST_LEER", &value));
  EXPECT_EQ(value, "");
  unsetenv("PATIMP_TEST_PLATZ");
  unsetenv("PATIMP_TEST_LEER");
  unsetenv("PATIMP_TEST_1252");

  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(env->ComputerName(), ShortString(host));
}

TEST(PosixEnvironmentTest, IntlSeparatorsFromTheLocale) {
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  std::unique_ptr<Environment> env = NewPosixEnvironment(*fs);
  const char* saved = getenv("LC_ALL");
  std::string previous = saved != nullptr ? saved : "";
  setenv("LC_ALL", "C", 1);
  // The C locale: "." as decimal point, no thousands separator (so the fallback).
  EXPECT_EQ(env->SystemProfileString("Intl", "sDecimal", ",", 2), ".");
  EXPECT_EQ(env->SystemProfileString("intl", "SDECIMAL", ",", 2), ".");
  EXPECT_EQ(env->SystemProfileString("Intl", "sThousand", ".", 2), ".");
  EXPECT_EQ(env->SystemProfileString("Intl", "sThousand", "'", 2), "'");
  EXPECT_EQ(env->SystemProfileString("Intl", "sList", ";", 2), ";");
  EXPECT_EQ(env->SystemProfileString("Other", "sDecimal", "ab", 2), "a");
  EXPECT_EQ(env->SystemProfileString("Intl", "sDecimal", ",", 1), "");
  if (saved != nullptr) {
    setenv("LC_ALL", previous.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  // The process keeps its own locale.
  EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
}

// The rules themselves are tested in paths_test.cpp.
TEST(PosixFileSystemTest, NamesByThePosixRules) {
  EXPECT_EQ(&NewPosixFileSystem()->path_rules(), &kPosixPaths);
}

TEST(PosixClockTest, MillisecondsNeverGoBack) {
  std::unique_ptr<Clock> clock = NewPosixClock();
  uint32_t before = clock->Milliseconds();
  timespec pause{0, 20 * 1000 * 1000};
  nanosleep(&pause, nullptr);
  uint32_t after = clock->Milliseconds();
  EXPECT_GE(static_cast<uint32_t>(after - before), 20u);
  SystemDate today = clock->Today();
  EXPECT_GE(today.year, 2000);
  EXPECT_GE(today.month, 1);
  EXPECT_LE(today.month, 12);
  EXPECT_GE(today.weekday, 0);
  EXPECT_LE(today.weekday, 6);
}

// `date`'s day, month, year and weekday ("%d%m%Y%w"), or "" when it cannot be run.
std::string DateCommand() {
  FILE* pipe = popen("date +%d%m%Y%w", "r");
  if (pipe == nullptr) return "";
  char buffer[32] = {};
  size_t got = fread(buffer, 1, sizeof buffer - 1, pipe);
  pclose(pipe);
  std::string text(buffer, got);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

TEST(PosixClockTest, TodayIsTheDateTheSystemShows) {
  std::unique_ptr<Clock> clock = NewPosixClock();
  // Asked around the clock's answer: a run across midnight tries again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string before = DateCommand();
    ASSERT_EQ(before.size(), 9u) << before;
    SystemDate today = clock->Today();
    if (DateCommand() != before) continue;
    char text[16];
    snprintf(text, sizeof text, "%02d%02d%04d%d", today.day, today.month, today.year,
             today.weekday);
    EXPECT_EQ(text, before);
    return;
  }
  FAIL() << "the date kept changing";
}

}  // namespace
