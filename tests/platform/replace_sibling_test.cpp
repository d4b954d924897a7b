// The names of the siblings of ReplaceContent: the owner's form, the cut of long names, which
// names are siblings of which file.
#include "platform/replace_sibling.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReplaceSiblingTest, OwnerOfARun) {
  struct Row {
    const char* computer;
    const char* part;
  };
  const Row rows[] = {
      {"PRAXIS-PC1", "PRAXIS-PC1"},
      {"praxis.example.org", "praxis"},
      {"empfang_2", "empfang_2"},
      {"Empf\xE4nger", "Empf_nger"},
      {"a b/c\\d", "a_b_c_d"},
      {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNO"},  // 15 bytes, as NetBIOS names
      {"", ""},
      {".hidden", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.computer);
    const SiblingOwner owner = SiblingOwnerOfRun(row.computer, 4711);
    EXPECT_EQ(owner.computer, row.part);
    EXPECT_EQ(owner.process, 4711u);
  }
}

TEST(ReplaceSiblingTest, NamesAndTheirCut) {
  const SiblingOwner owner{"PRAXIS-PC1", 4711};
  const SiblingOwner longest{"ABCDEFGHIJKLMNO", 4294967295u};
  EXPECT_EQ(SiblingName("x.pid", owner, 255), "~x.pid.PRAXIS-PC1-4711.tmp");
  EXPECT_EQ(SiblingName("x.pid", {"", 1}, 255), "~x.pid.-1.tmp");
  EXPECT_EQ(SiblingName("x.pid", longest, 255), "~x.pid.ABCDEFGHIJKLMNO-4294967295.tmp");
  // The room of the longest owner (32 bytes with "~", the points, "-" and ".tmp") is kept:
  // a name up to 223 bytes is whole, a longer one cut to 223, whoever the owner.
  const std::string n223(223, 'n'), n224(224, 'n'), n255(255, 'n');
  EXPECT_EQ(SiblingStart(n223, 255), "~" + n223 + ".");
  EXPECT_EQ(SiblingStart(n224, 255), "~" + n223 + ".");
  EXPECT_EQ(SiblingStart(n255, 255), "~" + n223 + ".");
  EXPECT_EQ(SiblingName(n255, longest, 255).size(), 255u);
  EXPECT_EQ(SiblingName(n255, owner, 255), "~" + n223 + ".PRAXIS-PC1-4711.tmp");
  // Win32 beside a long directory: less room.
  EXPECT_EQ(SiblingStart("x.pid", 35), "~x.p.");
  EXPECT_EQ(SiblingStart("x.pid", 32), "~.");
  EXPECT_EQ(SiblingStart("x.pid", 0), "~.");
}

TEST(ReplaceSiblingTest, WhichNamesAreSiblings) {
  struct Row {
    const char* entry;
    bool sibling;
    const char* computer;
    uint32_t process;
  };
  const Row rows[] = {
      {"~x.pid.PRAXIS-PC1-4711.tmp", true, "PRAXIS-PC1", 4711},
      {"~x.pid.-4711.tmp", true, "", 4711},
      {"~x.pid.A_B-0.tmp", true, "A_B", 0},
      {"~x.pid.ABCDEFGHIJKLMNO-4294967295.tmp", true, "ABCDEFGHIJKLMNO", 4294967295u},
      {"~x.pid.ABCDEFGHIJKLMNOP-1.tmp", false, "", 0},  // a computer part too long
      {"~x.pid.PC-4294967296.tmp", false, "", 0},       // above 32 bits
      {"~x.pid.PC-12345678901.tmp", false, "", 0},
      {"~x.pid.PC-.tmp", false, "", 0},
      {"~x.pid.PC-4a.tmp", false, "", 0},
      {"~x.pid.PC.tmp", false, "", 0},
      {"~x.pid.P.C-1.tmp", false, "", 0},
      {"~x.pid.tmp", false, "", 0},
      {"~x.pid.PC-1.TMP", false, "", 0},
      {"~x.pidPC-1.tmp", false, "", 0},
      {"~y.pid.PC-1.tmp", false, "", 0},
      {"x.pid.PC-1.tmp", false, "", 0},
      {"~x.pid.PC-1.tmp.tmp", false, "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    SiblingOwner owner{"unchanged", 99};
    EXPECT_EQ(IsSiblingOf(row.entry, "x.pid", 255, &owner), row.sibling);
    if (row.sibling) {
      EXPECT_EQ(owner.computer, row.computer);
      EXPECT_EQ(owner.process, row.process);
    }
  }
  // A long name's siblings carry its cut start.
  const std::string n255(255, 'n');
  SiblingOwner owner;
  EXPECT_TRUE(IsSiblingOf("~" + std::string(223, 'n') + ".PC-7.tmp", n255, 255, &owner));
  EXPECT_EQ(owner.process, 7u);
  EXPECT_FALSE(IsSiblingOf("~" + n255 + ".PC-7.tmp", n255, 255, &owner));
}

}  // namespace
