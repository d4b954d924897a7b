// The GDT file's character set: the set 9206 declares (with 9218 for GDT 3.5), UTF-8 with and
// without its byte-order mark, code page 437 otherwise, and the settings that fix the reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patimp_test_support.h"

namespace {

using patimp_test::FieldLine;
using patimp_test::Fields;
using patimp_test::GoodFields;
using patimp_test::kGdtPath;
using patimp_test::kPidAbort;
using patimp_test::kPidHead;
using patimp_test::PatimpRig;
using patimp_test::Record;
using patimp_test::With;

// The three bytes of U+FEFF in UTF-8. The tests put them in front of a finished record, so no
// stated length counts them, neither that of the first line nor that of 8100.
constexpr const char* kBom = "\xEF\xBB\xBF";

// GoodFields() with the first and last name as the file holds them, and `extra` fields after
// the names (9206 comes late in many files, after the names it is about).
std::string NameRecord(const std::string& first, const std::string& last, const Fields& extra) {
  // With() replaces a value where it stands, so the names keep their place in the record. It takes
  // nullptr as "drop the field"; c_str() is never null, so an empty name would give an empty
  // field, not a missing one.
  Fields fields = With(With(GoodFields(), "3102", first.c_str()), "3101", last.c_str());
  // Appended as they are and not merged through With(), so `extra` keeps its order: some rows put
  // 9218 before 9206, others after it.
  fields.insert(fields.end(), extra.begin(), extra.end());
  // Built last, because Record() computes the lengths from the final bytes: "J\x81rgen" is 6 bytes
  // and gets 015, the same name in UTF-8 is 7 bytes and gets 016.
  return Record(fields);
}

// The whole .pid file expected for GoodFields() under another name. `name` is the first and last
// name joined by one blank, already in Windows-1252.
std::string PidWithName(const std::string& name) {
  return kPidHead + "group/pid: 4711\r\nname:  " + name + "\r\ndate of birth: 05.03.1961\r\n";
}

TEST(PatimpGdtCharsetTest, NamesReachThePidFileInWindows1252) {
  struct Row {
    const char* name;
    std::string ini;
    std::string gdt;
    std::string pid_name;  // as the .pid file holds it (Windows-1252)
  };
  // The literal is split before the "e" because a hex escape takes every hex digit that follows:
  // "\xDFe" would be read as one escape.
  const std::string juergen =
      "J\xFCrgen M\xFCller-L\xF6\xDF"
      "e";
  // Rows with the same bytes under different settings show what decides. \xA4 stays \xA4 under ISO
  // 8859-1, but is the euro sign under ISO 8859-15 and so becomes \x80. UTF-8 is judged over the
  // whole file: the lone \x81 in "M\x81ller" makes the \xC3\xBC of the first name two box-drawing
  // characters of code page 437, each replaced by \x80. A character without a counterpart thus
  // gives \x80 from code page 437, but "?" from UTF-8.
  const Row rows[] = {
      {"no 9206: code page 437", "",
       NameRecord("J\x81rgen",
                  "M\x81ller-L\x94\xE1"
                  "e",
                  {}),
       juergen},
      {"9206=2: code page 437", "",
       NameRecord("J\x81rgen",
                  "M\x81ller-L\x94\xE1"
                  "e",
                  {{"9206", "2"}}),
       juergen},
      {"9206=1: the German 7-bit set", "", NameRecord("J}rgen", "M}ller-L|~e", {{"9206", "1"}}),
       juergen},
      {"9206=1: every replaced character", "", NameRecord("[\\]", "{|}~@", {{"9206", "1"}}),
       "\xC4\xD6\xDC \xE4\xF6\xFC\xDF\xA7"},
      {"9206=3: ISO 8859-1", "",
       NameRecord("J\xFCrgen",
                  "M\xFCller-L\xF6\xDF"
                  "e",
                  {{"9206", "3"}}),
       juergen},
      {"9206=3 without 9218: the currency sign stays", "",
       NameRecord("\xA4\xA6\xA8", "\xB4\xB8\xBC\xBD\xBE", {{"9206", "3"}}),
       "\xA4\xA6\xA8 \xB4\xB8\xBC\xBD\xBE"},
      {"9206=3 with GDT 02.10: ISO 8859-1", "",
       NameRecord("\xA4", "D\xFCsseldorf", {{"9206", "3"}, {"9218", "02.10"}}),
       "\xA4 D\xFCsseldorf"},
      {"9206=3 with GDT 03.50: ISO 8859-15", "",
       NameRecord("\xA4\xA6\xA8", "\xB4\xB8\xBC\xBD\xBE\xFC", {{"9218", "03.50"}, {"9206", "3"}}),
       "\x80\x8A\x9A \x8E\x9E\x8C\x9C\x9F\xFC"},
      {"9206=3 with GDT 3.5: ISO 8859-15", "",
       NameRecord("\xA4", "M\xFCller", {{"9206", "3"}, {"9218", "3.5"}}), "\x80 M\xFCller"},
      {"9206=3 with GDT 3.10: ISO 8859-1", "",
       NameRecord("\xA4", "M\xFCller", {{"9206", "3"}, {"9218", "3.10"}}), "\xA4 M\xFCller"},
      {"UTF-8 without 9206", "",
       NameRecord("J\xC3\xBCrgen",
                  "M\xC3\xBCller-L\xC3\xB6\xC3\x9F"
                  "e",
                  {}),
       juergen},
      {"UTF-8: a letter 1252 lacks becomes its nearest, the rest ?", "",
       NameRecord("\xC5\x81ukasz", "\xE2\x82\xAC\xE2\x98\x83\xC5\xBD", {}), "Lukasz \x80?\x8E"},
      {"UTF-8: Polish letters", "", NameRecord("\xC5\x81ukasz", "Wi\xC5\x9Bniewski", {}),
       "Lukasz Wisniewski"},
      {"UTF-8: Turkish letters", "",
       NameRecord("Ay\xC5\x9F"
                  "e",
                  "\xC5\x9E"
                  "ahin",
                  {}),
       "Ayse Sahin"},
      {"UTF-8: decomposed umlaut", "", NameRecord("Ju\xCC\x88rgen", "Mu\xCC\x88ller", {}),
       "J\xFCrgen M\xFCller"},
      {"UTF-8: decomposed in 9206=3's place is not UTF-8", "",
       NameRecord("Ju\xCC\x88rgen", "M", {{"9206", "3"}}), "Ju\xCC\x88rgen M"},
      {"UTF-8 with its byte-order mark", "",
       kBom + NameRecord("J\xC3\xBCrgen",
                         "M\xC3\xBCller-L\xC3\xB6\xC3\x9F"
                         "e",
                         {}),
       juergen},
      {"byte-order mark, ASCII only", "", kBom + NameRecord("Anna", "Muster", {}), "Anna Muster"},
      // A file that says code page 437 but begins with the mark: the mark is what it is.
      {"byte-order mark before 9206=2", "",
       kBom + NameRecord("J\xC3\xBCrgen", "M\xC3\xBCller", {{"9206", "2"}}), "J\xFCrgen M\xFCller"},
      {"not well-formed UTF-8: code page 437", "", NameRecord("J\xC3\xBCrgen", "M\x81ller", {}),
       "J\x80\x80rgen M\xFCller"},
      {"9206 of a set unknown here, UTF-8", "",
       NameRecord("J\xC3\xBCrgen", "M\xC3\xBCller", {{"9206", "9"}}), "J\xFCrgen M\xFCller"},
      {"9206 of a set unknown here, code page 437", "",
       NameRecord("J\x81rgen", "M\x81ller", {{"9206", "9"}}), "J\xFCrgen M\xFCller"},
      {"9206 with blanks", "", NameRecord("J}rgen", "M}ller", {{"9206", " 1 "}}),
       "J\xFCrgen M\xFCller"},
      {"gdtcharset=437 reads 9206=3 as code page 437", "gdtcharset=437\r\n",
       NameRecord("J\xFCrgen", "M\xFCller", {{"9206", "3"}}), "J\x80rgen M\x80ller"},
      {"gdtcharset=437 reads UTF-8 as code page 437", "gdtcharset=437\r\n",
       NameRecord("J\xC3\xBCrgen", "M", {}), "J\x80\x80rgen M"},
      {"konvertCP437toANSI=0: no recoding, whatever 9206 says", "konvertCP437toANSI=0\r\n",
       NameRecord("J}rgen", "M\xC3\xBCller", {{"9206", "1"}}), "J}rgen M\xC3\xBCller"},
      {"konvertCP437toANSI=0 with UTF-8", "konvertCP437toANSI=0\r\n",
       NameRecord("J\xC3\xBCrgen", "M", {}), "J\xC3\xBCrgen M"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The fixed setting ends with its own CR LF, so that the row's setting starts on a new line.
    PatimpRig rig("foundwaitingtime=0\r\n" + row.ini, &row.gdt);
    EXPECT_EQ(rig.Run(), 0) << rig.fake.terminal.output;
    // Comparing the whole file also shows that the conversion left the number and the date of
    // birth alone.
    EXPECT_EQ(rig.Pid(), PidWithName(row.pid_name));
  }
}

// Lengths count the file's own bytes, before any conversion; a 9206 line with a wrong length
// is skipped, so it declares nothing either.
TEST(PatimpGdtCharsetTest, LengthsCountTheFilesBytes) {
  // "Müller" in UTF-8 is 7 bytes: a stated length of 015 (counting 6) is wrong.
  std::string utf8_short = Record(GoodFields()) + "0153101M\xC3\xBCller\r\n";
  // The bad line follows a complete record and is not counted, so 8100 still holds and the run
  // succeeds.
  PatimpRig rig("foundwaitingtime=0\r\nerrorwaitingtime=0\r\n", &utf8_short);
  EXPECT_EQ(rig.Run(), 0);
  // The message repeats the rejected line with the file's own bytes, not converted.
  EXPECT_TRUE(
      rig.Shows({"Fehler: angegebene und gefundene Feld\xE4nge stimmen nicht \xFC"
                 "berein:",
                 "0153101M\xC3\xBCller"}));
  // Had the line been taken, its 3101 would have replaced "Muster", since the last value of a
  // field wins.
  EXPECT_EQ(rig.Pid(), PidWithName("Anna Muster"));

  // The line states 12 bytes but has 11: 3 for the length, 4 for the identifier, 2 of content and
  // 2 for the line end.
  std::string wrong_9206 = NameRecord("J\x81rgen", "M", {}) + "0129206X1\r\n";
  PatimpRig skipped("foundwaitingtime=0\r\nerrorwaitingtime=0\r\n", &wrong_9206);
  EXPECT_EQ(skipped.Run(), 0);
  // \x81 read as \xFC is the code page 437 reading used when no set is declared.
  EXPECT_EQ(skipped.Pid(), PidWithName("J\xFCrgen M"));
}

// With the fixed code page 437 reading, the mark is part of the first line, as it always was:
// the record type line is skipped and the file has none.
TEST(PatimpGdtCharsetTest, ByteOrderMarkWithTheFixedReading) {
  std::string gdt = kBom + NameRecord("Anna", "Muster", {});
  PatimpRig rig("foundwaitingtime=0\r\nerrorwaitingtime=0\r\ngdtcharset=437\r\n", &gdt);
  // The missing record type is checked before the record length, which the skipped line would
  // upset as well, so the code is 97 and not 91.
  EXPECT_EQ(rig.Run(), 97);
  EXPECT_EQ(rig.Pid(), kPidAbort);
  EXPECT_TRUE(rig.fake.fs.Exists(kGdtPath));
}

TEST(PatimpGdtCharsetTest, DebugTraceNamesTheSet) {
  struct Row {
    std::string ini;
    std::string gdt;
    std::string line;
  };
  // The first row and the one with \xC3\xA4 belong together: plain ASCII without a mark is
  // reported as code page 437, and it takes a well-formed multi-byte character to have UTF-8
  // named. An absent 9218 leaves its place in the text empty.
  const Row rows[] = {
      {"", NameRecord("A", "B", {}), "Codepage 437 (ohne 9206)"},
      {"", NameRecord("A", "B", {{"9206", "2"}}), "Codepage 437 (9206=2)"},
      {"", NameRecord("A", "B", {{"9206", "1"}}), "deutscher 7-Bit-Zeichensatz (9206=1)"},
      {"", NameRecord("A", "B", {{"9206", "3"}}), "ISO 8859-1 (9206=3, 9218=)"},
      {"", NameRecord("A", "B", {{"9206", "3"}, {"9218", "03.50"}}),
       "ISO 8859-15 (9206=3, 9218=03.50)"},
      {"", NameRecord("\xC3\xA4", "B", {}), "UTF-8 (ohne 9206)"},
      {"", kBom + NameRecord("A", "B", {}), "UTF-8 (Byte-Order-Mark)"},
      {"gdtcharset=437\r\n", NameRecord("A", "B", {{"9206", "3"}}),
       "Codepage 437 (gdtcharset=437)"},
      {"konvertCP437toANSI=0\r\n", NameRecord("A", "B", {}),
       "keine Umwandlung (konvertCP437toANSI=0)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    PatimpRig rig("debug=1\r\nfoundwaitingtime=0\r\nerrorwaitingtime=0\r\n" + row.ini, &row.gdt);
    // With debug=1 the program stops for keys, so they are queued before the run.
    rig.fake.terminal.QueueKeys("abcdefgh");
    rig.Run();
    EXPECT_TRUE(rig.Shows({"Zeichensatz der GDT-Datei: " + row.line, "Lese GDT-Datei..."}))
        << rig.fake.terminal.output;
  }
}

}  // namespace

namespace {

// The debug trace says which captured field lost a character to the conversion; one that was
// only composed is no change.
TEST(PatimpGdtCharsetTest, DebugTraceNamesAFieldWithReplacedCharacters) {
  // One field for each outcome: a letter replaced by its nearest (3102), one that is only composed
  // (3101), and one with no counterpart at all (3107).
  const std::string gdt = NameRecord("\xC5\x81ukasz", "Mu\xCC\x88ller", {{"3107", "\xE6\x9D\x8E"}});
  PatimpRig rig("debug=1\r\nfoundwaitingtime=0\r\n", &gdt);
  rig.fake.terminal.input_ends = false;
  uint32_t next_key = 0;
  rig.fake.terminal.on_wait = [&](uint32_t now) {
    // Hands over a key at the first wait and then at most one per 100 ms of the fake clock, so
    // every stop of the trace gets its key however many there are.
    if (now >= next_key) {
      rig.fake.terminal.QueueKey('k');
      next_key = now + 100;
    }
  };
  EXPECT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.Pid(), PidWithName("Lukasz M\xFCller"));
  // The length shown is the file's: \xC5\x81ukasz is 7 bytes, so 016, though the converted name
  // has 6. In the same way 3107 shows 012 for 3 bytes that became a single "?".
  EXPECT_TRUE(rig.Shows({"<016 3102 Lukasz>",
                         "Hinweis: Zeichen ohne Entsprechung in Windows-1252 in 3102 ersetzt."}));
  EXPECT_TRUE(rig.Shows(
      {"<012 3107 ?>", "Hinweis: Zeichen ohne Entsprechung in Windows-1252 in 3107 ersetzt."}));
  const std::vector<std::string> lines = rig.Lines();
  // 017 is 8 bytes and 9 more: the decomposed umlaut takes three bytes, "u" and the two of the
  // combining mark.
  const auto mueller = std::find(lines.begin(), lines.end(), "<017 3101 M\xFCller>");
  // ASSERT and not EXPECT, here and in the next check: both end the test before an iterator at the
  // end is advanced or dereferenced.
  ASSERT_NE(mueller, lines.end());
  ASSERT_NE(mueller + 1, lines.end());
  // A note about a field would come right after the field's own line, so the line that follows
  // must not start with one.
  EXPECT_NE((mueller + 1)->substr(0, 8), "Hinweis:");
}

}  // namespace
