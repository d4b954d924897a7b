// Waiting for the GDT file: the candidate scan with its single-name lookups, the pauses
// (measured on the fake clock), ESC, and the moving waiting display.
#include "patimp/gdt_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/program_end.h"
#include "patimp_test_support.h"

namespace {

using patimp_test::GoodFields;
using patimp_test::kPidAbort;
using patimp_test::kPidHead;
using patimp_test::kProgram;
using patimp_test::PatimpParts;
using patimp_test::PatimpRig;
using patimp_test::Record;
using patimp_test::With;

std::string PatientNumbered(const char* number) {
  return Record(With(GoodFields(), "3000", number));
}

std::string PidFor(const std::string& number) {
  return kPidHead + "group/pid: " + number +
         "\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n";
}

// Records every FindFirst pattern and the clock at chosen calls.
struct Recorder {
  explicit Recorder(PatimpRig& rig) : rig(rig) {
    rig.fake.fs.on_call = [this](FakeOp op, std::string_view path) {
      if (op == FakeOp::kFind && !patimp_test::IsPidSiblingLookup(path)) {
        searches.emplace_back(path);
        search_times.push_back(this->rig.fake.clock.now_ms);
      }
      if (op == FakeOp::kOpen) opens.emplace_back(std::string(path), this->rig.fake.clock.now_ms);
      if (op == FakeOp::kCreate && path == patimp_test::kPidSibling)
        pid_creates.push_back(this->rig.fake.clock.now_ms);
      if (then) then(op, path);
    };
  }
  uint32_t OpenTime(const std::string& path) const {
    for (const auto& [p, t] : opens) {
      if (p == path) return t;
    }
    ADD_FAILURE() << "never opened: " << path;
    return 0;
  }

  PatimpRig& rig;
  std::vector<std::string> searches;
  std::vector<uint32_t> search_times;
  std::vector<std::pair<std::string, uint32_t>> opens;
  std::vector<uint32_t> pid_creates;
  std::function<void(FakeOp, std::string_view)> then;
};

TEST(PatimpGdtWaitTest, FilePresentAtStartIsOpenedAfterTheFoundPause) {
  std::string gdt = Record(GoodFields());
  PatimpRig rig("", &gdt);
  Recorder recorder(rig);
  const uint32_t start = rig.fake.clock.now_ms;
  EXPECT_EQ(rig.Run(), 0);
  // The pattern search, the lookup of the name, the listing for other requests.
  EXPECT_EQ(recorder.searches,
            (std::vector<std::string>{"VIREDUZE.*", "VIREDUZE.000", "VIREDUZE.*"}));
  uint32_t opened = recorder.OpenTime("VIREDUZE.000");
  EXPECT_GE(opened - start, 5000u);
  EXPECT_LT(opened - start, 5100u);
  // No waiting display: the window is never shown, the one blank of the end is all output.
  EXPECT_EQ(rig.fake.terminal.output, " ");
  EXPECT_EQ(rig.fake.terminal.title, "");
  EXPECT_FALSE(rig.fake.terminal.shown);
  EXPECT_EQ(rig.fake.terminal.origin_x, -2000);
  EXPECT_EQ(rig.fake.terminal.origin_y, -2000);
  EXPECT_EQ(rig.fake.terminal.pixel_width, 100);
  EXPECT_EQ(rig.fake.terminal.pixel_height, 100);
  EXPECT_FALSE(rig.fake.terminal.break_check);
  EXPECT_TRUE(rig.fake.terminal.closed);
}

TEST(PatimpGdtWaitTest, LowestCandidateIsTaken) {
  PatimpRig rig("foundwaitingtime=0\r\n");
  rig.fake.fs.AddFile("/work/VIREDUZE.010", PatientNumbered("10"));
  rig.fake.fs.AddFile("/work/VIREDUZE.003", PatientNumbered("3"));
  Recorder recorder(rig);
  EXPECT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.Pid(), PidFor("3"));
  EXPECT_FALSE(rig.fake.fs.Exists("/work/VIREDUZE.003"));
  EXPECT_TRUE(rig.fake.fs.Exists("/work/VIREDUZE.010"));
  // One pattern search, then one lookup of each exact name up to the first that opens, and
  // the listing that finds the other requests.
  EXPECT_EQ(recorder.searches,
            (std::vector<std::string>{"VIREDUZE.*", "VIREDUZE.000", "VIREDUZE.001", "VIREDUZE.002",
                                      "VIREDUZE.003", "VIREDUZE.*"}));
}

TEST(PatimpGdtWaitTest, LockedCandidateIsSkipped) {
  PatimpRig rig("foundwaitingtime=1000\r\n");
  rig.fake.fs.AddFile("/work/VIREDUZE.000", PatientNumbered("0"));
  rig.fake.fs.AddFile("/work/VIREDUZE.001", PatientNumbered("1"));
  rig.fake.fs.FailPath(FakeOp::kOpen, "/work/VIREDUZE.000", 5);
  Recorder recorder(rig);
  const uint32_t start = rig.fake.clock.now_ms;
  EXPECT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.Pid(), PidFor("1"));
  EXPECT_TRUE(rig.fake.fs.Exists("/work/VIREDUZE.000"));
  EXPECT_FALSE(rig.fake.fs.Exists("/work/VIREDUZE.001"));
  // Two pauses before opening, one per candidate found, and between them the refused open
  // tried again ten times, 200 ms apart.
  EXPECT_GE(recorder.OpenTime("VIREDUZE.000") - start, 1000u);
  EXPECT_GE(recorder.OpenTime("VIREDUZE.001") - start, 4000u);
  EXPECT_LT(recorder.OpenTime("VIREDUZE.001") - start, 4100u);
  EXPECT_EQ(rig.fake.clock.sleeps, std::vector<uint32_t>(10, 200u));
}

// A file held for a moment (on Windows a sharing violation) opens at a later try.
TEST(PatimpGdtWaitTest, OpenRefusedForAMomentIsTriedAgain) {
  auto set_up = [](PatimpRig& rig) {
    rig.fake.fs.AddFile("/work/VIREDUZE.000", PatientNumbered("0"));
    rig.fake.fs.AddFile("/work/VIREDUZE.001", PatientNumbered("1"));
  };
  // Which open is the GDT file's first: a run that counts them.
  int first = 0;
  {
    PatimpRig counting("foundwaitingtime=0\r\n");
    set_up(counting);
    counting.fake.fs.on_call = [&](FakeOp op, std::string_view path) {
      if (op == FakeOp::kOpen && first == 0 && path == "VIREDUZE.000") {
        first = counting.fake.fs.calls(FakeOp::kOpen);
      }
    };
    ASSERT_EQ(counting.Run(), 0);
    ASSERT_GT(first, 0);
  }
  PatimpRig rig("foundwaitingtime=0\r\n");
  set_up(rig);
  rig.fake.fs.FailCall(FakeOp::kOpen, first, 5);
  rig.fake.fs.FailCall(FakeOp::kOpen, first + 1, 5);
  EXPECT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.Pid(), PidFor("0"));
  EXPECT_FALSE(rig.fake.fs.Exists("/work/VIREDUZE.000"));
  EXPECT_TRUE(rig.fake.fs.Exists("/work/VIREDUZE.001"));
  EXPECT_EQ(rig.fake.clock.sleeps, (std::vector<uint32_t>{200, 200}));
}

// A pass over an entry without a number: 1001 lookups, each of one exact name.
TEST(PatimpGdtWaitTest, EveryCandidateIsOneSingleNameLookup) {
  PatimpRig rig("waitingtime=1000\r\nerrorwaitingtime=0\r\n");
  rig.fake.fs.AddFile("/work/VIREDUZE.GDT", "not a candidate");
  Recorder recorder(rig);
  recorder.then = [&](FakeOp op, std::string_view path) {
    if (op == FakeOp::kFind && path == "VIREDUZE.*" && recorder.searches.size() > 1) {
      rig.fake.terminal.QueueKey(27);
    }
  };
  EXPECT_EQ(rig.Run(), 98);
  ASSERT_GE(recorder.searches.size(), 1001u);
  EXPECT_EQ(recorder.searches[0], "VIREDUZE.*");
  EXPECT_EQ(recorder.searches[1], "VIREDUZE.000");
  EXPECT_EQ(recorder.searches[8], "VIREDUZE.007");
  EXPECT_EQ(recorder.searches[100], "VIREDUZE.099");
  EXPECT_EQ(recorder.searches[1000], "VIREDUZE.999");
  for (size_t i = 1; i <= 1000; ++i) {
    EXPECT_EQ(recorder.searches[i].find('*'), std::string::npos);
    EXPECT_EQ(recorder.searches[i].find('?'), std::string::npos);
  }
  // The next pass begins with the pattern again and scans from 000.
  ASSERT_GE(recorder.searches.size(), 1003u);
  EXPECT_EQ(recorder.searches[1001], "VIREDUZE.*");
  EXPECT_EQ(recorder.searches[1002], "VIREDUZE.000");
  EXPECT_EQ(rig.Pid(), kPidAbort);
  EXPECT_TRUE(rig.fake.fs.Exists("/work/VIREDUZE.GDT"));
}

TEST(PatimpGdtWaitTest, SourceDirIsPutInFrontOfTheName) {
  struct Row {
    const char* ini;
    const char* gdt_path;
    const char* pattern;
  };
  const Row rows[] = {
      {"sourcedir=/gdt/\r\ninfilename=PAT\r\n", "/gdt/PAT.000", "/gdt/PAT.*"},
      {"sourcedir=/gdt\r\n", "/gdtVIREDUZE.000", "/gdtVIREDUZE.*"},
      {"sourcedir=in/\r\n", "/work/in/VIREDUZE.000", "in/VIREDUZE.*"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ini);
    PatimpRig rig(std::string("foundwaitingtime=0\r\nerrorwaitingtime=1000\r\n") + row.ini);
    rig.fake.fs.AddFile(row.gdt_path, Record(With(GoodFields(), "8316", "X")));
    Recorder recorder(rig);
    EXPECT_EQ(rig.Run(), 95);
    EXPECT_EQ(recorder.searches.front(), row.pattern);
    std::string name = std::string(row.pattern);
    name.replace(name.size() - 1, 1, "000");
    EXPECT_TRUE(rig.Shows({"Fehler: Die Datei " + name}));
  }
}

TEST(PatimpGdtWaitTest, FileArrivingWhileWaiting) {
  PatimpRig rig("waitingtime=5000\r\nfoundwaitingtime=1000\r\n");
  Recorder recorder(rig);
  const uint32_t arrival = rig.fake.clock.now_ms + 12345;
  bool arrived = false;
  rig.fake.terminal.on_wait = [&](uint32_t now) {
    if (!arrived && now >= arrival) {
      rig.fake.fs.AddFile("/work/VIREDUZE.000", Record(GoodFields()));
      arrived = true;
    }
  };
  EXPECT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.Pid(), PidFor("4711"));
  ASSERT_EQ(recorder.pid_creates.size(), 2u);
  // Found at the next search at most waitingtime later, opened foundwaitingtime after that.
  EXPECT_GE(recorder.pid_creates[1], arrival + 1000);
  EXPECT_LE(recorder.pid_creates[1], arrival + 5000 + 1000 + 50);
  // Searches once per pause, not more often.
  EXPECT_LE(recorder.searches.size(), 2u * (12345 / 5000 + 2));
}

TEST(PatimpGdtWaitTest, AnyKeyEndsThePauseEarly) {
  PatimpRig rig("waitingtime=5000\r\nfoundwaitingtime=0\r\n");
  rig.fake.terminal.QueueKeys("x");
  Recorder recorder(rig);
  recorder.then = [&](FakeOp op, std::string_view path) {
    if (op == FakeOp::kFind && path == "VIREDUZE.*" && recorder.searches.size() == 2) {
      rig.fake.fs.AddFile("/work/VIREDUZE.000", Record(GoodFields()));
    }
  };
  EXPECT_EQ(rig.Run(), 0);
  ASSERT_GE(recorder.search_times.size(), 2u);
  EXPECT_LT(recorder.search_times[1] - recorder.search_times[0], 100u);
  EXPECT_EQ(rig.Pid(), PidFor("4711"));
}

// waitingtime=0 asks for no pause at all: each pass still waits 10 ms, about a hundred
// searches a second instead of a busy loop.
TEST(PatimpGdtWaitTest, WaitingTimeZeroSearchesAHundredTimesASecond) {
  PatimpRig rig("waitingtime=0\r\nfoundwaitingtime=0\r\n");
  Recorder recorder(rig);
  recorder.then = [&](FakeOp op, std::string_view path) {
    if (op == FakeOp::kFind && path == "VIREDUZE.*" && recorder.searches.size() == 5) {
      rig.fake.fs.AddFile("/work/VIREDUZE.000", Record(GoodFields()));
    }
  };
  EXPECT_EQ(rig.Run(), 0);
  ASSERT_GE(recorder.search_times.size(), 5u);
  for (size_t i = 1; i < 5; ++i) {
    EXPECT_EQ(recorder.search_times[i] - recorder.search_times[i - 1], 10u) << i;
  }
}

TEST(PatimpGdtWaitTest, EscapeWhileWaiting) {
  PatimpRig rig("errorwaitingtime=0\r\n");
  rig.fake.terminal.QueueKey(27);
  EXPECT_EQ(rig.Run(), 98);
  EXPECT_EQ(rig.Pid(), kPidAbort);
  EXPECT_TRUE(rig.fake.terminal.closed);
}

TEST(PatimpGdtWaitTest, EscapeInThePauseBeforeOpeningLeavesTheFile) {
  std::string gdt = Record(GoodFields());
  PatimpRig rig("errorwaitingtime=0\r\n", &gdt);
  rig.fake.terminal.QueueKey(27);
  EXPECT_EQ(rig.Run(), 98);
  EXPECT_EQ(rig.Pid(), kPidAbort);
  EXPECT_EQ(rig.fake.fs.Content("/work/VIREDUZE.000"), gdt);
}

TEST(PatimpGdtWaitTest, WindowOfTheWaitingDisplay) {
  struct Row {
    const char* ini;
    int columns, rows;  // 0: left at the console's default
    bool title;
    std::vector<std::string> first_lines;
  };
  const Row rows[] = {
      {"",
       70,
       9,
       true,
       {"", "", "", " Warte auf GDT-Datei. ", " Programm kann mit ESC abgebrochen werden... "}},
      {"errorwaitingtime=0\r\n",
       49,
       4,
       true,
       {"", " Warte auf GDT-Datei. ", " Programm kann mit ESC abgebrochen werden... "}},
      {"reducescreensize=0\r\n",
       0,
       0,
       true,
       {"", " Warte auf GDT-Datei. ", " Programm kann mit ESC abgebrochen werden... "}},
      {"displaywaitingmessage=0\r\n", 0, 0, false, {" "}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ini);
    PatimpRig rig(std::string("waitingtime=1000\r\nfoundwaitingtime=0\r\n") + row.ini);
    bool shown_while_waiting = false;
    std::string output_while_waiting;
    rig.fake.terminal.on_wait = [&](uint32_t now) {
      if (now >= 3500 && !rig.fake.fs.Exists("/work/VIREDUZE.000")) {
        shown_while_waiting = rig.fake.terminal.shown;
        output_while_waiting = rig.fake.terminal.output;
        rig.fake.fs.AddFile("/work/VIREDUZE.000", Record(GoodFields()));
      }
    };
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.fake.terminal.buffer_columns, row.columns);
    EXPECT_EQ(rig.fake.terminal.buffer_rows, row.rows);
    EXPECT_EQ(rig.fake.terminal.title,
              row.title ? "PATIMP - Import von Patientendaten aus GDT-Datei" : "");
    EXPECT_EQ(shown_while_waiting, row.title);
    if (!row.title) {
      EXPECT_EQ(output_while_waiting, "");
    }
    std::vector<std::string> lines = rig.Lines();
    lines.resize(std::min(lines.size(), row.first_lines.size()));
    EXPECT_EQ(lines, row.first_lines);
  }
}

// What comes after the waiting display starts on its rows, which are cleared first: every
// later row stands alone, without remains of the two moving texts.
TEST(PatimpGdtWaitTest, LaterTextLeavesNoRemainsOfTheWaitingDisplay) {
  const std::string abort1 =
      "GDT-Import abgebrochen. Frabina for Windows wird dar\xFC"
      "ber";
  const std::string abort2 = "informiert, da\xDF keine g\xFCltige Patienten-ID vorliegt.";
  struct Row {
    const char* name;
    const char* ini;
    bool escape;  // ESC while waiting; otherwise a record from a wrong sender arrives
    int code;
  } rows[] = {
      {"ESC, 70 x 9", "", true, 98},
      {"ESC, 80 x 25", "reducescreensize=0\r\n", true, 98},
      {"wrong sender, 70 x 9", "", false, 95},
      {"wrong sender, 80 x 25", "reducescreensize=0\r\n", false, 95},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PatimpRig rig(
        std::string("waitingtime=1000\r\nfoundwaitingtime=0\r\nerrorwaitingtime=2000\r\n") +
        row.ini);
    bool sent = false;
    // Twelve drawings: both texts stand well right of column 1, past the abort text's end.
    rig.fake.terminal.on_wait = [&](uint32_t now) {
      if (sent || now < 12500) return;
      sent = true;
      if (row.escape) {
        rig.fake.terminal.QueueKey(27);
      } else {
        rig.fake.fs.AddFile("/work/VIREDUZE.000", Record(With(GoodFields(), "8316", "X")));
      }
    };
    EXPECT_EQ(rig.Run(), row.code);
    const ScreenBuffer& screen = rig.fake.terminal.screen;
    std::vector<std::string> shown;
    for (int r = 1; r <= screen.rows(); ++r) shown.emplace_back(screen.Text(r));
    for (const std::string& text : shown) {
      EXPECT_EQ(text.find("Warte"), std::string::npos) << text;
      EXPECT_EQ(text.find("ESC"), std::string::npos) << text;
      EXPECT_EQ(text.find("..."), std::string::npos) << text;
    }
    EXPECT_NE(std::find(shown.begin(), shown.end(), abort1), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), abort2), shown.end());
  }
}

// The two texts move one column per drawing and turn at the edges of the buffer.
TEST(PatimpGdtWaitTest, BouncingOffsets) {
  struct Row {
    int32_t errorwaitingtime;
    int max1, max2;
  };
  const Row rows[] = {{60000, 48, 25}, {0, 27, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.errorwaitingtime);
    FakePlatform fake;
    PatimpParts run({kProgram, "x.pid"}, fake.platform);
    run.settings.errorwaitingtime = row.errorwaitingtime;
    std::vector<int> first, second;
    for (int i = 0; i < 200; ++i) {
      first.push_back(run.state.waiting_text.indent);
      second.push_back(run.state.escape_hint.indent);
      DrawWaitingDisplay(run.settings, run.state, run.console);
    }
    EXPECT_EQ(*std::min_element(first.begin(), first.end()), 0);
    EXPECT_EQ(*std::max_element(first.begin(), first.end()), row.max1);
    EXPECT_EQ(*std::min_element(second.begin(), second.end()), 0);
    EXPECT_EQ(*std::max_element(second.begin(), second.end()), row.max2);
    // Up one column per drawing to the edge, then back down.
    for (int i = 0; i <= row.max1; ++i) EXPECT_EQ(first[i], i);
    EXPECT_EQ(first[row.max1 + 1], row.max1 - 1);
    EXPECT_EQ(first[2 * row.max1], 0);
    EXPECT_EQ(first[2 * row.max1 + 1], 1);
    EXPECT_EQ(second[row.max2 + 1], row.max2 - 1);
    // Nothing is written past the buffer's right edge.
    for (const std::string& line : fake.terminal.Lines()) {
      EXPECT_LE(line.size(), static_cast<size_t>(run.console.columns()));
    }
    // After each drawing the cursor is back on the line of the first text.
    EXPECT_EQ(run.console.Row(), row.errorwaitingtime == 0 ? 2 : 4);
    EXPECT_EQ(run.console.Column(), 1);
  }
}

// In a buffer wider than offset 120 plus the text, a text turns at offset 120 without ending
// its line, so the next text follows on the same line.
TEST(PatimpGdtWaitTest, TextsTurnAtOffset120InAWideBuffer) {
  FakePlatform fake;
  PatimpParts run({kProgram, "x.pid"}, fake.platform);
  run.settings.reducescreensize = false;
  run.console.SetBufferSize(200, 25);
  std::vector<int> first;
  for (int i = 0; i < 125; ++i) {
    first.push_back(run.state.waiting_text.indent);
    DrawWaitingDisplay(run.settings, run.state, run.console);
  }
  EXPECT_EQ(first[120], 120);
  EXPECT_EQ(first[121], 119);
  EXPECT_EQ(*std::max_element(first.begin(), first.end()), 120);
  EXPECT_EQ(run.state.escape_hint.indent, 115);  // the second text turned at 120 as well
  // At offset 120 the first text ends no line: the second text's blanks follow it.
  const std::string at_120 = "\n" + std::string(120, ' ') + " Warte auf GDT-Datei. ";
  EXPECT_NE(fake.terminal.output.find(at_120 + " "), std::string::npos);
  EXPECT_EQ(fake.terminal.output.find(at_120 + "\n"), std::string::npos);
}

TEST(PatimpGdtWaitTest, DebugTrace) {
  struct Row {
    const char* ini;
    std::vector<std::string> reason;
  };
  const Row rows[] = {
      {"", {"DOS error 2: File not found"}},
      {"sourcedir=/nodir/\r\n", {"DOS error 3: Path not found"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ini);
    PatimpRig rig(std::string("debug=1\r\nwaitingtime=1000\r\nfoundwaitingtime=1000\r\n") +
                  row.ini);
    // Keys only come once the file is there, so that no key shortens a pause.
    rig.fake.terminal.input_ends = false;
    bool arrived = false;
    uint32_t next_key = 6000;
    rig.fake.terminal.on_wait = [&](uint32_t now) {
      if (!arrived && now >= 2500) {
        rig.fake.fs.AddDirectory("/nodir");
        rig.fake.fs.AddFile(
            std::string(row.ini).empty() ? "/work/VIREDUZE.000" : "/nodir/VIREDUZE.000",
            Record(GoodFields()));
        arrived = true;
      }
      // One key now and then: a key read gets one, discarding keys ends.
      if (arrived && now >= next_key) {
        rig.fake.terminal.QueueKey('k');
        next_key = now + 100;
      }
    };
    EXPECT_EQ(rig.Run(), 0);
    std::string prefix = std::string(row.ini).empty() ? "" : "/nodir/";
    EXPECT_TRUE(rig.Shows({"Suche nach GDT-Quelldatei...", "<" + prefix + "VIREDUZE.*>"}));
    EXPECT_TRUE(rig.Shows(row.reason)) << rig.fake.terminal.output;
    EXPECT_TRUE(rig.Shows({"Mindestens eine Datei " + prefix + "VIREDUZE.* ist vorhanden.",
                           "Suche " + prefix + "VIREDUZE.000...",
                           "Datei VIREDUZE.000 gefunden. Ich warte kurz, um",
                           "sicherzustellen, da\xDF diese nicht mehr beschrieben wird."}));
    const std::string& out = rig.fake.terminal.output;
    // The spinner turns while a pause lasts.
    EXPECT_NE(out.find("\r\\\r|\r/\r-\r\\"), std::string::npos);
    EXPECT_NE(out.find("Versuche, die Datei " + prefix +
                       "VIREDUZE.000 zu \xF6"
                       "ffnen..."),
              std::string::npos);
    EXPECT_TRUE(rig.Shows({"Datei kann gelesen werden."}));
    // In debug mode the display is drawn over the first two lines; no title is set.
    EXPECT_NE(std::find(rig.fake.terminal.moves.begin(), rig.fake.terminal.moves.end(),
                        std::make_pair(1, 1)),
              rig.fake.terminal.moves.end());
    EXPECT_EQ(rig.fake.terminal.title, "");
    EXPECT_EQ(rig.Pid(), PidFor("4711"));
  }
}

// The reason a pattern search found nothing: a text and a line end for the numbers that have
// one, nothing at all after the number for the others, so the waiting display follows at once.
TEST(PatimpGdtWaitTest, DebugNamesTheSearchError) {
  struct Row {
    int error;
    const char* shown;  // from "DOS error" up to the first text of the waiting display
  };
  // Nothing there yet (2) is the usual wait; every other error names the directory that
  // could not be searched (here the current one) on a line of its own.
  const Row rows[] = {
      {2, "DOS error 2: File not found\n Warte auf GDT-Datei. "},
      {3, "DOS error 3: Path not found\nFehler 3 beim Suchen in /work\n Warte auf GDT-Datei. "},
      {5, "DOS error 5: Access denied\nFehler 5 beim Suchen in /work\n Warte auf GDT-Datei. "},
      {6, "DOS error 6: Invalid handle\nFehler 6 beim Suchen in /work\n Warte auf GDT-Datei. "},
      {8, "DOS error 8: Not enough memory\nFehler 8 beim Suchen in /work\n Warte auf GDT-Datei. "},
      {10,
       "DOS error 10: Invalid environment\nFehler 10 beim Suchen in /work\n Warte auf GDT-Datei. "},
      {11, "DOS error 11: Invalid format\nFehler 11 beim Suchen in /work\n Warte auf GDT-Datei. "},
      {18, "DOS error 18: No more files\nFehler 18 beim Suchen in /work\n Warte auf GDT-Datei. "},
      {4, "DOS error 4: \nFehler 4 beim Suchen in /work\n Warte auf GDT-Datei. "},
      {100, "DOS error 100: \nFehler 100 beim Suchen in /work\n Warte auf GDT-Datei. "},
      {103, "DOS error 103: \nFehler 103 beim Suchen in /work\n Warte auf GDT-Datei. "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    std::string gdt = Record(GoodFields());
    PatimpRig rig("debug=1\r\nwaitingtime=0\r\nfoundwaitingtime=0\r\n", &gdt);
    // Only the first pattern search fails; the second finds the file.
    rig.fake.fs.FailCall(FakeOp::kFind, patimp_test::kFindsOfAPidWrite + 1, row.error);
    EXPECT_EQ(rig.Run(), 255);  // no keys: the first debug stop ends the run
    const std::string& out = rig.fake.terminal.output;
    EXPECT_NE(out.find(row.shown), std::string::npos) << out;
    EXPECT_NE(out.find("Datei kann gelesen werden.\n"), std::string::npos) << out;
  }
}

}  // namespace

namespace {

// The texts of the window's rows, as the console left them.
std::vector<std::string> ScreenRows(const PatimpRig& rig) {
  std::vector<std::string> rows;
  const ScreenBuffer& screen = rig.fake.terminal.screen;
  for (int r = 1; r <= screen.rows(); ++r) rows.emplace_back(screen.Text(r));
  return rows;
}

bool HasRowWith(const std::vector<std::string>& rows, const std::string& text) {
  return std::any_of(rows.begin(), rows.end(),
                     [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

// maxgdtfileage: a candidate older than that many minutes is passed over and left in place.
TEST(PatimpGdtWaitTest, OldCandidateIsPassedOver) {
  struct Row {
    const char* name;
    const char* ini;
    int64_t age_seconds;  // of VIREDUZE.000; VIREDUZE.001 is new
    const char* imported;
  } rows[] = {
      {"off by default: three days old is taken", "", 3 * 24 * 3600, "0"},
      {"60 minutes old exactly", "maxgdtfileage=60\r\n", 3600, "0"},
      {"a second more", "maxgdtfileage=60\r\n", 3601, "1"},
      {"three days old", "maxgdtfileage=60\r\n", 3 * 24 * 3600, "1"},
      {"stamped ahead of the clock", "maxgdtfileage=60\r\n", -600, "0"},
      {"a negative value keeps the default", "maxgdtfileage=-5\r\n", 3 * 24 * 3600, "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PatimpRig rig(std::string("foundwaitingtime=0\r\n") + row.ini);
    rig.fake.fs.AddFile("/work/VIREDUZE.000", PatientNumbered("0"));
    rig.fake.fs.AddFile("/work/VIREDUZE.001", PatientNumbered("1"));
    rig.fake.fs.SetModifiedSecondsAgo("/work/VIREDUZE.000", row.age_seconds);
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Pid(), PidFor(row.imported));
    EXPECT_EQ(rig.fake.fs.Exists("/work/VIREDUZE.000"), row.imported != std::string("0"));
    EXPECT_EQ(rig.fake.fs.Exists("/work/VIREDUZE.001"), row.imported != std::string("1"));
  }
}

// With only an old file the display names it and its age, and waits on.
TEST(PatimpGdtWaitTest, OldCandidateIsNamedOnTheDisplay) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "display");
    PatimpRig rig(std::string("maxgdtfileage=60\r\nwaitingtime=1000\r\nerrorwaitingtime=0\r\n") +
                  (debug ? "debug=1\r\n" : ""));
    rig.fake.fs.AddFile("/work/VIREDUZE.000", PatientNumbered("0"));
    rig.fake.fs.SetModifiedSecondsAgo("/work/VIREDUZE.000", 3 * 24 * 3600 + 59);
    std::vector<std::string> shown;
    rig.fake.terminal.on_wait = [&](uint32_t now) {
      if (now == 3500) {
        shown = ScreenRows(rig);
        rig.fake.terminal.QueueKey(27);
      }
    };
    EXPECT_EQ(rig.Run(), 98);
    EXPECT_TRUE(rig.fake.fs.Exists("/work/VIREDUZE.000"));
    const std::string notice =
        "VIREDUZE.000 \xFC"
        "bergangen, 4320 Minuten alt";
    if (debug) {
      EXPECT_NE(rig.fake.terminal.output.find("\n" + notice + "\n"), std::string::npos)
          << rig.fake.terminal.output;
    } else {
      // The two texts on rows 2 and 3 of the 49 x 4 buffer, the notice below them.
      ASSERT_EQ(shown.size(), 4u);
      EXPECT_NE(shown[1].find("Warte auf GDT-Datei."), std::string::npos) << shown[1];
      EXPECT_EQ(shown[3], notice);
    }
  }
}

// One minute is named in the singular, two in the plural.
TEST(PatimpGdtWaitTest, OldCandidateAgeInMinutesSingularAndPlural) {
  struct Row {
    int64_t seconds_ago;
    const char* notice;
  };
  const Row rows[] = {
      {61,
       "VIREDUZE.000 \xFC"
       "bergangen, 1 Minute alt"},
      {119,
       "VIREDUZE.000 \xFC"
       "bergangen, 1 Minute alt"},
      {120,
       "VIREDUZE.000 \xFC"
       "bergangen, 2 Minuten alt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.seconds_ago);
    PatimpRig rig("maxgdtfileage=1\r\nwaitingtime=1000\r\nerrorwaitingtime=0\r\ndebug=1\r\n");
    rig.fake.fs.AddFile("/work/VIREDUZE.000", PatientNumbered("0"));
    rig.fake.fs.SetModifiedSecondsAgo("/work/VIREDUZE.000", row.seconds_ago);
    rig.fake.terminal.on_wait = [&](uint32_t now) {
      if (now == 3500) rig.fake.terminal.QueueKey(27);
    };
    EXPECT_EQ(rig.Run(), 98);
    EXPECT_NE(rig.fake.terminal.output.find("\n" + std::string(row.notice) + "\n"),
              std::string::npos)
        << rig.fake.terminal.output;
  }
}

// A sourcedir that cannot be searched is named with the error, and the wait goes on until it
// can be searched again.
TEST(PatimpGdtWaitTest, UnreachableSourcedirIsNamedAndWaitedOut) {
  struct Row {
    const char* name;
    const char* ini;
    int find_error;  // of the first two pattern searches; 0: the directory is missing
    const char* notice;
  } rows[] = {
      {"missing share", "sourcedir=/share/gdt/\r\n", 0, "Fehler 3 beim Suchen in /share/gdt/"},
      {"not listable", "sourcedir=/share/gdt/\r\n", 5, "Fehler 5 beim Suchen in /share/gdt/"},
      {"a read error", "sourcedir=/share/gdt/\r\n", 100, "Fehler 100 beim Suchen in /share/gdt/"},
      {"the current directory", "", 5, "Fehler 5 beim Suchen in /work"},
      {"a narrow window keeps the directory's end",
       "sourcedir=/praxis/netz/freigabe/gdt-austausch/arbeitsplatz-07/\r\nerrorwaitingtime=0\r\n",
       0, "Fehler 3 beim Suchen in /praxis/net\x85itsplatz-07/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PatimpRig rig(std::string("waitingtime=1000\r\nfoundwaitingtime=0\r\n") + row.ini);
    ShortString sourcedir;
    ShortString key, value;
    for (const char* line = row.ini; *line != '\0';) {
      const char* end = std::strchr(line, '\r');
      std::string text(line, end);
      if (text.rfind("sourcedir=", 0) == 0) sourcedir = ShortString(text.substr(10));
      line = end + 2;
    }
    const std::string dir = sourcedir.empty() ? "/work/" : std::string(sourcedir.view());
    if (row.find_error != 0) {
      rig.fake.fs.AddDirectory(dir);
      rig.fake.fs.FailCall(FakeOp::kFind, patimp_test::kFindsOfAPidWrite + 1, row.find_error);
      rig.fake.fs.FailCall(FakeOp::kFind, patimp_test::kFindsOfAPidWrite + 2, row.find_error);
    }
    std::vector<std::string> while_failing, after;
    rig.fake.terminal.on_wait = [&](uint32_t now) {
      if (now == 1500) while_failing = ScreenRows(rig);
      if (now == 2500) rig.fake.fs.AddDirectory(dir);  // the share is back, still empty
      if (now == 3500) {
        after = ScreenRows(rig);
        rig.fake.fs.AddFile(dir + "VIREDUZE.000", PatientNumbered("7"));
      }
    };
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Pid(), PidFor("7"));
    EXPECT_TRUE(HasRowWith(while_failing, row.notice)) << testing::PrintToString(while_failing);
    EXPECT_FALSE(HasRowWith(after, "Fehler")) << testing::PrintToString(after);
    EXPECT_TRUE(HasRowWith(after, "Warte auf GDT-Datei.")) << testing::PrintToString(after);
  }
}

// A sourcedir and infilename longer together than a name can be: never searched for, and the
// run refused with 3 before the .pid file is touched, the path's start and end shown.
TEST(PatimpGdtWaitTest, NameCutAt255IsNeverSearched) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "display");
    // The longest sourcedir a line holds: with infilename 253, so ".000" makes 257.
    const std::string dir = "/" + std::string(239, 'x') + "/gdt/";
    PatimpRig rig("sourcedir=" + dir + "\r\nwaitingtime=1000\r\n" + (debug ? "debug=1\r\n" : ""));
    Recorder recorder(rig);
    EXPECT_EQ(rig.Run(), 3);
    EXPECT_TRUE(recorder.searches.empty()) << testing::PrintToString(recorder.searches);
    EXPECT_EQ(rig.Pid(), patimp_test::kPidBefore);
    const std::string message =
        "Fehler 3, Pfad l\xE4"
        "nger als 255 Zeichen: /" +
        std::string(38, 'x') + "\x85" + std::string(23, 'x') + "/gdt/VIREDUZE.000";
    // No "/" near the end of the first row: the console wraps where the row is full.
    EXPECT_NE(rig.fake.terminal.output.find(message.substr(0, 80) + "\n" + message.substr(80)),
              std::string::npos)
        << rig.fake.terminal.output;
  }
}

}  // namespace

// More than one request waiting: the lowest number is imported, and the waiting display's
// notice row, the debug trace and the log line name the others.
TEST(PatimpGdtWaitTest, OtherRequestsAreNamed) {
  struct Row {
    const char* name;
    std::vector<const char*> others;  // besides VIREDUZE.000
    const char* notice;               // empty: none
  };
  const Row rows[] = {
      {"one other", {"VIREDUZE.001"}, "Weitere Anforderung wartet: VIREDUZE.001"},
      {"two others",
       {"VIREDUZE.010", "VIREDUZE.002"},
       "Weitere Anforderungen warten: VIREDUZE.002, VIREDUZE.010"},
      // Only the numbered names are requests.
      {"none numbered", {"VIREDUZE.log", "VIREDUZE.0001", "VIREDUZE.00a"}, ""},
  };
  for (const Row& row : rows) {
    for (bool debug : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (debug ? ", debug" : ""));
      PatimpRig rig(std::string("foundwaitingtime=1000\r\nlogfile=/work/log/patimp.log\r\n") +
                    (debug ? "debug=1\r\n" : ""));
      rig.fake.fs.AddDirectory("/work/log");
      rig.fake.fs.AddFile("/work/VIREDUZE.000", PatientNumbered("0"));
      for (const char* other : row.others) {
        rig.fake.fs.AddFile(std::string("/work/") + other, PatientNumbered("9"));
      }
      rig.fake.terminal.input_ends = false;
      std::vector<std::string> shown;
      rig.fake.terminal.on_wait = [&](uint32_t now) {
        if (now == 1500) shown = ScreenRows(rig);
        if (debug && now % 10000 == 0) rig.fake.terminal.QueueKey('x');
      };
      EXPECT_EQ(rig.Run(), 0);
      EXPECT_EQ(rig.Pid(), PidFor("0"));
      EXPECT_FALSE(rig.fake.fs.Exists("/work/VIREDUZE.000"));
      for (const char* other : row.others) {
        EXPECT_TRUE(rig.fake.fs.Exists(std::string("/work/") + other));
      }
      const std::string log = rig.fake.fs.Content("/work/log/patimp.log");
      const std::string notice = row.notice;
      if (notice.empty()) {
        EXPECT_NE(log.find("\t0\t\r\n"), std::string::npos) << log;
        EXPECT_EQ(rig.fake.terminal.output.find("Weitere"), std::string::npos);
        continue;
      }
      EXPECT_NE(log.find("\t0\t" + notice + "\r\n"), std::string::npos) << log;
      if (debug) {
        EXPECT_NE(rig.fake.terminal.output.find("\n" + notice + "\n"), std::string::npos)
            << rig.fake.terminal.output;
      } else {
        // Shown during the pause before the lowest one is opened, below the two texts.
        EXPECT_TRUE(HasRowWith(shown, notice.c_str())) << testing::PrintToString(shown);
        EXPECT_TRUE(HasRowWith(shown, "Warte auf GDT-Datei.")) << testing::PrintToString(shown);
      }
    }
  }
}
