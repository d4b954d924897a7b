// The lines of a result file: line split, unit split, section classification, recoding, the
// date and time readers.
#include "ergexp/result_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "ergexp/settings.h"

namespace {

// Table-driven checks of how a single line of a result file is taken apart, with no file or run
// behind them. SplitLine cuts a line into label, value and unit as the section kind allows, and
// ClassifySection derives such a kind from a header line. ApplyRecoding rewrites the three parts
// in place, and two readers pick the digits of a date or time by position. Each test hands its
// input straight to the function, so the tests share no state.
TEST(LineSplitTest, Table) {
  struct Row {
    const char* line;
    // The kind decides whether a unit is split off: "12 Punkte" stays one value under
    // kStringResults, while kTestResults cuts at the last space, so "3 von 10 Punkten" gives "3
    // von 10" and "Punkten".
    int kind;
    const char* label;
    const char* value;
    const char* unit;
  } rows[] = {
      {"date of test: 05.03.2007", kTimeStamp, "date of test", "05.03.2007", ""},
      {"start time: 14:05:00", kTimeStamp, "start time", "14:05:00", ""},
      {"Score A: 12.5 Punkte", kTestResults, "Score A", "12.5", "Punkte"},
      {"Score A: 3 von 10 Punkten", kTestResults, "Score A", "3 von 10", "Punkten"},
      {"Score A: 12.5 ", kTestResults, "Score A", "12.5", ""},
      {"Score A: 42", kTestResults, "Score A", "42", ""},
      {"Score A:42", kTestResults, "Score A", "42", ""},
      {"Score A: 7  kg", kTestResults, "Score A", "7 ", "kg"},
      {"Score A:    ", kTestResults, "Score A", "", ""},
      {"Score A:", kTestResults, "Score A", "", ""},
      {"no colon at all", kTestResults, "", "", ""},
      {"Score A: 12 Punkte", kStringResults, "Score A", "12 Punkte", ""},
      {" label : value  ", kAdditionalText, " label ", "value  ", ""},
      {"a: b: c", kMetaInformation, "a", "b: c", ""},
      {"x:\t5", kPatientIdentification, "x", "\t5", ""},
      {"name: Hans M\xFCller", kPatientIdentification, "name", "Hans M\xFCller", ""},
      {"Score: 5 Punkte", kNoSection, "Score", "5 Punkte", ""},
      {":", kTestResults, "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // The first colon ends the label, so 14:05:00 keeps its own colons in the value. Without a
    // colon all three parts come back empty.
    LineParts parts = SplitLine(row.line, row.kind);
    EXPECT_EQ(parts.label.view(), row.label);
    EXPECT_EQ(parts.value.view(), row.value);
    EXPECT_EQ(parts.unit.view(), row.unit);
  }
}

TEST(SectionTest, HeaderLines) {
  struct Row {
    const char* line;
    bool header;
  } rows[] = {
      {"[time stamp]", true},
      {"[]", true},
      {"[time stamp] ", false},
      {" [time stamp]", false},
      {"[", false},
      {"]", false},
      {"", false},
      {"[a] b", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // The brackets must be the very first and last characters: a space outside them or a lone
    // bracket makes an ordinary line.
    EXPECT_EQ(IsSectionHeader(row.line), row.header);
  }
}

TEST(SectionTest, Classification) {
  struct Row {
    const char* header;
    // Names match by exact letter case, and a line that holds two of them is expected to take the
    // kind of the second.
    int kind;
  } rows[] = {
      {"[patient identification]", kPatientIdentification},
      {"[Patient identification]", kOtherSection},
      {"[time stamp]", kTimeStamp},
      {"[session log]", kSessionLog},
      {"[Q1 raw data]", kRawData},
      {"[raw data]", kOtherSection},
      {"[Q1 additional text information]", kAdditionalText},
      {"[Q1 computed test results]", kTestResults},
      {"[Q1 computed test string results]", kStringResults},
      {"[Q1 meta information]", kMetaInformation},
      {"[end of file]", kOtherSection},
      {"[Q1 meta information][Q1 raw data]", kRawData},
      {"[Q1 computed test results][Q1 additional text information]", kAdditionalText},
      {"[Q1 Computed Test Results]", kOtherSection},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.header);
    EXPECT_EQ(ClassifySection(row.header), row.kind);
  }
}

TEST(RecodingTest, Pairs) {
  struct Row {
    const char* name;
    std::vector<ShortString> sources, targets;
    LineParts in, out;
  } rows[] = {
      {"chained pairs", {"ja", "1"}, {"1", "yes"}, {"q", "ja", ""}, {"q", "yes", ""}},
      {"surplus sources change nothing", {"a", "b"}, {"x"}, {"b", "b", "b"}, {"b", "b", "b"}},
      {"whole texts only", {"ja"}, {"1"}, {"ja?", "jaja", " ja"}, {"ja?", "jaja", " ja"}},
      {"value, unit and label", {"Punkte"}, {"P"}, {"Punkte", "Punkte", "Punkte"}, {"P", "P", "P"}},
      {"empty source meets every empty part", {""}, {"kA"}, {"", "", ""}, {"kA", "kA", "kA"}},
      {"letter case counts", {"JA"}, {"1"}, {"l", "ja", ""}, {"l", "ja", ""}},
      {"label into a mapped label",
       {"patient"},
       {"name"},
       {"patient", "Hans", ""},
       {"name", "Hans", ""}},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    ErgexpSettings settings;
    // Sources and targets pair up by index, and each pair works on the result of the one before:
    // "ja" becomes "1" by the first pair and "yes" by the second. A source without a target is
    // passed over.
    for (const ShortString& s : row.sources) settings.recodesource.Add(s);
    for (const ShortString& t : row.targets) settings.recodetarget.Add(t);
    LineParts parts = row.in;
    ApplyRecoding(settings, &parts);
    EXPECT_EQ(parts.label, row.out.label);
    EXPECT_EQ(parts.value, row.out.value);
    EXPECT_EQ(parts.unit, row.out.unit);
  }
}

TEST(ResultTextTest, DateAndTimeByPosition) {
  EXPECT_EQ(DateFromResultText("05.03.2007").view(), "05032007");
  EXPECT_EQ(DateFromResultText("").view(), "");
  // Characters 1-2, 4-5 and 7-10 are taken whatever they are, here "5.", ".2" and "07", so the
  // reader relies on leading zeros.
  EXPECT_EQ(DateFromResultText("5.3.2007").view(), "5..207");
  EXPECT_EQ(TimeFromResultText("14:05:00").view(), "140500");
  EXPECT_EQ(TimeFromResultText("14:05").view(), "1405");
}

}  // namespace
