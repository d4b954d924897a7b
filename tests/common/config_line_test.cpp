// The line rule of both configuration readers.
#include "common/config_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The line is trimmed first and then looked at, so a `;` behind leading blanks still gets it
// refused. The trim touches only the two ends of the line: blanks next to the `=` stay, and `debug
// =1` gives the key `debug ` with its blank.
TEST(ConfigLineTest, LinesAreTrimmedAndSplitAtTheFirstEquals) {
  struct Row {
    std::string line;
    // False for a line that starts with `;` or `[` once trimmed, or has no `=`. An empty key does
    // not make it false: `=value` counts as used.
    bool used;
    const char* key;
    const char* value;
  } rows[] = {
      {"  destdir=out/\t", true, "destdir", "out/"},
      {" \t debug=1 \t", true, "debug", "1"},
      {"destdir = out/", true, "destdir ", " out/"},
      {"debug =1", true, "debug ", "1"},
      {"sourcedir= C:\\GDT\\", true, "sourcedir", " C:\\GDT\\"},
      {"sourcedir=a=b", true, "sourcedir", "a=b"},
      {"label3000=Nr.  ", true, "label3000", "Nr."},
      {"DEBUG=1", true, "DEBUG", "1"},
      {"x;debug=1", true, "x;debug", "1"},
      {"recodesource=", true, "recodesource", ""},
      {"=value", true, "", "value"},
      {"=", true, "", ""},
      {std::string("\x01\x1f") + "debug=1" + "\x20\x0d", true, "debug", "1"},
      // A byte above 32 is kept at either end, also one of the upper half.
      {"\x7f"
       "debug=1\xa0",
       true,
       "\x7f"
       "debug",
       "1\xa0"},
      {"; synthesizeldt=1", false, "", ""},
      {";debug=1", false, "", ""},
      {"   ;debug=1", false, "", ""},
      {"[ergexp]", false, "", ""},
      {"[patimp]", false, "", ""},
      {"no equals sign", false, "", ""},
      {"debug", false, "", ""},
      {"", false, "", ""},
      {" \t ", false, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // Preset so that a refused line can be seen to leave both outputs alone.
    ShortString key = "untouched", value = "untouched";
    bool used = SplitConfigurationLine(ShortString(row.line), &key, &value);
    EXPECT_EQ(used, row.used);
    EXPECT_EQ(key.view(), used ? row.key : "untouched");
    EXPECT_EQ(value.view(), used ? row.value : "untouched");
  }
}

// A line of 255 bytes (the longest a reader hands over) keeps its whole value.
TEST(ConfigLineTest, LongestLine) {
  // `destdir=` takes 8 of the 255 bytes, which leaves 247 for the value.
  const std::string value(255 - 8, 'v');
  ShortString key, got;
  ASSERT_TRUE(SplitConfigurationLine(ShortString("destdir=" + value), &key, &got));
  EXPECT_EQ(key.view(), "destdir");
  EXPECT_EQ(got.view(), value);
}

}  // namespace
