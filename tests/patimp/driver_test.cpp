// The driver over the fake platform: command line and help, target choice, the window of a
// normal run, the confirmation dialogue, debug stops and the three kinds of AbortImport.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "patimp_test_support.h"
#include "tests/expected_texts.h"

namespace {

using patimp_test::ConfirmationLines;
using patimp_test::GoodFields;
using patimp_test::kPidAbort;
using patimp_test::kPidBefore;
using patimp_test::kPidHead;
using patimp_test::PatimpRig;
using patimp_test::Record;
using patimp_test::With;

const std::string kPatient =
    kPidHead + "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n";

TEST(PatimpDriverTest, HelpText) {
  const std::vector<std::string> help = expected_texts::CaseFileLines("patimp/common/help.txt");
  ASSERT_EQ(help.size(), 22u);
  const std::vector<std::vector<std::string>> arg_lists = {
      {}, {"a.ini", "b.pid", "c"}, {"x.pid", "x.pid", "x.pid"}};
  for (const auto& args : arg_lists) {
    SCOPED_TRACE(args.size());
    // The configuration is not read: its errorwaitingtime=0 cannot hide the banner.
    PatimpRig rig("errorwaitingtime=0\r\n");
    EXPECT_EQ(rig.Run(args), 96);
    EXPECT_EQ(rig.Lines(), help);
    EXPECT_TRUE(rig.fake.terminal.shown);
    EXPECT_FALSE(rig.fake.terminal.closed);
    EXPECT_EQ(rig.fake.terminal.origin_x, 0);  // written at the default position
    EXPECT_EQ(rig.Pid(), kPidBefore);
  }
}

TEST(PatimpDriverTest, TargetFileChoice) {
  struct Row {
    std::vector<std::string> args;
    int code;
    const char* written;  // the file that gets the patient data, or nullptr
  };
  const Row rows[] = {
      {{"a.ini", "b.txt"}, 91, nullptr},      {{"b.txt", "x.pid"}, 0, "/work/x.pid"},
      {{"x.PID"}, 0, "/work/x.PID"},          {{"x.Pid"}, 91, nullptr},
      {{"x.pid.bak"}, 91, nullptr},           {{"a.pid", "b.pid"}, 0, "/work/b.pid"},
      {{"b.pid", "a.ini"}, 0, "/work/b.pid"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[0] + " " + (row.args.size() > 1 ? row.args[1] : ""));
    std::string gdt = Record(GoodFields());
    PatimpRig rig("foundwaitingtime=0\r\n", &gdt);
    rig.fake.fs.AddFile("/work/a.ini", "foundwaitingtime=0\r\n");
    for (const char* name : {"/work/x.PID", "/work/x.Pid", "/work/a.pid", "/work/b.pid"}) {
      rig.fake.fs.AddFile(name, kPidBefore);
    }
    EXPECT_EQ(rig.Run(row.args), row.code);
    for (const char* name :
         {"/work/x.pid", "/work/x.PID", "/work/x.Pid", "/work/a.pid", "/work/b.pid"}) {
      SCOPED_TRACE(name);
      bool target = row.written != nullptr && std::string(name) == row.written;
      EXPECT_EQ(rig.fake.fs.Content(name), target ? kPatient : kPidBefore);
    }
    if (row.code == 91) {
      EXPECT_EQ(rig.Lines(),
                (std::vector<std::string>{
                    "patimp for Windows", "Version 0.3", "",
                    "Nur Dateinamen mit der Endung *.pid oder *.PID k\xF6nnen als Ausgabedatei",
                    "angegeben werden.", "Programm abgebrochen"}));
      EXPECT_TRUE(rig.fake.terminal.shown);
      EXPECT_FALSE(rig.fake.terminal.closed);
      EXPECT_TRUE(rig.fake.fs.Exists("/work/VIREDUZE.000"));
    }
  }
}

TEST(PatimpDriverTest, NoTargetIsShownEvenWithSilentFailures) {
  PatimpRig rig("errorwaitingtime=0\r\n");
  EXPECT_EQ(rig.Run({"b.txt"}), 91);
  EXPECT_EQ(rig.Lines(),
            (std::vector<std::string>{
                "Nur Dateinamen mit der Endung *.pid oder *.PID k\xF6nnen als Ausgabedatei",
                "angegeben werden.", "Programm abgebrochen"}));
  EXPECT_TRUE(rig.fake.terminal.shown);
}

TEST(PatimpDriverTest, Confirmation) {
  struct Row {
    const char* keys;  // the first key is taken by the pause before opening
    std::string pid;
  };
  const Row rows[] = {
      {"xq\r\x1bt", kPatient},
      {"xT", kPatient},
      {"xy", kPatient},
      {"xY", kPatient},
      {"xj", kPatient},
      {"xJ", kPatient},
      {"x\x1b"
       "f",
       kPidAbort},
      {"xF", kPidAbort},
      {"xn", kPidAbort},
      {"xN", kPidAbort},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.keys);
    std::string gdt = Record(With(GoodFields(), "3101", "M\x81ller"));
    PatimpRig rig("foundwaitingtime=0\r\naskforconfirmation=1\r\n", &gdt);
    rig.fake.terminal.QueueKeys(row.keys);
    EXPECT_EQ(rig.Run(), 0);
    std::string pid = row.pid;
    if (pid == kPatient) pid.replace(pid.find("Muster"), 6, "M\xFCller");
    EXPECT_EQ(rig.Pid(), pid);
    EXPECT_FALSE(rig.fake.fs.Exists("/work/VIREDUZE.000"));  // gone, whatever the answer
    EXPECT_TRUE(rig.fake.terminal.closed);
    EXPECT_EQ(rig.fake.terminal.clear_screens, 1);
    char answer = row.keys[std::string(row.keys).size() - 1];
    std::vector<std::string> dialogue = ConfirmationLines();
    dialogue.back() += answer;
    dialogue.push_back(" ");
    EXPECT_EQ(rig.Lines(), dialogue);
  }
}

// Keys that are no answer are ignored; when no answer can come the run ends with 255 and the
// abort content stays.
TEST(PatimpDriverTest, ConfirmationWithoutAnswer) {
  std::string gdt = Record(GoodFields());
  PatimpRig rig("foundwaitingtime=0\r\naskforconfirmation=1\r\n", &gdt);
  rig.fake.terminal.QueueKeys(
      "xq\r\x1b"
      "a1 ");
  EXPECT_EQ(rig.Run(), 255);
  EXPECT_EQ(rig.Pid(), kPidAbort);
  EXPECT_TRUE(rig.fake.fs.Exists("/work/VIREDUZE.000"));  // no outcome: the request stays
  EXPECT_FALSE(rig.fake.terminal.closed);
}

// The GDT file, the practice system's request, is deleted only when the outcome it asked for
// is on the disk; a refused delete takes the patient back, as the request stays.
TEST(PatimpDriverTest, RequestConsumedOnlyOnceItsOutcomeIsDurable) {
  struct Row {
    const char* name;
    const char* keys;  // the first is taken by the pause before opening, then the answer
    int delete_error;
    std::string pid_at_delete;  // what a power cut at the delete would leave in the .pid
    std::string pid;            // the .pid afterwards
  };
  const Row rows[] = {
      {"yes", "xj", 0, kPatient, kPatient},
      {"no", "xn", 0, kPidAbort, kPidAbort},
      {"yes, delete refused", "xj", 5, kPatient, kPidAbort},
      {"no, delete refused", "xn", 5, kPidAbort, kPidAbort},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string gdt = Record(GoodFields());
    PatimpRig rig("foundwaitingtime=0\r\naskforconfirmation=1\r\nerrorwaitingtime=1\r\n", &gdt);
    rig.fake.terminal.QueueKeys(row.keys);
    if (row.delete_error != 0) rig.fake.fs.FailPath(FakeOp::kDelete, "/work/VIREDUZE.000", 5);
    int deletes = 0;
    std::string durable_pid;
    rig.fake.fs.on_call = [&](FakeOp op, std::string_view path) {
      if (op == FakeOp::kDelete && rig.fake.fs.FullPath(path) == "/work/VIREDUZE.000") {
        ++deletes;
        durable_pid = rig.fake.fs.FilesAfterPowerCut()["/work/x.pid"];
      }
    };
    EXPECT_EQ(rig.Run(), row.delete_error);
    // A refused delete is tried again, for about 2 s, before the refusal stands.
    EXPECT_EQ(deletes, row.delete_error != 0 ? 11 : 1);
    EXPECT_EQ(durable_pid, row.pid_at_delete);
    EXPECT_EQ(rig.Pid(), row.pid);
    EXPECT_EQ(rig.fake.fs.Exists("/work/VIREDUZE.000"), row.delete_error != 0);
    if (row.delete_error != 0) {
      EXPECT_TRUE(rig.Shows(
          patimp_test::AbortScreen({"Fehler 5 beim L\xF6schen der Datei VIREDUZE.000."}, "0")))
          << rig.fake.terminal.output;
    }
  }
}

// A scanner or backup that holds the file for a moment: the delete is refused twice, then
// goes through, and the import ends as if it had never been refused.
TEST(PatimpDriverTest, DeleteRefusedForAMomentIsTriedAgain) {
  struct Row {
    const char* name;
    int error;    // of the first two deletes
    int deletes;  // how many are tried
    int exit_code;
  } rows[] = {
      {"refused twice", 5, 3, 0},
      {"missing: no second try", 2, 1, 2},
      {"disk error: no second try", 100, 1, 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string gdt = Record(GoodFields());
    PatimpRig rig("foundwaitingtime=0\r\nerrorwaitingtime=0\r\n", &gdt);
    rig.fake.fs.FailCall(FakeOp::kDelete, 1, row.error);
    rig.fake.fs.FailCall(FakeOp::kDelete, 2, row.error);
    EXPECT_EQ(rig.Run(), row.exit_code);
    EXPECT_EQ(rig.fake.fs.calls(FakeOp::kDelete), row.deletes);
    EXPECT_EQ(rig.Pid(), row.exit_code == 0 ? kPatient : kPidAbort);
    EXPECT_EQ(rig.fake.fs.Exists("/work/VIREDUZE.000"), row.exit_code != 0);
    // 200 ms between two tries.
    EXPECT_EQ(rig.fake.clock.sleeps,
              std::vector<uint32_t>(static_cast<size_t>(row.deletes - 1), 200u));
  }
}

TEST(PatimpDriverTest, WithoutConfirmationThePatientIsAlwaysWritten) {
  std::string gdt = Record(GoodFields());
  PatimpRig rig("foundwaitingtime=0\r\n", &gdt);
  rig.fake.terminal.QueueKeys("nn");
  EXPECT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.Pid(), kPatient);
  EXPECT_EQ(rig.fake.terminal.output, " ");
}

TEST(PatimpDriverTest, DebugStopsForKeys) {
  std::string gdt = Record(GoodFields());
  PatimpRig rig("debug=1\r\nfoundwaitingtime=0\r\n", &gdt);
  rig.fake.terminal.input_ends = false;
  int keys_given = 0;
  uint32_t next_key = 0;
  rig.fake.terminal.on_wait = [&](uint32_t now) {
    if (now >= next_key) {
      rig.fake.terminal.QueueKey('k');
      ++keys_given;
      next_key = now + 100;
    }
  };
  EXPECT_EQ(rig.Run({"x.pid"}), 0);
  EXPECT_EQ(rig.Pid(), kPatient);
  std::vector<std::string> lines = rig.Lines();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(
      std::vector<std::string>(lines.begin(), lines.begin() + 8),
      (std::vector<std::string>{"patimp for Windows", "Version 0.3", "", "Debug-Ausgabe aktiviert.",
                                "", "Aufruf-Parameter 1: x.pid", "Aufruf-Parameter 2: ", ""}));
  // The GDT file is deleted once the patient is written, so its line comes after the final
  // write, on a line of its own after the key prompt.
  EXPECT_EQ(
      std::vector<std::string>(lines.end() - 5, lines.end()),
      (std::vector<std::string>{"Eine beliebige Taste dr\xFC"
                                "cken... ",
                                "Die importierte GDT-Datei VIREDUZE.000 wird gel\xF6scht.", "", "",
                                "Bitte dr\xFC"
                                "cken Sie eine Taste, um fortzufahren..."}));
  // After the wait, after the record, before the final write, at the very end.
  EXPECT_GE(keys_given, 4);
  EXPECT_TRUE(rig.fake.terminal.closed);
  EXPECT_EQ(rig.fake.terminal.pixel_width, 0);  // debug keeps the window's size
}

TEST(PatimpDriverTest, DebugShowsBothArguments) {
  std::string gdt = Record(GoodFields());
  PatimpRig rig("debug=1\r\nfoundwaitingtime=0\r\n", &gdt);
  EXPECT_EQ(rig.Run({"patimp.ini", "x.pid"}), 255);  // no keys: the first stop ends the run
  EXPECT_TRUE(rig.Shows({"Aufruf-Parameter 1: patimp.ini", "Aufruf-Parameter 2: x.pid"}));
}

// AbortImport after ESC, for the three kinds of errorwaitingtime. ESC is read at once, so
// the abort begins at the run's start on the fake clock.
TEST(PatimpDriverTest, AbortImportWaits) {
  const std::vector<std::string> text = {
      "",
      "GDT-Import abgebrochen. Frabina for Windows wird dar\xFC"
      "ber",
      "informiert, da\xDF keine g\xFCltige Patienten-ID vorliegt.", ""};
  struct Row {
    const char* name;
    const char* errorwaitingtime;
    int key_after_ms;  // a key comes this long after the start (-1: never)
    int code;
    uint32_t min_ms, max_ms;  // how long the run took
    const char* last_line;    // nullptr: nothing shown
  };
  const Row rows[] = {
      {"silent", "0", -1, 98, 0, 5, nullptr},
      {"2500 ms", "2500", -1, 98, 2500, 2520,
       "Dieses Fenster schlie\xDFt sich nach 2 Sekunden oder auf Tastendruck."},
      {"60 s, key after 1 s", "60000", 1000, 98, 1000, 1040,
       "Dieses Fenster schlie\xDFt sich nach 60 Sekunden oder auf Tastendruck."},
      {"1500 ms shows 1, in the singular", "1500", -1, 98, 1500, 1520,
       "Dieses Fenster schlie\xDFt sich nach 1 Sekunde oder auf Tastendruck."},
      {"1000 ms", "1000", -1, 98, 1000, 1020,
       "Dieses Fenster schlie\xDFt sich nach 1 Sekunde oder auf Tastendruck."},
      {"2000 ms", "2000", -1, 98, 2000, 2020,
       "Dieses Fenster schlie\xDFt sich nach 2 Sekunden oder auf Tastendruck."},
      {"until a key", "-1", 100000, 98, 100000, 100040,
       "Bitte dr\xFC"
       "cken Sie eine Taste..."},
      {"until a key that never comes", "-1", -1, 255, 0, 40,
       "Bitte dr\xFC"
       "cken Sie eine Taste..."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PatimpRig rig(std::string("displaywaitingmessage=0\r\nerrorwaitingtime=") +
                  row.errorwaitingtime + "\r\n");
    rig.fake.terminal.QueueKey(27);
    rig.fake.terminal.input_ends = row.key_after_ms < 0;
    const uint32_t before = rig.fake.clock.now_ms;
    bool key_sent = false;
    rig.fake.terminal.on_wait = [&](uint32_t now) {
      if (!key_sent && row.key_after_ms >= 0 &&
          now - before >= static_cast<uint32_t>(row.key_after_ms)) {
        rig.fake.terminal.QueueKey('k');
        key_sent = true;
      }
    };
    EXPECT_EQ(rig.Run(), row.code);
    EXPECT_EQ(rig.Pid(), kPidAbort);
    if (row.last_line == nullptr) {
      EXPECT_EQ(rig.fake.terminal.output, "");
      EXPECT_FALSE(rig.fake.terminal.shown);
    } else {
      std::vector<std::string> expected = text;
      expected.push_back(row.last_line);
      EXPECT_EQ(rig.Lines(), expected);
      EXPECT_TRUE(rig.fake.terminal.shown);
    }
    EXPECT_GE(rig.fake.clock.now_ms - before, row.min_ms);
    EXPECT_LE(rig.fake.clock.now_ms - before, row.max_ms);
    EXPECT_EQ(rig.fake.terminal.closed, row.code != 255);
  }
}

// A key typed ahead at the terminal before the abort text comes is discarded, not taken as
// the key that closes the window.
TEST(PatimpDriverTest, AbortImportDiscardsWaitingKeys) {
  std::string gdt = Record(With(GoodFields(), "8316", "X"));
  PatimpRig rig("foundwaitingtime=0\r\nerrorwaitingtime=3000\r\n", &gdt);
  rig.fake.terminal.interactive_input = true;
  // The pause takes the first key; the others wait through the record checks.
  rig.fake.terminal.QueueKeys("abc");
  const uint32_t before = rig.fake.clock.now_ms;
  EXPECT_EQ(rig.Run(), 95);
  EXPECT_GE(rig.fake.clock.now_ms - before, 3000u);
}

TEST(PatimpDriverTest, DebugWithEveryFieldLineTraced) {
  // A line longer than the console's 80 columns still reaches it whole.
  std::string gdt = Record(With(GoodFields(), "3107", std::string(100, 'a').c_str()));
  PatimpRig rig("debug=1\r\nfoundwaitingtime=0\r\n", &gdt);
  rig.fake.terminal.QueueKeys("1234");
  rig.Run();
  std::string expected = "<109 3107 " + std::string(100, 'a') + ">";
  EXPECT_NE(rig.fake.terminal.output.find(expected.substr(0, 80) + "\n" + expected.substr(80)),
            std::string::npos);
}

}  // namespace

namespace {

// What happens to the request while its outcome is written: the practice system writes the
// next patient's request under the same name, or withdraws it.
struct RequestChange {
  const char* name;
  std::function<void(FakeFileSystem&)> change;
  bool survives;         // the file under the name afterwards is the one the change left
  bool kept_in_the_log;  // the log line says that a new request was kept
};

const std::string kNextRequest = Record(With(GoodFields(), "3000", "4712"));

std::vector<RequestChange> RequestChanges() {
  const std::string gdt = "/work/VIREDUZE.000";
  return {
      {"unchanged", [](FakeFileSystem&) {}, false, false},
      {"removed and written anew",
       [gdt](FakeFileSystem& fs) {
         fs.Delete(gdt);
         fs.AddFile(gdt, kNextRequest);
       },
       true, true},
      {"renamed over it",
       [gdt](FakeFileSystem& fs) {
         fs.AddFile("/work/next.tmp", kNextRequest);
         fs.RenameReplacing("/work/next.tmp", gdt);
       },
       true, true},
      // cat B > VIREDUZE.000: the same file, another content of the same size.
      {"rewritten in place", [gdt](FakeFileSystem& fs) { fs.AddFile(gdt, kNextRequest); }, true,
       true},
      {"appended to",
       [gdt](FakeFileSystem& fs) { fs.AddFile(gdt, fs.Content(gdt) + kNextRequest); }, true, true},
      // Only its time moved (written again with the same bytes).
      {"time alone changed", [gdt](FakeFileSystem& fs) { fs.SetModifiedSecondsAgo(gdt, -1); }, true,
       true},
      {"withdrawn", [gdt](FakeFileSystem& fs) { fs.Delete(gdt); }, false, false},
  };
}

}  // namespace

// Only the request that was read is deleted: one written meanwhile under its name stays as a
// new request (the log says so), one withdrawn meanwhile is no failure; the outcome stands.
TEST(PatimpDriverTest, OnlyTheRequestThatWasReadIsDeleted) {
  const char* const kWindows[] = {"during the confirmation", "during a slow .pid flush"};
  for (const char* window : kWindows) {
    for (const RequestChange& row : RequestChanges()) {
      SCOPED_TRACE(std::string(window) + ": " + row.name);
      const bool confirmation = window == kWindows[0];
      std::string gdt = Record(GoodFields());
      PatimpRig rig(std::string("foundwaitingtime=0\r\nlogfile=/work/log/patimp.log\r\n") +
                        (confirmation ? "askforconfirmation=1\r\n" : "") + "debug=1\r\n",
                    &gdt);
      rig.fake.fs.AddDirectory("/work/log");
      std::string left;  // what the change left under the name
      bool changed = false;
      auto change = [&] {
        if (changed) return;
        changed = true;
        row.change(rig.fake.fs);
        if (rig.fake.fs.Exists("/work/VIREDUZE.000"))
          left = rig.fake.fs.Content("/work/VIREDUZE.000");
      };
      // Every key stop gets its key long after the pauses; the confirmation's question waits
      // for its answer while the change comes.
      rig.fake.terminal.input_ends = false;
      const uint32_t start = rig.fake.clock.now_ms;
      rig.fake.terminal.on_wait = [&](uint32_t now) {
        if ((now - start) % 10000 != 0) return;
        if (confirmation && rig.Shows({ConfirmationLines().back()})) change();
        rig.fake.terminal.QueueKey('j');
      };
      int pid_syncs = 0;
      rig.fake.fs.on_call = [&](FakeOp op, std::string_view path) {
        // The second sync of the sibling is the patient's content.
        if (!confirmation && op == FakeOp::kSync && path == patimp_test::kPidSibling &&
            ++pid_syncs == 2) {
          change();
        }
      };
      EXPECT_EQ(rig.Run(), 0) << rig.fake.terminal.output;
      EXPECT_TRUE(changed);
      EXPECT_EQ(rig.Pid(), kPatient);
      EXPECT_EQ(rig.fake.fs.Exists("/work/VIREDUZE.000"), row.survives);
      if (row.survives) {
        EXPECT_EQ(rig.fake.fs.Content("/work/VIREDUZE.000"), left);
      }
      const std::string log = rig.fake.fs.Content("/work/log/patimp.log");
      EXPECT_EQ(log.find("\t0\tNeue Anforderung behalten: GDT-Datei nach dem Lesen ersetzt oder "
                         "ge\xE4ndert\r\n") != std::string::npos,
                row.kept_in_the_log)
          << log;
      EXPECT_EQ(
          rig.Shows({"Die GDT-Datei VIREDUZE.000 wurde nach dem Lesen ersetzt oder ge\xE4ndert;",
                     "sie bleibt als neue Anforderung liegen."}),
          row.kept_in_the_log);
      EXPECT_EQ(rig.Shows({"Die GDT-Datei VIREDUZE.000 ist nicht mehr vorhanden; es gibt nichts zu "
                           "l\xF6schen."}),
                std::string(row.name) == "withdrawn");
      EXPECT_EQ(rig.fake.fs.open_files(), 0);
    }
  }
}
