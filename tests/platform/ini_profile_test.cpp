/*
 * Checks LookupProfileString against INI text held in a FakeFileSystem, so no real file is
 * touched. A table of lookups runs over one deliberately untidy file, and two smaller tests cover
 * files that can't be read and files saved as UTF-8 with bare LF line ends. Each test builds its
 * own fake, so added files and injected failures don't carry over. The fake's count of open files
 * shows whether the lookups closed what they opened.
 */
#include "platform/internal/ini_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_platform.h"

namespace {

TEST(ProfileTest, Lookup) {
  FakeFileSystem fs;
  // The key "name" also stands in a comment, before any section and under [Other], so "Velmar
  // Kondiskop" can only come from a correct section match. The second [FrabwinMessages] holds a
  // key found nowhere else: "late" must give the fallback, because only the first section of a
  // name counts.
  fs.AddFile("/opt/praxis/ergexp.MSG",
             "; name=comment\r\n"
             "name=before any section\r\n"
             "[Other]\r\n"
             "name=other\r\n"
             "  [ FrabwinMessages ]  \r\n"
             "  Name  =  Velmar Kondiskop  \r\n"
             "programhalted=Abbruch.\r\n"
             "empty=\r\n"
             ";skipped=yes\r\n"
             "  ; indented=comment\r\n"
             "dup=first\r\n"
             "DUP=second\r\n"
             "tabbed\t=\tvalue\t\r\n"
             "eq=a=b\r\n"
             "quoted=\"q\"\r\n"
             "noequals\r\n"
             "[unclosed\r\n"
             "after unclosed=still in the section\r\n"
             "long=" +
                 std::string(260, 'L') +
                 "\r\n"
                 "errfilenamesusedup = " +
                 std::string(300, 'E') +
                 "\r\n"
                 "\r\n"
                 "[Third]\r\n"
                 "x=3\r\n"
                 "[FrabwinMessages]\r\n"
                 "late=only in the second section of that name\r\n");
  struct Row {
    const char* section;
    const char* key;
    // Cut to the buffer like a found value: "abcdef" with buffer 4 gives "abc". A key that is
    // present but empty gives "", not this.
    const char* fallback;
    // Counts a terminating zero, so at most buffer - 1 characters come back: 11 gives 10, 2 gives
    // "A", and both 1 and 0 give "". With 1000, the 260 L's still come back as 255.
    size_t buffer;
    std::string expected;
  } rows[] = {
      {"FrabwinMessages", "name", "def", 254, "Velmar Kondiskop"},
      {"frabwinMESSAGES", "NAME", "def", 254, "Velmar Kondiskop"},
      {"FrabwinMessages", "programhalted", "def", 254, "Abbruch."},
      {"FrabwinMessages", "empty", "def", 254, ""},
      {"FrabwinMessages", "skipped", "def", 254, "def"},
      {"FrabwinMessages", ";skipped", "def", 254, "def"},
      {"FrabwinMessages", "dup", "def", 254, "first"},
      {"FrabwinMessages", "tabbed", "def", 254, "value"},
      {"FrabwinMessages", "eq", "def", 254, "a=b"},
      {"FrabwinMessages", "quoted", "def", 254, "\"q\""},
      {"FrabwinMessages", "noequals", "def", 254, "def"},
      // A "[" line without "]" neither starts nor ends a section.
      {"FrabwinMessages", "after unclosed", "def", 254, "still in the section"},
      {"unclosed", "after unclosed", "def", 254, "def"},
      {"FrabwinMessages", "missing", "def", 254, "def"},
      {"FrabwinMessages", "x", "def", 254, "def"},
      {"FrabwinMessages", "late", "def", 254, "def"},
      // Lines are not cut at 255 bytes: the buffer alone limits the value.
      {"FrabwinMessages", "long", "def", 1000, std::string(255, 'L')},
      {"FrabwinMessages", "long", "def", 254, std::string(253, 'L')},
      {"FrabwinMessages", "long", "def", 11, std::string(10, 'L')},
      {"FrabwinMessages", "errfilenamesusedup", "def", 254, std::string(253, 'E')},
      {"FrabwinMessages", "programhalted", "def", 2, "A"},
      {"FrabwinMessages", "programhalted", "def", 1, ""},
      {"FrabwinMessages", "programhalted", "def", 0, ""},
      {"Other", "name", "def", 254, "other"},
      {"Third", "x", "def", 254, "3"},
      {"Missing", "name", "def", 254, "def"},
      {"Missing", "name", "abcdef", 4, "abc"},
      {"Missing", "name", "", 254, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.section << "/" << row.key << " buffer " << row.buffer);
    EXPECT_EQ(LookupProfileString(fs, "/opt/praxis/ergexp.MSG", row.section, row.key, row.fallback,
                                  row.buffer),
              row.expected);
  }
  // Holds after every row, whether the key was found or the fallback used.
  EXPECT_EQ(fs.open_files(), 0);
}

TEST(ProfileTest, MissingOrUnreadableFileGivesFallback) {
  FakeFileSystem fs;
  EXPECT_EQ(LookupProfileString(fs, "/none/x.MSG", "S", "k", "fallback", 254), "fallback");
  // Must run before AddFile below, while the name is still missing.
  EXPECT_EQ(LookupProfileString(fs, "x.MSG", "S", "k", "fallback", 254), "fallback");
  fs.AddFile("x.MSG", "[S]\r\nk=v\r\n");
  // The file now exists and holds k=v, so the fallback can only come from the failing read, which
  // must also leave no file open.
  fs.FailPath(FakeOp::kRead, "x.MSG", 100);
  EXPECT_EQ(LookupProfileString(fs, "x.MSG", "S", "k", "fallback", 254), "fallback");
  EXPECT_EQ(fs.open_files(), 0);
}

TEST(ProfileTest, LocalFileRules) {
  FakeFileSystem fs;
  // Saved by a Linux editor in UTF-8: LF line ends, a byte-order mark, UTF-8 text.
  fs.AddFile("de.MSG",
             "\xEF\xBB\xBF[FrabwinMessages]\nconfirmok=Ja\nname=Gr\xC3\xBC\xC3\x9F"
             "e\n");
  // Found only if the byte-order mark before "[" is skipped; otherwise the first line would not be
  // a section header.
  EXPECT_EQ(LookupProfileString(fs, "de.MSG", "FrabwinMessages", "confirmok", "x", 254), "Ja");
  // The UTF-8 pairs C3 BC and C3 9F come back as the single bytes FC and DF. The literal is split
  // before "e" because a hex escape would take that letter as another digit.
  EXPECT_EQ(LookupProfileString(fs, "de.MSG", "FrabwinMessages", "name", "x", 254),
            "Gr\xFC\xDF"
            "e");
}

}  // namespace
