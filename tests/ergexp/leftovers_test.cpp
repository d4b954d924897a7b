// What runs that died left behind, removed by the next run: which names count, how old they
// must be, where they are looked for, and that nothing else is touched.
#include "ergexp/leftovers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ergexp/ergexp.h"
#include "platform/fake/fake_platform.h"
#include "tests/ergexp/run_test_support.h"

namespace {

constexpr int64_t kDay = 24 * 3600;

struct Entry {
  const char* path;
  int64_t age;  // seconds since it was last written
  bool directory;
  bool removed;
};

// A run with destdir "out/" over `entries`, each then checked.
void ExpectRunOver(const std::vector<Entry>& entries, FakePlatform& fake) {
  fake.fs.AddFile("/work/ergexp.ini", "destdir=out/\r\n");
  fake.fs.AddFile("/work/x.frb", CrLf(kMinimalLines));
  fake.fs.AddDirectory("/work/out");
  for (const Entry& entry : entries) {
    if (entry.directory) {
      fake.fs.AddDirectory(entry.path);
    } else {
      fake.fs.AddFile(entry.path, "left behind");
    }
    fake.fs.SetModifiedSecondsAgo(entry.path, entry.age);
  }
  EXPECT_EQ(RunErgexp({kProgram, "x.frb"}, fake.platform), 0);
  EXPECT_EQ(fake.terminal.output, "");
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.path);
    EXPECT_EQ(fake.fs.Exists(entry.path), !entry.removed);
  }
  EXPECT_EQ(fake.fs.Content("/work/out/VUDIZUVO.000").substr(0, 13), "01380006310\r\n");
}

TEST(LeftoversTest, OldPendingAndTemporaryFilesGoAndNothingElse) {
  const std::vector<Entry> entries = {
      // Pending files in destdir: a counter of the counter alphabet, older than a day.
      {"/work/out/~00000000.tmp", kDay + 1, false, true},
      {"/work/out/~0000001!.tmp", 30 * kDay, false, true},
      {"/work/out/~ZZZZZZZZ.tmp", 2 * kDay, false, true},
      {"/work/out/~00000001.tmp", kDay, false, false},  // a day old exactly: may still live
      {"/work/out/~00000002.tmp", 60, false, false},
      {"/work/out/~0000000a.tmp", 2 * kDay, false, false},  // no counter has small letters
      {"/work/out/~0000000-.tmp", 2 * kDay, false, false},
      {"/work/out/~0000000.tmp", 2 * kDay, false, false},
      {"/work/out/~000000000.tmp", 2 * kDay, false, false},
      {"/work/out/~00000003.TMP", 2 * kDay, false, false},
      {"/work/out/~00000004.tmpx", 2 * kDay, false, false},
      {"/work/out/x~00000005.tmp", 2 * kDay, false, false},
      {"/work/out/00000006.tmp", 2 * kDay, false, false},  // temp/'s form, not destdir's
      {"/work/out/~00000007.tmp", 2 * kDay, true, false},  // a directory
      {"/work/out/VUDIZUVO.tmp", 2 * kDay, false, false},
      {"/work/~00000008.tmp", 2 * kDay, false, false},  // not in destdir
      // Temporary files in temp/.
      {"/work/temp/00000000.tmp", 2 * kDay, false, true},
      {"/work/temp/0000000Z.tmp", kDay + 1, false, true},
      {"/work/temp/00000001.tmp", kDay, false, false},
      {"/work/temp/~00000002.tmp", 2 * kDay, false, false},
      {"/work/temp/00000003.und", 2 * kDay, true, true},    // an empty old work directory
      {"/work/temp/00000004.und", 2 * kDay, false, false},  // a file
      {"/work/temp/00000005.tmp", 2 * kDay, true, false},
      {"/work/temp/0000000.tmp", 2 * kDay, false, false},
      {"/work/00000009.tmp", 2 * kDay, false, false},  // the start directory
  };
  FakePlatform fake;
  ExpectRunOver(entries, fake);
  // The run's own temporary file took the first free name, after the old one had gone.
  EXPECT_FALSE(fake.fs.Exists("/work/temp/00000002.tmp"));
}

// Empty work directories older than a day go, but the run's own; one that holds anything, one
// that changed within the day, a link (the fake has none: tests/platform) and other names stay.
TEST(LeftoversTest, OldEmptyWorkDirectoriesGo) {
  FakePlatform fake;
  fake.fs.AddDirectory("/work/temp/00000001.und/inner");
  fake.fs.SetModifiedSecondsAgo("/work/temp/00000001.und/inner", 2 * kDay);
  ExpectRunOver({{"/work/temp/00000002.und", kDay + 1, true, true},
                 {"/work/temp/0000001!.und", 400 * kDay, true, true},
                 {"/work/temp/00000003.und", kDay, true, false},  // a day exactly
                 {"/work/temp/00000004.und", 60, true, false},
                 {"/work/temp/00000001.und", 2 * kDay, true, false},  // not empty
                 {"/work/temp/0000000a.und", 2 * kDay, true, false},
                 {"/work/temp/00000005.UND", 2 * kDay, true, false},
                 {"/work/temp/x00000006.und", 2 * kDay, true, false},
                 {"/work/00000007.und", 2 * kDay, true, false}},  // the start directory
                fake);
  // The run's own came first and stays, fresh; the removed ones were made before it.
  EXPECT_TRUE(fake.fs.IsDirectory("/work/temp/00000000.und"));
  EXPECT_TRUE(fake.fs.IsDirectory("/work/temp/00000001.und/inner"));
}

// A directory's time moves with its entries: an old work directory into which a file was just
// put (by another run, say) has changed now, and is not empty anyway; once the file is gone
// the time has moved again, and a day later it goes.
TEST(LeftoversTest, AWorkDirectoryThatJustChangedStays) {
  FakePlatform fake;
  fake.fs.AddDirectory("/work/temp/00000001.und");
  fake.fs.SetModifiedSecondsAgo("/work/temp/00000001.und", 3 * kDay);
  fake.fs.AddFile("/work/temp/00000001.und/x", "");
  ASSERT_EQ(fake.fs.Delete("/work/temp/00000001.und/x"), 0);
  int64_t age = -1;
  ASSERT_EQ(fake.fs.DirectoryChangedSecondsAgo("/work/temp/00000001.und", &age), 0);
  EXPECT_EQ(age, 0);
  fake.fs.AddFile("/work/ergexp.ini", "");
  fake.fs.AddFile("/work/x.frb", CrLf(kMinimalLines));
  EXPECT_EQ(RunErgexp({kProgram, "x.frb"}, fake.platform), 0);
  EXPECT_TRUE(fake.fs.IsDirectory("/work/temp/00000001.und"));
  fake.fs.now_seconds += kDay + 1;
  EXPECT_EQ(RunErgexp({kProgram, "x.frb"}, fake.platform), 0);
  EXPECT_FALSE(fake.fs.Exists("/work/temp/00000001.und"));
  // The first run's own is a day old now and empty: gone too; the second run's stays.
  EXPECT_FALSE(fake.fs.Exists("/work/temp/00000000.und"));
  EXPECT_TRUE(fake.fs.IsDirectory("/work/temp/00000002.und"));
}

// Without its "temp" the run keeps its temporary files in the start directory, among files
// that are not its own: nothing is removed there.
TEST(LeftoversTest, NothingGoesWhenTheTempDirectoryIsTheStartDirectory) {
  FakePlatform fake;
  fake.fs.FailPath(FakeOp::kMakeDir, "/work/temp", 3);
  ExpectRunOver({{"/work/00000000.tmp", 2 * kDay, false, false},
                 {"/work/out/~00000000.tmp", 2 * kDay, false, true}},
                fake);
}

// A leftover that cannot be looked at or removed stays; the run goes on as ever.
TEST(LeftoversTest, FailuresAreSilent) {
  for (FakeOp op : {FakeOp::kDelete, FakeOp::kFind}) {
    SCOPED_TRACE(static_cast<int>(op));
    FakePlatform fake;
    fake.fs.FailPath(op, "/work/out/~00000000.tmp", 5);
    ExpectRunOver({{"/work/out/~00000000.tmp", 2 * kDay, false, false},
                   {"/work/out/~00000001.tmp", 2 * kDay, false, true}},
                  fake);
  }
}

// destdir is put in front of the names as it stands: without its "/" the pending files are
// those with destdir's text in front, in its parent directory.
TEST(LeftoversTest, DestdirIsAPrefix) {
  FakePlatform fake;
  fake.fs.AddFile("/work/ergexp.ini", "destdir=out\r\n");
  fake.fs.AddFile("/work/x.frb", CrLf(kMinimalLines));
  fake.fs.AddFile("/work/out~00000000.tmp", "left behind");
  fake.fs.AddFile("/work/~00000000.tmp", "not a pending file of this destdir");
  fake.fs.SetModifiedSecondsAgo("/work/out~00000000.tmp", 2 * kDay);
  fake.fs.SetModifiedSecondsAgo("/work/~00000000.tmp", 2 * kDay);
  EXPECT_EQ(RunErgexp({kProgram, "x.frb"}, fake.platform), 0);
  EXPECT_FALSE(fake.fs.Exists("/work/out~00000000.tmp"));
  EXPECT_TRUE(fake.fs.Exists("/work/~00000000.tmp"));
  EXPECT_TRUE(fake.fs.Exists("/work/outVUDIZUVO.000"));
}

}  // namespace
