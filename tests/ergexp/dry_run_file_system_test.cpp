// The dry-run file system over the fake: what a run makes there is read back as from a disk,
// each change fails with the error the disk would give, and the disk is never written.
#include "ergexp/dry_run_file_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"

namespace {

std::string ReadWhole(FileSystem& fs, const std::string& path) {
  std::unique_ptr<File> file;
  if (fs.OpenForReading(path, &file) != 0) return "<none>";
  std::string content;
  char buffer[5];
  size_t got = 0;
  while (file->Read(buffer, sizeof buffer, &got) == 0 && got > 0) content.append(buffer, got);
  file->Close();
  return content;
}

class DryRunFileSystemTest : public testing::Test {
 protected:
  DryRunFileSystemTest() {
    disk.AddFile("/work/out/VUDIZUVO.003", "alt");
    disk.AddFile("/work/log/runs.log", "earlier\r\n");
    disk.AddDirectory("/work/in");
  }
  void TearDown() override {
    // Not one writing call reached the disk, and it holds what it held.
    for (FakeOp op : {FakeOp::kCreate, FakeOp::kWrite, FakeOp::kDelete, FakeOp::kRename,
                      FakeOp::kMakeDir, FakeOp::kAppend, FakeOp::kSync, FakeOp::kSyncDirectory}) {
      EXPECT_EQ(disk.calls(op), 0) << static_cast<int>(op);
    }
    EXPECT_EQ(disk.List(),
              (std::vector<std::string>{"/", "/work", "/work/in", "/work/log", "/work/log/runs.log",
                                        "/work/out", "/work/out/VUDIZUVO.003"}));
    EXPECT_EQ(disk.Content("/work/log/runs.log"), "earlier\r\n");
    EXPECT_EQ(disk.open_files(), 0);
  }
  FakeFileSystem disk;
  DryRunFileSystem dry{disk};
};

TEST_F(DryRunFileSystemTest, WhatIsMadeIsReadBackFoundAndListed) {
  ASSERT_EQ(dry.MakeDirectory("temp"), 0);
  EXPECT_TRUE(dry.MadeDirectory("/work/temp"));
  std::unique_ptr<File> file;
  ASSERT_EQ(dry.CreateNew("temp/00000000.tmp", &file), 0);
  ASSERT_EQ(file->Write("6310\r\n", 6), 0);
  ASSERT_EQ(file->Sync(), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(ReadWhole(dry, "/work/temp/00000000.tmp"), "6310\r\n");
  DirEntry entry;
  ASSERT_EQ(dry.FindFirst("temp/00000000.tmp", &entry), 0);
  EXPECT_EQ(entry.name, "00000000.tmp");
  EXPECT_EQ(dry.FindFirst("temp/00000001.tmp", &entry), 2);  // a made directory, empty else
  ASSERT_EQ(dry.CreateNew("out/~00000000.tmp", &file), 0);
  ASSERT_EQ(file->Write("x", 1), 0);
  ASSERT_EQ(file->Close(), 0);
  ASSERT_EQ(dry.RenameNoReplace("out/~00000000.tmp", "out/VUDIZUVO.004"), 0);
  std::vector<std::string> names;
  ASSERT_EQ(dry.FindNames("out/VUDIZUVO.???", &names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"VUDIZUVO.003", "VUDIZUVO.004"}));
  EXPECT_EQ(ReadWhole(dry, "out/~00000000.tmp"), "<none>");
  ASSERT_NE(dry.MadeFile("out/VUDIZUVO.004"), nullptr);
  EXPECT_EQ(*dry.MadeFile("/work/out/VUDIZUVO.004"), "x");
  int64_t seconds = -1;
  EXPECT_EQ(dry.ModifiedSecondsAgo("out/VUDIZUVO.004", &seconds), 0);
  EXPECT_EQ(seconds, 0);
  EXPECT_EQ(dry.SyncDirectoryOf("out/VUDIZUVO.004"), 0);
}

// A change fails as on the disk: 3 without the directory, 5 for a name that is taken or a
// directory that refuses entries.
TEST_F(DryRunFileSystemTest, ChangesFailAsOnTheDisk) {
  std::unique_ptr<File> file;
  EXPECT_EQ(dry.CreateNew("fehlt/~00000000.tmp", &file), 3);
  EXPECT_EQ(dry.CreateNew("out/VUDIZUVO.003", &file), 5);
  EXPECT_EQ(dry.MakeDirectory("fehlt/temp"), 3);
  EXPECT_EQ(dry.MakeDirectory("out"), 5);
  disk.FailPath(FakeOp::kProbe, "/work/in", 5);
  EXPECT_EQ(dry.CreateNew("in/x.tmp", &file), 5);
  EXPECT_EQ(dry.MakeDirectory("in/temp"), 5);
  ASSERT_EQ(dry.CreateNew("out/~00000000.tmp", &file), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(dry.RenameNoReplace("out/~00000000.tmp", "out/VUDIZUVO.003"), 5);
  EXPECT_EQ(dry.RenameNoReplace("out/VUDIZUVO.003", "out/VUDIZUVO.009"), 5);  // not made here
  EXPECT_EQ(dry.RenameNoReplace("out/~00000000.tmp", "fehlt/VUDIZUVO.000"), 3);
  EXPECT_EQ(dry.Delete("fehlt/x"), 3);
  EXPECT_EQ(dry.Delete("out/none"), 2);
  EXPECT_EQ(dry.Delete("out"), 5);
  bool exists = false;
  EXPECT_EQ(dry.ProbeFileForWriting("fehlt/x.log", &exists), 3);
  EXPECT_EQ(dry.ProbeDirectoryForWriting("fehlt/"), 3);
}

// A file of the disk deleted or appended to: gone, or longer, for the run only.
TEST_F(DryRunFileSystemTest, DiskFilesChangeForTheRunOnly) {
  int64_t end = 0;
  ASSERT_EQ(dry.AppendToFile("log/runs.log", "more\r\n", &end), 0);
  EXPECT_EQ(end, 15);
  EXPECT_EQ(ReadWhole(dry, "log/runs.log"), "earlier\r\nmore\r\n");
  ASSERT_EQ(dry.Delete("out/VUDIZUVO.003"), 0);
  EXPECT_EQ(ReadWhole(dry, "out/VUDIZUVO.003"), "<none>");
  DirEntry entry;
  EXPECT_EQ(dry.FindFirst("out/VUDIZUVO.003", &entry), 2);
  std::vector<std::string> names;
  dry.FindNames("out/VUDIZUVO.???", &names);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(dry.Delete("out/VUDIZUVO.003"), 2);
  ReplaceStep failed = ReplaceStep::kNone;
  EXPECT_EQ(dry.ReplaceContent("in/x.pid", "new\r\n", &failed), 0);
  EXPECT_EQ(ReadWhole(dry, "in/x.pid"), "new\r\n");
}

}  // namespace
