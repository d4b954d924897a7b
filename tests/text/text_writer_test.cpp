/*
 * Checks that a text writer buffers its output, ends lines with CR LF and reports failures as
 * numbers, with 0 for success. Each test declares the fake file system before the writer, so the
 * writer is destroyed first, while the file system it works on still exists. Failures are armed
 * before the file is created, and the outcome is read back through the fake as content, open files
 * and calls made. After a failed write or sync, later calls return the same number, Close
 * included.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_platform.h"
#include "text/text_file.h"

namespace {

TEST(TextWriterTest, WritesBytesExactlyWithCrLf) {
  FakeFileSystem fs;
  TextWriter writer(fs);
  ASSERT_EQ(writer.Create("out.gdt"), 0);
  EXPECT_TRUE(writer.is_open());
  EXPECT_EQ(writer.WriteLine("01380006310"), 0);
  // A lone LF and a trailing CR go through Write untouched; only WriteLine adds CR LF.
  EXPECT_EQ(writer.Write("x\ny\r"), 0);
  EXPECT_EQ(writer.WriteLine(""), 0);
  // The explicit length 3 carries the leading NUL, at which a plain C string would end.
  EXPECT_EQ(writer.Write(std::string_view("\0\xFC\x1a", 3)), 0);
  EXPECT_EQ(writer.Close(), 0);
  EXPECT_FALSE(writer.is_open());
  // 11 digits + CR LF, 4 raw bytes, CR LF of the empty line and 3 raw bytes make 22.
  EXPECT_EQ(fs.Content("out.gdt"), std::string("01380006310\r\nx\ny\r\r\n\0\xFC\x1a", 22));
  EXPECT_EQ(fs.open_files(), 0);
}

TEST(TextWriterTest, LargeOutputStaysInOrder) {
  FakeFileSystem fs;
  TextWriter writer(fs);
  ASSERT_EQ(writer.Create("out.gdt"), 0);
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    std::string line = "line " + std::to_string(i);
    ASSERT_EQ(writer.WriteLine(line), 0);
    expected += line + "\r\n";
  }
  // One block of 200000 bytes follows 228890 bytes of short lines; it must not overtake lines
  // still in the buffer.
  std::string block(200000, 'b');
  ASSERT_EQ(writer.Write(block), 0);
  expected += block;
  ASSERT_EQ(writer.WriteLine("end"), 0);
  expected += "end\r\n";
  ASSERT_EQ(writer.Close(), 0);
  EXPECT_EQ(fs.Content("out.gdt"), expected);
}

TEST(TextWriterTest, FlushMakesTheBytesVisible) {
  FakeFileSystem fs;
  TextWriter writer(fs);
  ASSERT_EQ(writer.Create("out.pid"), 0);
  writer.WriteLine("abc");
  EXPECT_EQ(writer.Flush(), 0);
  // Read while the writer is still open, so Flush alone must have handed the bytes over.
  EXPECT_EQ(fs.Content("out.pid"), "abc\r\n");
}

TEST(TextWriterTest, SyncPutsTheBufferedBytesOnTheDisk) {
  FakeFileSystem fs;
  fs.AddFile("x.pid", "old");
  TextWriter writer(fs);
  ASSERT_EQ(writer.Create("x.pid"), 0);
  ASSERT_EQ(writer.WriteLine("group/pid: 4711"), 0);
  EXPECT_EQ(fs.FilesAfterPowerCut().at("/work/x.pid"), "");  // emptied, the line not yet there
  EXPECT_EQ(writer.Sync(), 0);
  EXPECT_EQ(fs.FilesAfterPowerCut().at("/work/x.pid"), "group/pid: 4711\r\n");
  EXPECT_EQ(writer.Close(), 0);
  EXPECT_EQ(writer.Sync(), 103);
}

TEST(TextWriterTest, FailedSyncIsAStickyWriteError) {
  FakeFileSystem fs;
  // Arms the first sync call to fail with 101; the Write before it still succeeds.
  fs.FailCall(FakeOp::kSync, 1, 101);
  TextWriter writer(fs);
  ASSERT_EQ(writer.Create("out.gdt"), 0);
  ASSERT_EQ(writer.Write("6310"), 0);
  EXPECT_EQ(writer.Sync(), 101);
  EXPECT_EQ(writer.Write("more"), 101);
  EXPECT_EQ(writer.Close(), 101);
  EXPECT_EQ(fs.open_files(), 0);
}

TEST(TextWriterTest, WriteErrorIsSticky) {
  FakeFileSystem fs;
  fs.FailCall(FakeOp::kWrite, 1, 101);
  TextWriter writer(fs);
  ASSERT_EQ(writer.Create("out.gdt"), 0);
  EXPECT_EQ(writer.WriteLine("abc"), 0);  // still in the buffer
  EXPECT_EQ(writer.Flush(), 101);
  EXPECT_EQ(writer.WriteLine("def"), 101);
  EXPECT_EQ(writer.Flush(), 101);
  EXPECT_EQ(writer.Close(), 101);
  EXPECT_EQ(fs.calls(FakeOp::kWrite), 1);  // nothing written after the failure
  EXPECT_EQ(fs.Content("out.gdt"), "");
  EXPECT_EQ(fs.open_files(), 0);
}

TEST(TextWriterTest, CloseReportsFlushErrorFirst) {
  FakeFileSystem fs;
  fs.FailCall(FakeOp::kWrite, 1, 101);
  // Both steps of Close would fail here: the flush with 101 and the close with 5. The earlier
  // error wins.
  fs.FailPath(FakeOp::kClose, "out.gdt", 5);
  TextWriter writer(fs);
  ASSERT_EQ(writer.Create("out.gdt"), 0);
  writer.WriteLine("abc");
  EXPECT_EQ(writer.Close(), 101);
}

TEST(TextWriterTest, CloseError) {
  FakeFileSystem fs;
  fs.FailPath(FakeOp::kClose, "out.gdt", 101);
  TextWriter writer(fs);
  ASSERT_EQ(writer.Create("out.gdt"), 0);
  writer.WriteLine("abc");
  EXPECT_EQ(writer.Close(), 101);
  EXPECT_EQ(fs.Content("out.gdt"), "abc\r\n");
  // A failed close still gives up the file, so no open file is left behind.
  EXPECT_EQ(fs.open_files(), 0);
}

TEST(TextWriterTest, NotOpen) {
  FakeFileSystem fs;
  TextWriter writer(fs);
  EXPECT_EQ(writer.Write("x"), 103);
  EXPECT_EQ(writer.WriteLine("x"), 103);
  EXPECT_EQ(writer.Flush(), 103);
  EXPECT_EQ(writer.Close(), 103);
  // A Create that fails with 3 leaves the writer closed.
  EXPECT_EQ(writer.Create("/missing/out.gdt"), 3);
  EXPECT_FALSE(writer.is_open());
}

TEST(TextWriterTest, CreateEmptiesCreateNewRefuses) {
  FakeFileSystem fs;
  fs.AddFile("old.pid", "old content");
  TextWriter writer(fs);
  EXPECT_EQ(writer.CreateNew("old.pid"), 5);
  EXPECT_FALSE(writer.is_open());
  EXPECT_EQ(fs.Content("old.pid"), "old content");
  ASSERT_EQ(writer.Create("old.pid"), 0);
  EXPECT_EQ(fs.Content("old.pid"), "");
  writer.WriteLine("new");
  ASSERT_EQ(writer.CreateNew("new.pid"), 0);  // closes old.pid first
  EXPECT_EQ(fs.Content("old.pid"), "new\r\n");
  EXPECT_EQ(writer.Close(), 0);
  EXPECT_TRUE(fs.Exists("new.pid"));
}

TEST(TextWriterTest, DestructorFlushesAndCloses) {
  FakeFileSystem fs;
  {
    TextWriter writer(fs);
    ASSERT_EQ(writer.Create("out.gdt"), 0);
    // Left in the buffer on purpose: the end of the scope must write it out without a Close.
    writer.WriteLine("abc");
  }
  EXPECT_EQ(fs.Content("out.gdt"), "abc\r\n");
  EXPECT_EQ(fs.open_files(), 0);
}

}  // namespace
