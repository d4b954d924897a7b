// The output number search on the Windows file system, where names do not differ by letter
// case: against opening every number from 999 down, for destdirs of case variants, longer
// names and entries that do not open.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ergexp/output_naming.h"
#include "platform/win32/win32_platform.h"
#include "tests/ergexp/every_number.h"
#include "win32_test_support.h"

namespace {

using win32_test::Scratch;

TEST(Win32OutputNumberTest, SameAnswerAsTryingEveryNumber) {
  struct Row {
    const char* name;
    bool ldt;
    std::vector<std::string> files;
    std::vector<std::string> directories;
    int expected;
  } rows[] = {
      {"empty", false, {}, {}, -1},
      {"gaps", false, {"VUDIZUVO.000", "VUDIZUVO.005"}, {}, 5},
      {"a case variant opens under the number", false, {"vudizuvo.007", "VUDIZUVO.002"}, {}, 7},
      {"a longer name is no number", false, {"VUDIZUVO.0081", "VUDIZUVO.003"}, {}, 3},
      {"a directory does not open", false, {"VUDIZUVO.001"}, {"VUDIZUVO.006"}, 1},
      {"999", false, {"VUDIZUVO.999"}, {}, 999},
      {"LDT case variant", true, {"vudiz012.ldt", "VUDIZUVO.900"}, {}, 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scratch scratch;
    ASSERT_FALSE(scratch.path().empty());
    scratch.MakeDirectory("out");
    for (const std::string& name : row.files) scratch.Write("out\\" + name, "alt");
    for (const std::string& name : row.directories) scratch.MakeDirectory("out\\" + name);
    std::unique_ptr<FileSystem> fs = NewWin32FileSystem();
    ErgexpSettings settings;
    settings.synthesizeldt = row.ldt;
    settings.destdir = ShortString(scratch / "out\\");
    EXPECT_EQ(HighestOutputNumber(*fs, settings, nullptr), row.expected);
    EXPECT_EQ(EveryNumber(*fs, settings), row.expected);
  }
}

TEST(Win32OutputNumberTest, FindNamesListsEveryMatch) {
  Scratch scratch;
  scratch.MakeDirectory("in");
  scratch.Write("in\\VIREDUZE.007", "");
  scratch.Write("in\\vireduze.008", "");
  scratch.MakeDirectory("in\\VIREDUZE.sub");
  scratch.MakeDirectory("empty");
  std::unique_ptr<FileSystem> fs = NewWin32FileSystem();
  std::vector<std::string> names;
  ASSERT_EQ(fs->FindNames(scratch / "in\\VIREDUZE.*", &names), 0);
  // Short names may come as well, where the system gives an entry one of its own.
  for (const char* name : {"VIREDUZE.007", "VIREDUZE.sub", "vireduze.008"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  names.clear();
  EXPECT_EQ(fs->FindNames(scratch / "empty\\*", &names), 2);
  EXPECT_EQ(fs->FindNames(scratch / "nodir\\*", &names), 3);
  EXPECT_TRUE(names.empty());
}

}  // namespace
