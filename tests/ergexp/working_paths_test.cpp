// Working paths, unique names and the date text.
#include "ergexp/startup/working_paths.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"

namespace {

// Checks how a run gets its working directory and file names, on a fake file system.
// AdvanceNameCounter steps an eight-character counter, UniqueFileName uses it to find a name not
// yet taken in a directory, and SetUpWorkingPaths builds on such names: it chooses the temp
// directory, makes a work directory in it and settles the message file. The counter is passed in
// and changed, so it carries the search position from one call to the next. Path lengths have to
// be checked before any directory is made, which the last test covers.
TEST(NameCounterTest, AdvanceSequence) {
  struct Row {
    const char* from;
    // Digits are followed by A to Z. A position that overflows after Z becomes "!" and carries to
    // the left, and the next step turns "!" into "0". So 0000001Z goes to 0000002! and only then
    // to 00000020.
    const char* to;
  } rows[] = {
      {"00000000", "00000001"}, {"00000009", "0000000A"}, {"0000000Y", "0000000Z"},
      {"0000000Z", "0000001!"}, {"0000001!", "00000010"}, {"0000001Z", "0000002!"},
      {"000000ZZ", "000001!!"}, {"000001!!", "000001!0"}, {"000001!Z", "0000010!"},
      {"0ZZZZZZZ", "1!!!!!!!"}, {"Y0000000", "Y0000001"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.from);
    NameCounter counter{row.from};
    EXPECT_TRUE(AdvanceNameCounter(&counter));
    EXPECT_EQ(counter.text.view(), row.to);
  }
}

TEST(NameCounterTest, NoValueAfterAllZ) {
  NameCounter counter{"ZZZZZZZZ"};
  // At the last value the counter stays unchanged and false is the only sign, so a loop that
  // ignored the result would not end.
  EXPECT_FALSE(AdvanceNameCounter(&counter));
  EXPECT_EQ(counter.text, "ZZZZZZZZ");
}

TEST(UniqueFileNameTest, Cases) {
  struct Row {
    const char* name;
    // Files and directories both block a name, but only with the same extension in the same letter
    // case.
    std::vector<const char*> taken;  // entries in /work/temp; a final "/" makes a directory
    const char* counter;
    const char* extension;
    const char* expected;
    // The counter stays on the name returned and is not moved past it. A second call gives the
    // same name again until something has been created under it.
    const char* counter_after;
  } rows[] = {
      {"empty directory", {}, "00000000", "und", "00000000.und", "00000000"},
      {"five taken",
       {"00000000.und/", "00000001.und/", "00000002.und/", "00000003.und/", "00000004.und/"},
       "00000000",
       "und",
       "00000005.und",
       "00000005"},
      {"a file counts as taken", {"00000000.und"}, "00000000", "und", "00000001.und", "00000001"},
      {"other extensions do not count",
       {"00000000.tmp"},
       "00000000",
       "und",
       "00000000.und",
       "00000000"},
      {"leading point of the extension dropped",
       {},
       "00000000",
       ".tmp",
       "00000000.tmp",
       "00000000"},
      {"letter case of names counts",
       {"00000000.TMP"},
       "00000000",
       "tmp",
       "00000000.tmp",
       "00000000"},
      {"carry mark tried and used",
       {"0000000Z.tmp"},
       "0000000Z",
       "tmp",
       "0000001!.tmp",
       "0000001!"},
      {"carry mark taken too",
       {"0000000Z.tmp", "0000001!.tmp"},
       "0000000Z",
       "tmp",
       "00000010.tmp",
       "00000010"},
      {"double carry",
       {"000000ZZ.tmp", "000001!!.tmp"},
       "000000ZZ",
       "tmp",
       "000001!0.tmp",
       "000001!0"},
      {"no next value: the last candidate",
       {"ZZZZZZZZ.tmp"},
       "ZZZZZZZZ",
       "tmp",
       "ZZZZZZZZ.tmp",
       "ZZZZZZZZ"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem fs;
    fs.AddDirectory("/work/temp");
    for (std::string entry : row.taken) {
      if (entry.back() == '/') {
        fs.AddDirectory("/work/temp/" + entry.substr(0, entry.size() - 1));
      } else {
        fs.AddFile("/work/temp/" + entry, "x");
      }
    }
    NameCounter counter{row.counter};
    // The current counter value is tried first and advanced only while the name is taken. If no
    // value is left, the last candidate is returned although it is taken.
    EXPECT_EQ(UniqueFileName(fs, "/work/temp", row.extension, &counter).view(), row.expected);
    EXPECT_EQ(counter.text.view(), row.counter_after);
  }
}

TEST(UniqueFileNameTest, MissingDirectoryGivesTheCandidate) {
  FakeFileSystem fs;
  NameCounter counter;
  // Nothing can be taken in a directory that does not exist, so the first candidate of a fresh
  // counter comes back and no error is raised.
  EXPECT_EQ(UniqueFileName(fs, "/nowhere", "tmp", &counter).view(), "00000000.tmp");
}

TEST(UniqueFileNameTest, DirectoryWithItsSeparator) {
  FakeFileSystem fs;
  fs.AddFile("/00000000.tmp", "");
  NameCounter counter;
  // The directory already ends in its separator. The taken file is found, and the search moves on
  // to 00000001, only if the joined path is right.
  EXPECT_EQ(UniqueFileName(fs, "/", "tmp", &counter).view(), "00000001.tmp");
}

TEST(SetUpWorkingPathsTest, Cases) {
  struct Row {
    const char* name;
    const char* start;
    std::function<void(FakeFileSystem&)> setup;
    std::vector<std::string> args;
    // Normally temp below the start directory, whether new or already there. If temp exists as a
    // file the path is kept, but if making it fails for another reason the start directory itself
    // takes its place.
    const char* tempdir;
    const char* und;  // the work directory that must exist afterwards ("" for none)
    // By default the file lies beside the program. An argument containing ".msg" anywhere and in
    // any letter case replaces it, the last one winning, and is resolved against the start
    // directory: "../b.MSG" from /praxis gives /b.MSG.
    const char* msgfilename;
  } rows[] = {
      {"fresh start directory",
       "/praxis",
       nullptr,
       {"x.frb"},
       "/praxis/temp",
       "/praxis/temp/00000000.und",
       "/opt/praxis/ergexp.MSG"},
      {"existing temp directory",
       "/praxis",
       [](FakeFileSystem& fs) { fs.AddDirectory("/praxis/temp"); },
       {},
       "/praxis/temp",
       "/praxis/temp/00000000.und",
       "/opt/praxis/ergexp.MSG"},
      {"root directory", "/", nullptr, {}, "/temp", "/temp/00000000.und", "/opt/praxis/ergexp.MSG"},
      {"temp is a file",
       "/praxis",
       [](FakeFileSystem& fs) { fs.AddFile("/praxis/temp", "x"); },
       {},
       "/praxis/temp",
       "",
       "/opt/praxis/ergexp.MSG"},
      {"temp cannot be made for another reason",
       "/praxis",
       [](FakeFileSystem& fs) { fs.FailPath(FakeOp::kMakeDir, "/praxis/temp", 3); },
       {},
       "/praxis",
       "/praxis/00000000.und",
       "/opt/praxis/ergexp.MSG"},
      {"earlier work directories",
       "/praxis",
       [](FakeFileSystem& fs) {
         // Five directories from earlier runs occupy 00000000 to 00000004, so the new one must be
         // 00000005.
         for (int i = 0; i < 5; ++i)
           fs.AddDirectory("/praxis/temp/0000000" + std::to_string(i) + ".und");
       },
       {},
       "/praxis/temp",
       "/praxis/temp/00000005.und",
       "/opt/praxis/ergexp.MSG"},
      {"message file named on the command line",
       "/praxis",
       nullptr,
       {"result.frb", "my.msg"},
       "/praxis/temp",
       "/praxis/temp/00000000.und",
       "/praxis/my.msg"},
      {"last message file wins",
       "/praxis",
       nullptr,
       {"a.msg", "../b.MSG"},
       "/praxis/temp",
       "/praxis/temp/00000000.und",
       "/b.MSG"},
      {"message file anywhere in an argument",
       "/praxis",
       nullptr,
       {"texte.MsG.alt"},
       "/praxis/temp",
       "/praxis/temp/00000000.und",
       "/praxis/texte.MsG.alt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem fs;
    fs.SetCurrentDirectory(row.start);
    if (row.setup) row.setup(fs);
    std::vector<std::string> args = {"/opt/praxis/ergexp"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    WorkingPaths paths;
    // The empty text means success; a refusal comes back as the message itself. A temp that cannot
    // be made is not a refusal.
    EXPECT_EQ(SetUpWorkingPaths(fs, "/opt/praxis/ergexp", args, &paths), "");
    EXPECT_EQ(paths.startdir.view(), row.start);
    EXPECT_EQ(paths.tempdir.view(), row.tempdir);
    // An empty entry marks the case where temp is a file, for which no work directory is expected.
    if (*row.und != '\0') {
      EXPECT_TRUE(fs.IsDirectory(row.und));
    }
    EXPECT_EQ(paths.msgfilename.view(), row.msgfilename);
    // The setup must leave the current directory where it was, since relative names given by the
    // user count from there.
    EXPECT_EQ(fs.CurrentDirectory().view(), row.start);
  }
}

TEST(SetUpWorkingPathsTest, MessageFileBesideTheProgram) {
  struct Row {
    const char* program;
    const char* msgfilename;
  } rows[] = {
      {"/opt/praxis/ergexp", "/opt/praxis/ergexp.MSG"},
      {"/opt/praxis/ergexp.bin", "/opt/praxis/ergexp.MSG"},
      {"/opt/Praxis/ErgExp", "/opt/Praxis/ErgExp.MSG"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program);
    FakeFileSystem fs;
    WorkingPaths paths;
    // The extension of the program is replaced by .MSG, or .MSG is appended if there is none; the
    // letter case of the name itself is kept.
    SetUpWorkingPaths(fs, row.program, {row.program}, &paths);
    EXPECT_EQ(paths.msgfilename.view(), row.msgfilename);
  }
}

// A name below the start directory or a message file that would not fit 255 bytes is refused
// before anything is made, with the path's start and end; the longest that fits is taken.
TEST(SetUpWorkingPathsTest, NamesThatDoNotFitAreRefused) {
  auto directory_of = [](size_t size) {  // "/" and parts of up to 100 bytes, `size` in all
    std::string dir;
    // Each round adds a slash and up to 100 letters. For 237 that is 101, then 202, and a last
    // part of 34 letters closes the gap: 202 + 1 + 34.
    while (dir.size() < size)
      dir += "/" + std::string(std::min<size_t>(100, size - dir.size() - 1), 'd');
    return dir;
  };
  auto too_long = [](const std::string& path) {
    // The message shows 39 characters of the start, the one-byte ellipsis \x85 and the last 40, 80
    // in all, so it stays short however long the path is.
    return "Fehler 3, Pfad l\xE4nger als 255 Zeichen: " + path.substr(0, 39) + "\x85" +
           path.substr(path.size() - 40);
  };
  // The work directory adds 5 characters for "/temp" and 13 for "/00000000.und", so 237 + 18 = 255
  // just fits and 238 does not.
  const std::string fits = directory_of(237);  // + "/temp/00000000.und": 255
  const std::string over = directory_of(238);
  const std::string long_msg = std::string(252, 'm') + ".msg";  // 256
  struct Row {
    const char* name;
    std::string start;
    std::vector<std::string> args;
    std::string refusal;
  } rows[] = {
      {"the longest start directory that fits", fits, {}, ""},
      {"one more", over, {}, too_long(over + "/temp/00000000.und")},
      {"a message file argument of 256 bytes", "/praxis", {long_msg}, too_long(long_msg)},
      {"a message file that its start directory makes too long",
       fits,
       {"abcdefghijklmnop.msg"},
       too_long(fits + "/abcdefghijklmnop.msg")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileSystem fs;
    fs.AddDirectory(row.start);
    fs.SetCurrentDirectory(row.start);
    std::vector<std::string> args = {"/opt/praxis/ergexp"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    WorkingPaths paths;
    EXPECT_EQ(SetUpWorkingPaths(fs, "/opt/praxis/ergexp", args, &paths), ShortString(row.refusal));
    // A refusal must leave no trace, so temp may exist only when there was none.
    EXPECT_EQ(fs.IsDirectory(row.start + "/temp"), row.refusal.empty());
    if (row.refusal.empty()) {
      EXPECT_TRUE(fs.IsDirectory(row.start + "/temp/00000000.und"));
    }
  }
}

}  // namespace
