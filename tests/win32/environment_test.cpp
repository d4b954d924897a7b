// The system's INI profile lookup and the program's own path.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/win32/win32_platform.h"
#include "win32_test_support.h"

namespace {

using win32_test::InDirectory;
using win32_test::Scratch;

// The buffer size counts a terminating zero, so at most size - 1 characters come back: 254 cuts
// the 300 x's to 253, and 2 leaves "A" of "Abbruch.". The cut applies to the fallback too, where 4
// leaves "Heu".
TEST(Win32EnvironmentTest, ProfileString) {
  Scratch scratch;
  ASSERT_FALSE(scratch.path().empty());
  // The first section repeats a key to show that the lookup stays within its section. Blanks
  // around the key and the value are there to be trimmed. Some literals are split before "e"
  // because a hex escape would otherwise take the e as another digit.
  scratch.Write("ERGEXP.MSG",
                "[Other]\r\n"
                "programhalted=wrong section\r\n"
                "[FrabwinMessages]\r\n"
                "  programhalted  =  Abbruch.  \r\n"
                "name=\r\n"
                "Der=first\r\n"
                "der=second\r\n"
                "long=" +
                    std::string(300, 'x') +
                    "\r\n"
                    "umlaut=Gr\xC3\xBC\xC3\x9F"
                    "e\n"
                    "latin=Gr\xFC\xDF"
                    "e\r\n");
  std::unique_ptr<Environment> env = NewWin32Environment();
  std::string file = scratch / "ERGEXP.MSG";
  // A fallback with trailing blanks and no-break spaces comes back as given.
  const std::string fallback = "Heute ist\xA0  ";
  struct Row {
    const char* section;
    const char* key;
    size_t buffer;
    std::string expected;
  } rows[] = {
      {"FrabwinMessages", "programhalted", 254, "Abbruch."},
      {"FRABWINMESSAGES", "PROGRAMHALTED", 254, "Abbruch."},  // case does not count
      {"FrabwinMessages", "name", 254, ""},                   // present but empty: not the fallback
      {"FrabwinMessages", "der", 254, "first"},               // the first of a repeated key
      {"FrabwinMessages", "missing", 254, fallback},
      {"Missing", "programhalted", 254, fallback},
      {"FrabwinMessages", "long", 254, std::string(253, 'x')},
      {"FrabwinMessages", "programhalted", 2, "A"},
      {"FrabwinMessages", "missing", 4, "Heu"},
      {"FrabwinMessages", "umlaut", 254,
       "Gr\xFC\xDF"
       "e"},  // UTF-8 as an editor saves it
      {"FrabwinMessages", "latin", 254,
       "Gr\xFC\xDF"
       "e"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.section) + "/" + row.key);
    EXPECT_EQ(env->ProfileString(file, row.section, row.key, fallback, row.buffer).view(),
              row.expected);
  }
  // A file that does not exist gives the fallback, just as a missing section or key does.
  EXPECT_EQ(env->ProfileString(scratch / "NONE.MSG", "FrabwinMessages", "name", "default", 254),
            "default");
}

TEST(Win32EnvironmentTest, ProfileStringOfARelativeNameLooksInTheCurrentDirectory) {
  Scratch scratch;
  ASSERT_FALSE(scratch.path().empty());
  scratch.Write("my.msg", "[FrabwinMessages]\r\nname=here\r\n");
  // The Win32 profile functions search the Windows directory for a name without a path, so the
  // lookup has to resolve the name against the current directory itself.
  InDirectory here(scratch.path());
  std::unique_ptr<Environment> env = NewWin32Environment();
  EXPECT_EQ(env->ProfileString("my.msg", "FrabwinMessages", "name", "default", 254), "here");
}

TEST(Win32EnvironmentTest, SystemProfileString) {
  std::unique_ptr<Environment> env = NewWin32Environment();
  // Whatever the regional settings say, the separator is one character.
  EXPECT_EQ(env->SystemProfileString("Intl", "sDecimal", ",", 2).size(), 1u);
  // A size of 2 has room for one character and the terminator, so the one-character fallback comes
  // back whole.
  EXPECT_EQ(env->SystemProfileString("Intl", "noSuchKeyHere", ",", 2), ",");
  EXPECT_EQ(env->SystemProfileString("NoSuchSectionHere", "sDecimal", ".", 2), ".");
}

TEST(Win32EnvironmentTest, ProgramPathIsTheModulesFullName) {
  std::unique_ptr<Environment> env = NewWin32Environment();
  ShortString path = env->ProgramPath("win32_tests");
  // Stops the test before path[1] is read from a path that is too short. The checks below expect a
  // drive letter path and an executable named win32_tests.exe, though the argument has neither
  // directory nor extension.
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path[1], ':');
  EXPECT_TRUE(path.EndsWith("\\win32_tests.exe")) << path.view();
}

}  // namespace

namespace {

// Variables as the system keeps them: names without regard to case, values of any length.
TEST(Win32EnvironmentTest, VariablesAndTheComputerName) {
  std::unique_ptr<Environment> env = NewWin32Environment();
  ASSERT_TRUE(SetEnvironmentVariableA("PATIMP_TEST_PLATZ", "Empfang M\xFCller"));
  const std::string long_value(5000, 'v');
  ASSERT_TRUE(SetEnvironmentVariableA("PATIMP_TEST_LANG", long_value.c_str()));
  // A null value deletes the variable, so the lookup below finds none even if the test was started
  // with it set.
  SetEnvironmentVariableA("PATIMP_TEST_FEHLT", nullptr);
  // A marker value: a failed lookup must return false and leave the output as it was.
  ShortString value = "unchanged";
  EXPECT_FALSE(env->Variable("PATIMP_TEST_FEHLT", &value));
  EXPECT_EQ(value, "unchanged");
  // Set in capitals and asked for in small letters, since names match without regard to case.
  EXPECT_TRUE(env->Variable("patimp_test_platz", &value));
  EXPECT_EQ(value, "Empfang M\xFCller");
  EXPECT_TRUE(env->Variable("PATIMP_TEST_LANG", &value));
  EXPECT_EQ(value, ShortString(long_value));  // cut at 255
  SetEnvironmentVariableA("PATIMP_TEST_PLATZ", nullptr);
  SetEnvironmentVariableA("PATIMP_TEST_LANG", nullptr);

  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // On entry n is the size of the buffer with its terminator; on return it is the length of the
  // name without it, which is why the view below can use it directly.
  DWORD n = sizeof name;
  ASSERT_TRUE(GetComputerNameA(name, &n));
  EXPECT_EQ(env->ComputerName(), std::string_view(name, n));
  EXPECT_FALSE(env->ComputerName().empty());
}

}  // namespace
