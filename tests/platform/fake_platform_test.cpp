/*
 * Tests the platform fakes themselves: the file system's failure injection, call counting, hooks
 * and power-cut model, the terminal's output record and key waits against a simulated clock, and
 * the environment's profile lookups. A test usually sets up state through calls that are not
 * counted, such as AddFile, arms a failure or a hook, runs platform calls, and then compares the
 * results with what the fake reports. Each test builds its own fakes, so counters, armed failures
 * and time start afresh. The terminal is also run through a shared contract suite by way of a
 * small backend adapter.
 */
#include "platform/fake/fake_platform.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/terminal_clock_contract.h"

namespace {

// A fixed sequence of ten platform calls; each result is recorded.
std::vector<int> RunScript(FakeFileSystem& fs) {
  // The numbers beside the calls are the ordinals that FailCall(k, ...) counts. Inserting or
  // reordering a call shifts them, and the k conditions in EveryCallCanBeFailed must follow.
  std::vector<int> results;
  std::unique_ptr<File> out;
  results.push_back(fs.Create("/work/a", &out));  // 1
  // A failed open leaves the pointer empty and its dependent calls are skipped. With call 1
  // failing, the list has 8 results: 77 for Create, then calls 4 to 10.
  if (out) {
    results.push_back(out->Write("xy", 2));  // 2
    results.push_back(out->Close());         // 3
  }
  std::unique_ptr<File> in;
  results.push_back(fs.OpenForReading("/work/pre", &in));  // 4
  if (in) {
    char buffer[8];
    size_t got = 0;
    results.push_back(in->Read(buffer, sizeof buffer, &got));  // 5
    results.push_back(in->Close());                            // 6
  }
  results.push_back(fs.MakeDirectory("/work/d"));  // 7
  DirEntry entry;
  // Runs before the rename and the delete, so the pattern has files to match whichever earlier
  // call was made to fail.
  results.push_back(fs.FindFirst("/work/p*", &entry));                 // 8
  results.push_back(fs.RenameNoReplace("/work/pre2", "/work/moved"));  // 9
  results.push_back(fs.Delete("/work/pre3"));                          // 10
  return results;
}

void AddScriptFiles(FakeFileSystem& fs) {
  // Reading, renaming and deleting each get a file of their own, so that one failed step cannot
  // make another fail too.
  fs.AddFile("/work/pre", "content");
  fs.AddFile("/work/pre2", "2");
  fs.AddFile("/work/pre3", "3");
}

TEST(FakeFileSystemTest, EveryCallCanBeFailed) {
  {
    FakeFileSystem fs;
    AddScriptFiles(fs);
    // Comparing with ten zeros checks the length as well, so a skipped call would show up here.
    EXPECT_EQ(RunScript(fs), std::vector<int>(10, 0));
    // Exactly ten: the three AddFile calls of the setup are not counted.
    EXPECT_EQ(fs.calls(), 10);
    EXPECT_EQ(fs.calls(FakeOp::kClose), 2);
  }
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    FakeFileSystem fs;
    AddScriptFiles(fs);
    fs.FailCall(k, 77);
    std::vector<int> results = RunScript(fs);
    // Without this, a list that stopped before entry k would pass the loop below without the 77
    // ever being seen.
    ASSERT_GE(results.size(), static_cast<size_t>(k));
    for (size_t i = 0; i < results.size(); ++i) {
      // Position i + 1 equals the call number up to the failing call. Skipped calls shift only the
      // entries after it, and those must all be 0 anyway.
      EXPECT_EQ(results[i], i + 1 == static_cast<size_t>(k) ? 77 : 0) << "call " << i + 1;
    }
    // The failed call had no effect.
    EXPECT_EQ(fs.Exists("/work/a"), k != 1);
    if (k == 2) {
      EXPECT_EQ(fs.Content("/work/a"), "");
    }
    if (k == 3) {
      EXPECT_EQ(fs.Content("/work/a"), "xy");  // a failed close keeps what was written
    }
    EXPECT_EQ(fs.Exists("/work/d"), k != 7);
    // Call 9 renames pre2 to moved, so exactly one of the two names exists: pre2 if the rename
    // failed, moved otherwise.
    EXPECT_EQ(fs.Exists("/work/pre2"), k == 9);
    EXPECT_EQ(fs.Exists("/work/moved"), k != 9);
    EXPECT_EQ(fs.Exists("/work/pre3"), k == 10);
    // Covers k = 3 and k = 6 too, where Close itself returned 77: RunScript's File objects are
    // destroyed by now and must not count as open.
    EXPECT_EQ(fs.open_files(), 0);
  }
}

TEST(FakeFileSystemTest, FailByKindAndByPath) {
  FakeFileSystem fs;
  fs.AddFile("x", "1");
  fs.AddFile("y", "2");
  // Kind, ordinal within that kind, error: only the second open fails, with 4, and the third
  // succeeds again.
  fs.FailCall(FakeOp::kOpen, 2, 4);
  // A failure armed by path has no ordinal: it hits every delete of that path made below, not just
  // the first.
  fs.FailPath(FakeOp::kDelete, "/work/y", 5);
  std::unique_ptr<File> file;
  EXPECT_EQ(fs.OpenForReading("x", &file), 0);
  EXPECT_EQ(fs.OpenForReading("x", &file), 4);
  EXPECT_EQ(fs.OpenForReading("x", &file), 0);
  file.reset();
  EXPECT_EQ(fs.Delete("y"), 5);  // relative names count as their full path
  EXPECT_EQ(fs.Delete("/work/y"), 5);
  EXPECT_TRUE(fs.Exists("y"));
  EXPECT_EQ(fs.Delete("x"), 0);
  // Failed calls count as well: one of these three opens and two of the three deletes returned an
  // error.
  EXPECT_EQ(fs.calls(FakeOp::kOpen), 3);
  EXPECT_EQ(fs.calls(FakeOp::kDelete), 3);
}

TEST(FakeFileSystemTest, OnCallRunsBeforeTheCall) {
  FakeFileSystem fs;
  std::vector<std::string> seen;
  fs.on_call = [&](FakeOp op, std::string_view path) {
    seen.emplace_back(path);
    // The search succeeds only because the hook adds the file, and with it the directory /in,
    // before the lookup is done.
    if (op == FakeOp::kFind) fs.AddFile("/in/VIREDUZE.000", "late");
  };
  DirEntry entry;
  EXPECT_EQ(fs.FindFirst("/in/VIREDUZE.*", &entry), 0);
  EXPECT_EQ(entry.name, "VIREDUZE.000");
  EXPECT_EQ(entry.size, 4);
  // One entry only: the AddFile made inside the hook does not trigger the hook again.
  EXPECT_EQ(seen, std::vector<std::string>{"/in/VIREDUZE.*"});
}

TEST(FakeFileSystemTest, OpenFilesShareTheEntry) {
  FakeFileSystem fs;
  std::unique_ptr<File> out, in;
  ASSERT_EQ(fs.Create("/work/VIREDUZE.000", &out), 0);
  // The relative name resolves against the current directory /work, so both handles lead to one
  // entry.
  ASSERT_EQ(fs.OpenForReading("VIREDUZE.000", &in), 0);
  EXPECT_EQ(fs.open_files(), 2);
  ASSERT_EQ(out->Write("abc", 3), 0);
  EXPECT_EQ(fs.Content("VIREDUZE.000"), "abc");  // visible at once
  char buffer[8];
  size_t got = 0;
  ASSERT_EQ(in->Read(buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(std::string(buffer, got), "abc");
  ASSERT_EQ(out->Write("de", 2), 0);
  // The reader keeps its own position: after 3 bytes it gets only "de", although the file now
  // holds "abcde".
  ASSERT_EQ(in->Read(buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(std::string(buffer, got), "de");
  out.reset();  // destroyed without Close: no longer open
  EXPECT_EQ(fs.open_files(), 1);
  EXPECT_EQ(in->Close(), 0);
  EXPECT_EQ(fs.open_files(), 0);
}

TEST(FakeFileSystemTest, SetupAndInspection) {
  FakeFileSystem fs;
  EXPECT_EQ(fs.CurrentDirectory(), "/work");
  fs.AddFile("/a/b/c.txt", "x");
  EXPECT_TRUE(fs.IsDirectory("/a/b"));
  EXPECT_FALSE(fs.IsDirectory("/a/b/c.txt"));
  fs.SetCurrentDirectory("/a");
  EXPECT_EQ(fs.CurrentDirectory(), "/a");
  EXPECT_TRUE(fs.Exists("b/c.txt"));
  // Resolved as text: b/.. cancels out, and /a/x need not exist.
  EXPECT_EQ(fs.FullPath("b/../x"), "/a/x");
  EXPECT_EQ(fs.List(), (std::vector<std::string>{"/", "/a", "/a/b", "/a/b/c.txt", "/work"}));
  // A directory moves with everything in it.
  EXPECT_EQ(fs.RenameNoReplace("/a/b", "/a/z"), 0);
  EXPECT_EQ(fs.Content("/a/z/c.txt"), "x");
  EXPECT_FALSE(fs.Exists("/a/b/c.txt"));
}

// Power cuts: what reaches the disk is what was synced.

using Files = std::map<std::string, std::string>;

TEST(FakePowerCutTest, SetupSurvives) {
  FakeFileSystem fs;
  fs.AddFile("/work/in/a", "A");
  // AddFile counts as already on disk, and so does adding the same path again; neither needs a
  // sync.
  fs.AddFile("/work/in/a", "A2");
  EXPECT_EQ(fs.FilesAfterPowerCut(), (Files{{"/work/in/a", "A2"}}));
}

TEST(FakePowerCutTest, ContentNeedsTheFileSyncAndNameTheDirectorySync) {
  struct Row {
    const char* name;
    bool sync_file;
    bool sync_directory;
    Files left;
  } rows[] = {
      {"nothing synced", false, false, {}},
      {"only the file", true, false, {}},
      {"only the directory", false, true, {{"/work/new", ""}}},
      {"both", true, true, {{"/work/new", "data"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem fs;
    std::unique_ptr<File> file;
    ASSERT_EQ(fs.CreateNew("/work/new", &file), 0);
    ASSERT_EQ(file->Write("data", 4), 0);
    if (row.sync_file) {
      ASSERT_EQ(file->Sync(), 0);
    }
    if (row.sync_directory) {
      // Takes the path of an entry and syncs the directory that holds it, here /work.
      ASSERT_EQ(fs.SyncDirectoryOf("/work/new"), 0);
    }
    EXPECT_EQ(fs.FilesAfterPowerCut(), row.left);
    // Writes after the cut point change nothing of it.
    ASSERT_EQ(file->Write("more", 4), 0);
    ASSERT_EQ(file->Close(), 0);
    EXPECT_EQ(fs.FilesAfterPowerCut(), row.left);
    // FilesAfterPowerCut only tells what a cut would leave; the live file goes on and holds both
    // writes.
    EXPECT_EQ(fs.Content("/work/new"), "datamore");
  }
}

// The truncation by Create may be committed before any data written after it: from the
// Create to the next Sync a cut leaves the file empty, whatever was written meanwhile.
TEST(FakePowerCutTest, RewrittenFileIsEmptyUntilItsNextSync) {
  FakeFileSystem fs;
  fs.AddFile("/work/x.pid", "old");
  std::unique_ptr<File> file;
  ASSERT_EQ(fs.Create("/work/x.pid", &file), 0);
  EXPECT_EQ(fs.FilesAfterPowerCut(), (Files{{"/work/x.pid", ""}}));
  ASSERT_EQ(file->Write("abort", 5), 0);
  EXPECT_EQ(fs.FilesAfterPowerCut(), (Files{{"/work/x.pid", ""}}));
  ASSERT_EQ(file->Sync(), 0);
  ASSERT_EQ(file->Write(" and more", 9), 0);
  // The first Sync fixed the content at "abort"; the 9 bytes written after it would need another
  // one.
  EXPECT_EQ(fs.FilesAfterPowerCut(), (Files{{"/work/x.pid", "abort"}}));
  ASSERT_EQ(file->Close(), 0);
}

TEST(FakePowerCutTest, RenamesAndDeletesNeedTheDirectorySync) {
  FakeFileSystem fs;
  fs.AddFile("/work/out/~1.tmp", "record");
  fs.AddFile("/work/in/VIREDUZE.000", "patient");
  ASSERT_EQ(fs.RenameNoReplace("/work/out/~1.tmp", "/work/out/X.000"), 0);
  ASSERT_EQ(fs.Delete("/work/in/VIREDUZE.000"), 0);
  const Files before{{"/work/in/VIREDUZE.000", "patient"}, {"/work/out/~1.tmp", "record"}};
  EXPECT_EQ(fs.FilesAfterPowerCut(), before);
  // Another directory's sync does not help.
  ASSERT_EQ(fs.SyncDirectoryOf("/work/other"), 0);
  // The argument /work/other names an entry of /work, so that call synced /work and neither
  // /work/in nor /work/out.
  EXPECT_EQ(fs.FilesAfterPowerCut(), before);
  ASSERT_EQ(fs.SyncDirectoryOf("/work/out/X.000"), 0);
  // Old and new name lie in the same directory, so one sync commits both halves of the rename. The
  // delete in /work/in is still pending.
  EXPECT_EQ(fs.FilesAfterPowerCut(),
            (Files{{"/work/in/VIREDUZE.000", "patient"}, {"/work/out/X.000", "record"}}));
  ASSERT_EQ(fs.SyncDirectoryOf("/work/in/VIREDUZE.000"), 0);
  EXPECT_EQ(fs.FilesAfterPowerCut(), (Files{{"/work/out/X.000", "record"}}));
}

TEST(FakePowerCutTest, EntriesOfANewDirectoryNeedItsParentSynced) {
  FakeFileSystem fs;
  ASSERT_EQ(fs.MakeDirectory("/work/temp"), 0);
  std::unique_ptr<File> file;
  ASSERT_EQ(fs.CreateNew("/work/temp/t", &file), 0);
  ASSERT_EQ(file->Sync(), 0);
  ASSERT_EQ(file->Close(), 0);
  ASSERT_EQ(fs.SyncDirectoryOf("/work/temp/t"), 0);
  // The name t is committed in /work/temp, but temp itself is not yet committed in /work, so a cut
  // would lose the whole directory.
  EXPECT_EQ(fs.FilesAfterPowerCut(), Files{});
  // Syncs /work, the parent of temp. The earlier sync of temp still counts and need not be
  // repeated.
  ASSERT_EQ(fs.SyncDirectoryOf("/work/temp"), 0);
  EXPECT_EQ(fs.FilesAfterPowerCut(), (Files{{"/work/temp/t", ""}}));
}

TEST(FakePowerCutTest, PowerCutLeavesWhatWasDurable) {
  FakeFileSystem fs;
  fs.AddFile("/work/keep", "k");
  fs.AddFile("/work/emptied", "e");
  std::unique_ptr<File> file;
  ASSERT_EQ(fs.Create("/work/emptied", &file), 0);
  ASSERT_EQ(file->Write("lost", 4), 0);
  // Close is no Sync: the 4 bytes written are still not durable.
  ASSERT_EQ(file->Close(), 0);
  ASSERT_EQ(fs.MakeDirectory("/work/gone"), 0);
  // Unlike FilesAfterPowerCut, this replaces the live state with the durable one.
  fs.PowerCut();
  EXPECT_EQ(fs.Content("/work/keep"), "k");
  EXPECT_EQ(fs.Content("/work/emptied"), "");  // the truncation stays, the bytes are lost
  EXPECT_FALSE(fs.Exists("/work/gone"));
  EXPECT_TRUE(fs.IsDirectory("/work"));
  EXPECT_EQ(fs.FilesAfterPowerCut(), (Files{{"/work/emptied", ""}, {"/work/keep", "k"}}));
}

TEST(FakeFileSystemTest, SyncsCountAndCanBeFailed) {
  FakeFileSystem fs;
  std::unique_ptr<File> file;
  ASSERT_EQ(fs.Create("/work/a", &file), 0);
  fs.FailCall(FakeOp::kSync, 1, 101);
  // Matched against the path passed in, not the directory it stands for.
  fs.FailPath(FakeOp::kSyncDirectory, "/work/a", 101);
  ASSERT_EQ(file->Write("x", 1), 0);
  EXPECT_EQ(file->Sync(), 101);
  EXPECT_EQ(fs.FilesAfterPowerCut(), Files{});
  EXPECT_EQ(fs.SyncDirectoryOf("/work/a"), 101);
  EXPECT_EQ(file->Sync(), 0);
  // Not failed, since the path differs, yet it syncs the same /work and so commits the name of
  // /work/a.
  EXPECT_EQ(fs.SyncDirectoryOf("/work/b"), 0);
  EXPECT_EQ(fs.calls(FakeOp::kSync), 2);
  EXPECT_EQ(fs.calls(FakeOp::kSyncDirectory), 2);
  // Needs both successes: the second Sync for the content and the sync through /work/b for the
  // name.
  EXPECT_EQ(fs.FilesAfterPowerCut(), (Files{{"/work/a", "x"}}));
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(file->Sync(), 103);
}

TEST(FakeTerminalTest, RecordsOutput) {
  FakeClock clock;
  FakeTerminal terminal(clock);
  terminal.Write("Fehler 2");
  terminal.NewLine();
  terminal.Write("abc");
  terminal.Wrap();
  terminal.CarriageReturn();
  terminal.Write("last");
  // Wrap is recorded as "\n" just like NewLine, while CarriageReturn leaves a "\r" in the text.
  EXPECT_EQ(terminal.output, "Fehler 2\nabc\n\rlast");
  EXPECT_EQ(terminal.Lines(), (std::vector<std::string>{"Fehler 2", "abc", "\rlast"}));
  terminal.NewLine();
  // A line end at the very end of the output adds no empty last line.
  EXPECT_EQ(terminal.Lines(), (std::vector<std::string>{"Fehler 2", "abc", "\rlast"}));
  terminal.MoveCursor(3, 4);
  terminal.ClearScreen();
  terminal.SetOrigin(-2000, -2000);
  terminal.SetTitle("PATIMP");
  terminal.SetBreakCheck(false);
  EXPECT_EQ(terminal.moves, (std::vector<std::pair<int, int>>{{3, 4}}));
  EXPECT_EQ(terminal.clear_screens, 1);
  EXPECT_EQ(terminal.origin_x, -2000);
  EXPECT_EQ(terminal.title, "PATIMP");
  EXPECT_FALSE(terminal.break_check);
}

// A terminal that goes away during a wait ends it then; every later wait says so at once, after
// the keys that were there.
TEST(FakeTerminalTest, TerminalThatGoesAway) {
  FakeClock clock;
  FakeTerminal terminal(clock);
  // Otherwise the empty key queue would be reported as the end of input before any time passes.
  terminal.input_ends = false;
  terminal.on_wait = [&](uint32_t now) {
    if (now == 1005) terminal.input_gone = true;
  };
  EXPECT_EQ(terminal.WaitForKey(100), Terminal::kInputGone);
  // The clock starts at 1000 and the hook runs at each millisecond, so the wait ends after 5 of
  // its 100.
  EXPECT_EQ(clock.now_ms, 1005u);
  terminal.QueueKeys("j");
  EXPECT_EQ(terminal.WaitForKey(100), 'j');
  EXPECT_EQ(terminal.WaitForKey(100), Terminal::kInputGone);
  EXPECT_EQ(clock.now_ms, 1005u);
}

TEST(FakeTerminalTest, KeysAndWaiting) {
  FakeClock clock;
  FakeTerminal terminal(clock);
  std::vector<uint32_t> waited_at;
  terminal.QueueKeys("j\xFC");
  terminal.QueueKey(27);
  EXPECT_EQ(terminal.WaitForKey(20), 'j');
  // A byte above 0x7F comes back as 252, not as a negative number.
  EXPECT_EQ(terminal.WaitForKey(20), 0xFC);
  EXPECT_EQ(terminal.WaitForKey(20), 27);
  EXPECT_EQ(clock.now_ms, 1000u);  // keys that are there take no time
  // The wait that finds the end of input tells it at once; later waits last their time.
  EXPECT_EQ(terminal.WaitForKey(20), Terminal::kInputEnded);
  EXPECT_EQ(clock.now_ms, 1000u);
  EXPECT_EQ(terminal.WaitForKey(20), Terminal::kInputEnded);
  EXPECT_EQ(clock.now_ms, 1020u);
  terminal.input_ends = false;
  EXPECT_EQ(terminal.WaitForKey(0), Terminal::kNoKey);
  EXPECT_EQ(clock.now_ms, 1021u);  // at least 1 ms, so waiting loops move on
  // A key that comes during a wait ends it then, not at its timeout.
  terminal.on_wait = [&](uint32_t now) {
    waited_at.push_back(now);
    if (now == 1024) terminal.QueueKey('x');
  };
  EXPECT_EQ(terminal.WaitForKey(500), 'x');
  EXPECT_EQ(clock.now_ms, 1024u);
  // The hook runs after each tick, so the first time it sees is 1022, not the starting 1021.
  EXPECT_EQ(waited_at, (std::vector<uint32_t>{1022, 1023, 1024}));
  EXPECT_EQ(terminal.WaitForKey(5), Terminal::kNoKey);
  EXPECT_EQ(clock.now_ms, 1029u);
  // Counts calls to WaitForKey, not milliseconds, and includes those answered at once: three keys,
  // two ends of input and the waits of 0, 500 and 5.
  EXPECT_EQ(terminal.waits, 8);
}

// The fake's key waits and clock, held to the contract the POSIX terminal keeps.
class FakeTerminalBackend {
 public:
  static constexpr const char* kName = "Fake";
  std::string Run(const std::string& keys, bool input_ends, const TerminalClockBody& body) {
    // A new clock and terminal for each run, so no keys, output or time carry over. The body may
    // use both only until it returns.
    FakeClock clock;
    FakeTerminal terminal(clock);
    terminal.QueueKeys(keys);
    terminal.input_ends = input_ends;
    body(terminal, clock);
    return terminal.output;
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Contract, TerminalClockContractTest, FakeTerminalBackend,
                               TerminalClockBackendName);

TEST(FakeEnvironmentTest, Profiles) {
  FakePlatform fake;
  fake.fs.AddFile("/opt/praxis/ergexp.MSG", "[FrabwinMessages]\r\nname=Praxis\r\n");
  fake.env.system_profile["Intl"]["sDecimal"] = ",";
  fake.env.system_profile["Intl"]["sThousand"] = "'x";
  fake.env.system_profile["Intl"]["sEmpty"] = "";
  // Lookups go through the interface in fake.platform, while the settings above were made on the
  // fake behind it.
  Environment& env = fake.platform.env;
  EXPECT_EQ(env.ProgramPath("ergexp"), "/opt/praxis/ergexp");
  // Read from the file added to the fake file system; section and key match whatever their letter
  // case.
  EXPECT_EQ(env.ProfileString("/opt/praxis/ergexp.MSG", "frabwinmessages", "NAME", "d", 254),
            "Praxis");
  EXPECT_EQ(env.SystemProfileString("Intl", "sDecimal", ".", 2), ",");
  // A size of 2 leaves room for one character, so "'x" is cut to "'".
  EXPECT_EQ(env.SystemProfileString("intl", "STHOUSAND", ".", 2), "'");
  EXPECT_EQ(env.SystemProfileString("Intl", "sEmpty", ".", 2), "");
  EXPECT_EQ(env.SystemProfileString("Intl", "sList", ";", 2), ";");
  // A missing section gives the default, cut by the same limit: "ab" becomes "a".
  EXPECT_EQ(env.SystemProfileString("Other", "sDecimal", "ab", 2), "a");
}

}  // namespace
