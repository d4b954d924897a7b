// Examination and test-result mapping: time stamp, meta information, additional text, test
// and string results, test idents. Expected field lines are written out by hand.
#include "ergexp/result_mapping.h"

#include <string>
#include <vector>

#include "tests/ergexp/mapping_test_support.h"

namespace {

// Feeds single split lines to the mapping functions and compares the exact field lines they write.
// An expected line is three digits of total length, a four-digit field number, the content and CR
// LF, so "ALLG00" in field 8402 counts 3 + 4 + 6 + 2 = 015. The functions pass state on through
// the shared values: the time-stamp lines store the date and time that later results print, the
// line counter numbers the idents, and held meta texts wait for a flush. The settings pick GDT or
// LDT output and switch fields on or off. Output accumulates within a test, so later comparisons
// include the earlier lines.
class ResultMappingTest : public MappingTest {
 protected:
  // Most tests map results without a time stamp line before them, so date and time are preset here
  // in the digits-only form that MapTimeStamp would store.
  void SetUp() override {
    values.date_of_test = "05032007";
    values.start_time = "140500";
  }
  void TimeStamp(std::string_view label, std::string_view value) {
    // The last argument is the whole unsplit line. It is left empty in these helpers, which shows
    // that the four mappers work from the split parts; MapAdditionalText is the one that gets real
    // text there.
    MapTimeStamp(conversion, Parts(label, value), ShortString());
  }
  void Meta(std::string_view label, std::string_view value) {
    MapMetaInformation(conversion, Parts(label, value), ShortString());
  }
  void Test(std::string_view label, std::string_view value, std::string_view unit) {
    MapTestResult(conversion, Parts(label, value, unit), ShortString());
  }
  void String(std::string_view label, std::string_view value) {
    MapStringResult(conversion, Parts(label, value), ShortString());
  }
};

// --- Time stamp -------------------------------------------------------------------------------

TEST_F(ResultMappingTest, TimeStampInGdt) {
  // A start time is only stored. The date line is the one that writes, and it writes two fields:
  // 8402 with the device method and 6200 with the date.
  TimeStamp("start time", "09:15:30");
  EXPECT_EQ(Written(), "");
  EXPECT_EQ(values.start_time, "091530");

  TimeStamp("date of test", "24.12.2006");
  EXPECT_EQ(values.date_of_test, "24122006");
  EXPECT_EQ(Written(), "0158402ALLG00\r\n017620024122006\r\n");
}

TEST_F(ResultMappingTest, TimeStampDetails) {
  TimeStamp("start time", "14:05");
  EXPECT_EQ(values.start_time, "1405");

  settings.field8402devicemethod = "FRAB01";
  // An empty date still writes both fields and clears the stored one. Field 6200 then has no
  // content and the smallest length, 3 + 4 + 2 = 009.
  TimeStamp("date of test", "");
  EXPECT_EQ(values.date_of_test, "");
  EXPECT_EQ(Written(), "0158402FRAB01\r\n0096200\r\n");

  // Only the two labels count, exactly as written.
  TimeStamp("Date of test", "01.01.2000");
  // The trailing space makes this a different label, so the stored time must stay 1405.
  TimeStamp("start time ", "10:00:00");
  TimeStamp("duration", "00:12:00");
  EXPECT_EQ(values.date_of_test, "");
  EXPECT_EQ(values.start_time, "1405");
  EXPECT_EQ(Written(), "0158402FRAB01\r\n0096200\r\n");
}

TEST_F(ResultMappingTest, TimeStampInLdtWritesNothing) {
  // LDT writes nothing here but must still store both values, because the test results print them
  // later in 8432 and 8433.
  settings.synthesizeldt = true;
  TimeStamp("date of test", "24.12.2006");
  TimeStamp("start time", "09:15:30");
  EXPECT_EQ(Written(), "");
  EXPECT_EQ(values.date_of_test, "24122006");
  EXPECT_EQ(values.start_time, "091530");
}

// --- Meta information and its flush ----------------------------------------------------------

TEST_F(ResultMappingTest, MetaInformationInGdt) {
  Meta("questionnaire language", "Deutsch");
  // This label and the next are not among the accepted ones and leave no line; "language of the
  // report" shows that a label merely starting with an accepted one does not count.
  Meta("created", "2007");
  Meta("language of the report", "Deutsch");
  Meta("questionnaire version", "2.1");
  Meta("language", "Deutsch");
  Meta("questionnaire language", "Deutsch (Hochdeutsch, Fassung f\xFCr Erwachsene ab 18 Jahren)");
  // The text is label, colon, space and value, cut to 60 characters, which gives the largest
  // length here, 9 + 60 = 069. The umlaut changes from \xFC to \x81, one byte for one byte, so the
  // recoding does not shift the cut.
  EXPECT_EQ(Written(),
            "0406227questionnaire language: Deutsch\r\n"
            "0356227questionnaire version: 2.1\r\n"
            "0266227language: Deutsch\r\n"
            "0696227questionnaire language: Deutsch (Hochdeutsch, Fassung f\x81r Er\r\n");
  // GDT never holds the texts back.
  EXPECT_EQ(values.language_text, "");
  EXPECT_EQ(values.version_text, "");
  // The section kind is set to the one that triggers a flush in LDT, so that the kind cannot be
  // what keeps field 8490 away.
  values.section_kind = kStringResults;
  FlushLanguageVersion(conversion);
  EXPECT_EQ(WrittenLines("8490").size(), 0u);
}

TEST_F(ResultMappingTest, MetaInformationInGdtSwitchedOff) {
  settings.writeout6227languageversion = false;
  Meta("questionnaire language", "Deutsch");
  Meta("questionnaire version", "2.1");
  EXPECT_EQ(Written(), "");
}

TEST_F(ResultMappingTest, MetaInformationInLdtIsHeldUntilStringResultsEnd) {
  settings.synthesizeldt = true;
  // In LDT the two texts are stored in values instead of being written, and "created" is dropped
  // just as in GDT.
  values.section_kind = kMetaInformation;
  Meta("questionnaire language", "Deutsch");
  Meta("questionnaire version", "2.1");
  Meta("created", "2007");
  EXPECT_EQ(Written(), "");
  EXPECT_EQ(values.language_text, "questionnaire language: Deutsch");
  EXPECT_EQ(values.version_text, "questionnaire version: 2.1");

  // Only the end of a string-results section writes them.
  for (int kind : {kNoSection, kPatientIdentification, kTimeStamp, kMetaInformation,
                   kAdditionalText, kTestResults, kOtherSection}) {
    // FlushLanguageVersion looks at the kind of the section that is ending, so the kind must be
    // set before each call.
    values.section_kind = kind;
    FlushLanguageVersion(conversion);
  }
  EXPECT_EQ(Written(), "");

  values.section_kind = kStringResults;
  FlushLanguageVersion(conversion);
  // In LDT these texts go to 8490, while GDT puts them in 6227; additional text uses the same two
  // fields the other way round. The first length is 9 + 31 = 040.
  const std::string both =
      "0408490questionnaire language: Deutsch\r\n"
      "0358490questionnaire version: 2.1\r\n";
  EXPECT_EQ(Written(), both);
  // The texts stay and come again after a later string-results section.
  FlushLanguageVersion(conversion);
  EXPECT_EQ(Written(), both + both);
}

TEST_F(ResultMappingTest, LdtFlushSkipsAnEmptyText) {
  settings.synthesizeldt = true;
  // No language line is given, so its text stays empty and the flush must leave it out altogether
  // rather than write an 8490 without content.
  Meta("questionnaire version", "2.1");
  Meta("questionnaire version", "2.2");  // the last one wins
  values.section_kind = kStringResults;
  FlushLanguageVersion(conversion);
  EXPECT_EQ(Written(), "0358490questionnaire version: 2.2\r\n");
}

TEST_F(ResultMappingTest, LdtLanguageVersionSwitchedOff) {
  settings.synthesizeldt = true;
  settings.writeout8490languageversion = false;
  Meta("questionnaire language", "Deutsch");
  EXPECT_EQ(values.language_text, "");
  // The text is set by hand because the switch already kept Meta from storing it. This way the
  // flush is shown to obey the switch on its own.
  values.language_text = "questionnaire language: Deutsch";
  values.section_kind = kStringResults;
  FlushLanguageVersion(conversion);
  EXPECT_EQ(Written(), "");
}

// --- Additional text -------------------------------------------------------------------------

TEST_F(ResultMappingTest, AdditionalTextInGdtTakesTheWholeLine) {
  // The split parts (here as a recoding might have left them) play no role.
  MapAdditionalText(conversion, Parts("X", "Y"),
                    "Bemerkung: Patient kam n\xFC"
                    "chtern");
  // A line without a colon has empty parts, yet its text is kept, because this mapper reads the
  // whole line.
  MapAdditionalText(conversion, Parts("", ""), "Freitext ohne Doppelpunkt");
  MapAdditionalText(conversion, Parts("Bemerkung", "..."),
                    "Bemerkung: Die Patientin hat den Fragebogen ohne fremde Hilfe "
                    "ausgef\xFCllt und abgegeben.");
  // The literals are split after \x81 because the following "c" is a hex digit and would otherwise
  // be read as part of the escape. The third line is cut after 60 characters, 9 + 60 = 069.
  EXPECT_EQ(Written(),
            "0408490Bemerkung: Patient kam n\x81"
            "chtern\r\n"
            "0348490Freitext ohne Doppelpunkt\r\n"
            "0698490Bemerkung: Die Patientin hat den Fragebogen ohne fremde Hilf\r\n");
}

TEST_F(ResultMappingTest, AdditionalTextInLdtIs6227) {
  settings.synthesizeldt = true;
  MapAdditionalText(conversion, Parts("Bemerkung", "ja"), "Bemerkung: ja");
  EXPECT_EQ(Written(), "0226227Bemerkung: ja\r\n");
}

// --- Test results ----------------------------------------------------------------------------

TEST_F(ResultMappingTest, TestResultInGdtWithDefaults) {
  // With default settings the ident is the first word plus the running number, so the first line
  // of the section gives Score01.
  Test("Score A", "12", "Punkte");
  EXPECT_EQ(Written(),
            "0168410Score01\r\n"
            "0168411Score A\r\n"
            "011842012\r\n"
            "0158421Punkte\r\n"
            "017843205032007\r\n"
            "0158439140500\r\n");
  EXPECT_EQ(values.section_line_count, 1);
}

TEST_F(ResultMappingTest, TestResultInLdt) {
  settings.synthesizeldt = true;
  settings.writeout8406and8407 = true;  // never in LDT
  Test("Score A", "12", "Punkte");
  // Compared with GDT only the time moves, from field 8439 to 8433; the date stays in 8432. The
  // switch for 8406 and 8407 has no effect in this mode.
  EXPECT_EQ(Written(),
            "0168410Score01\r\n"
            "0168411Score A\r\n"
            "011842012\r\n"
            "0158421Punkte\r\n"
            "017843205032007\r\n"
            "0158433140500\r\n");
}

TEST_F(ResultMappingTest, DateAndTimeFieldsFollowTheirModesSwitch) {
  // Each mode obeys only its own key.
  settings.writeout8432and8433 = false;
  // The rig of the fixture runs in GDT, so switching off the LDT key must leave both 8432 and 8439
  // in place.
  Test("A", "1", "x");
  EXPECT_EQ(WrittenLines("8432"), (std::vector<std::string>{"017843205032007\r\n"}));
  EXPECT_EQ(WrittenLines("8439"), (std::vector<std::string>{"0158439140500\r\n"}));

  ErgexpSettings gdt_off;
  gdt_off.writeout8432and8439 = false;
  // A rig of its own gives this case fresh settings and empty output, so nothing from the GDT
  // result above is mixed in.
  ConversionRig r1(gdt_off);
  MapTestResult(r1.conversion, Parts("A", "1", "x"), ShortString());
  EXPECT_EQ(r1.Written(), "0128410A01\r\n0108411A\r\n01084201\r\n0108421x\r\n");

  ErgexpSettings ldt_off;
  ldt_off.synthesizeldt = true;
  ldt_off.writeout8432and8433 = false;
  ConversionRig r2(ldt_off);
  MapTestResult(r2.conversion, Parts("A", "1", "x"), ShortString());
  EXPECT_EQ(r2.Written(), "0128410A01\r\n0108411A\r\n01084201\r\n0108421x\r\n");
}

TEST_F(ResultMappingTest, DateAndTimeBeforeTheFirstSelectedResult) {
  settings.writeout8406and8407 = true;
  Test("Score A", "12", "Punkte");
  Test("Score B", "7", "Punkte");
  EXPECT_EQ(WrittenLines("8406"), (std::vector<std::string>{"017840605032007\r\n"}));
  // Two results are mapped but the pair is written once, with the first line of the section.
  EXPECT_EQ(WrittenLines("8407"), (std::vector<std::string>{"0158407140500\r\n"}));
  // They open the section's fields.
  EXPECT_EQ(Written().substr(0, 32), "017840605032007\r\n0158407140500\r\n");
}

TEST_F(ResultMappingTest, NoDateAndTimeWhenTheFirstLineIsNotSelected) {
  settings.writeout8406and8407 = true;
  settings.selectlabel.Add("Score B");
  Test("Score A", "12", "Punkte");
  Test("Score B", "7", "Punkte");
  EXPECT_EQ(WrittenLines("8406").size(), 0u);
  EXPECT_EQ(WrittenLines("8407").size(), 0u);
  EXPECT_EQ(WrittenLines("8410"), (std::vector<std::string>{"0168410Score02\r\n"}));
}

TEST_F(ResultMappingTest, MissingUnit) {
  const struct {
    const char* name;
    bool unit_on;
    // Replacement fills an empty unit with "kA" but does not bring back a switched-off field 8421.
    // With neither replacement nor unit, the field is still written, empty and with length 009.
    bool replace;
    std::vector<std::string> expected;
  } cases[] = {
      {"kA", true, true, {"0118421kA\r\n"}},
      {"empty", true, false, {"0098421\r\n"}},
      {"no unit field", false, true, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ErgexpSettings s;
    s.writeout8421unit = row.unit_on;
    s.replaceMissingUnitWithkAfor8421 = row.replace;
    ConversionRig r(s);
    MapTestResult(r.conversion, Parts("Score A", "12", ""), ShortString());
    EXPECT_EQ(r.WrittenLines("8421"), row.expected);
    EXPECT_EQ(r.WrittenLines("8420"), (std::vector<std::string>{"011842012\r\n"}));
  }
}

TEST_F(ResultMappingTest, TestIdentSwitchedOff) {
  settings.writeout8410testident = false;
  Test("Score A", "12", "Punkte");
  // With the ident switched off a result starts at 8411, whose line is 9 + 7 = 16 characters long.
  EXPECT_EQ(Written().substr(0, 16), "0168411Score A\r\n");
  EXPECT_EQ(WrittenLines("8410").size(), 0u);
}

TEST_F(ResultMappingTest, TestResultTextsAreCutTo70) {
  // Label, value and unit are 80 characters each and differ near their ends, so a cut at 70 shows:
  // 6 + 64 characters remain of the label, and the lengths become 9 + 70 = 079. The ident still
  // uses only the first word.
  const std::string label = "Skala " + std::string(74, 'L');
  const std::string value = std::string(79, '9') + "!";
  const std::string unit = std::string(75, 'u') + "vwxyz";
  Test(label, value, unit);
  EXPECT_EQ(WrittenLines("8410"), (std::vector<std::string>{"0168410Skala01\r\n"}));
  EXPECT_EQ(WrittenLines("8411"),
            (std::vector<std::string>{"0798411Skala " + std::string(64, 'L') + "\r\n"}));
  EXPECT_EQ(WrittenLines("8420"),
            (std::vector<std::string>{"0798420" + std::string(70, '9') + "\r\n"}));
  EXPECT_EQ(WrittenLines("8421"),
            (std::vector<std::string>{"0798421" + std::string(70, 'u') + "\r\n"}));
}

TEST_F(ResultMappingTest, SelectLabelFiltersButEveryLineCounts) {
  settings.selectlabel.Add("Score B");
  settings.selectlabel.Add("Score D");
  Test("Score A", "12", "Punkte");
  Test("Score B", "7", "Punkte");
  // This line and the next are not selected but are counted all the same, which is why Score D
  // gets number 05 and not 02.
  Test("", "", "");          // a line without a colon
  Test("score D", "1", "");  // case matters
  Test("Score D", "3", "");
  EXPECT_EQ(values.section_line_count, 5);
  EXPECT_EQ(Written(),
            "0168410Score02\r\n"
            "0168411Score B\r\n"
            "01084207\r\n"
            "0158421Punkte\r\n"
            "017843205032007\r\n"
            "0158439140500\r\n"
            "0168410Score05\r\n"
            "0168411Score D\r\n"
            "01084203\r\n"
            "0118421kA\r\n"
            "017843205032007\r\n"
            "0158439140500\r\n");
}

TEST_F(ResultMappingTest, LineWithoutColonIsAResultWhenAllAreSelected) {
  Test("", "", "");
  // An empty label leaves only the running number as ident, "01". Label and value are written as
  // empty fields, and the missing unit becomes "kA" by default.
  EXPECT_EQ(Written(),
            "011841001\r\n"
            "0098411\r\n"
            "0098420\r\n"
            "0118421kA\r\n"
            "017843205032007\r\n"
            "0158439140500\r\n");
}

TEST_F(ResultMappingTest, RunningNumberHasTwoDigitsAtLeast) {
  // The number is padded to two digits, so the ident keeps its length from 01 to 10.
  for (int i = 0; i < 10; ++i) Test("Item", "1", "x");
  EXPECT_EQ(WrittenLines("8410"),
            (std::vector<std::string>{"0158410Item01\r\n", "0158410Item02\r\n", "0158410Item03\r\n",
                                      "0158410Item04\r\n", "0158410Item05\r\n", "0158410Item06\r\n",
                                      "0158410Item07\r\n", "0158410Item08\r\n", "0158410Item09\r\n",
                                      "0158410Item10\r\n"}));
}

TEST_F(ResultMappingTest, RunningNumberFromOneHundred) {
  // The counter is raised before it is used, so 99 gives 100 for this result. The string result
  // shares the counter and gets 101.
  values.section_line_count = 99;
  Test("Item", "1", "x");
  String("Item", "ja");
  EXPECT_EQ(WrittenLines("8410"),
            (std::vector<std::string>{"0168410Item100\r\n", "0178410Items101\r\n"}));
}

TEST_F(ResultMappingTest, NewSectionStartsAgainAtOne) {
  Test("Item", "1", "x");
  Test("Item", "1", "x");
  // The mappers never reset the counter themselves; without this line the third ident would be
  // Item03.
  values.section_line_count = 0;  // what the pass does at a header line
  Test("Item", "1", "x");
  EXPECT_EQ(
      WrittenLines("8410"),
      (std::vector<std::string>{"0158410Item01\r\n", "0158410Item02\r\n", "0158410Item01\r\n"}));
}

// --- Test idents -----------------------------------------------------------------------------

// The 8410 line that the test result and the string result of `label` get.
struct IdentLines {
  std::vector<std::string> test;
  std::vector<std::string> string;
};

// Maps the label once as a test result and once as a string result and returns the 8410 lines of
// both. Each mapping gets its own rig and starts from the same count; in a shared rig the second
// would be numbered one higher.
IdentLines IdentsOf(int algorithm, const std::string& label, int lines_before) {
  ErgexpSettings s;
  s.writeout8410algorithm = static_cast<int16_t>(algorithm);
  IdentLines result;
  {
    ConversionRig r(s);
    r.values.section_line_count = lines_before;
    MapTestResult(r.conversion, Parts(label, "5", "Punkte"), ShortString());
    result.test = r.WrittenLines("8410");
  }
  {
    ConversionRig r(s);
    r.values.section_line_count = lines_before;
    MapStringResult(r.conversion, Parts(label, "auff\xE4llig"), ShortString());
    result.string = r.WrittenLines("8410");
  }
  return result;
}

TEST(TestIdentTest, SixAlgorithmsOnTheThirdLine) {
  // Only algorithm 1 puts the running number into the ident; two lines before give 03. The others
  // depend on the label alone. Except in algorithm 2, a string result is marked with an "s", for
  // which the text is shortened where needed: "Depressi" becomes "Depress" + "s". In algorithm 1
  // both idents coincide, since "Depre" + "s" equals the test's "Depres".
  const struct {
    int algorithm;
    std::string test;
    std::string string;
  } cases[] = {
      {1, "0178410Depres03\r\n", "0178410Depres03\r\n"},
      {2, "0308410Depression Score HADS\r\n", "0308410Depression Score HADS\r\n"},
      {3, "0168410DepreSH\r\n", "0178410DepreSHs\r\n"},
      {4, "0158410DSHADS\r\n", "0168410DSHADSs\r\n"},
      {5, "0178410Depressi\r\n", "0178410Depresss\r\n"},
      {6, "0178410Depressi\r\n", "0178410Depresss\r\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.algorithm);
    IdentLines got = IdentsOf(row.algorithm, "Depression Score HADS", 2);
    // Comparing with a vector of one element also checks that just one 8410 line is written.
    EXPECT_EQ(got.test, std::vector<std::string>{row.test});
    EXPECT_EQ(got.string, std::vector<std::string>{row.string});
  }
}

TEST(TestIdentTest, OtherLabels) {
  // 11 + 69 = 80 characters, so the cut to 70 leaves 59 of the G's.
  const std::string long_label = "Gesamtwert " + std::string(69, 'G');  // 80 characters
  // Apart from algorithm 2 and the running number, the limits are 6 characters in algorithm 1, 5
  // for a string result before its "s", and 8 in algorithms 3 to 6, or 7 before the "s". Algorithm
  // 3 turns "Hamilton Angst Depression Skala Gesamt Wert" into "Hamil" plus A, D, S and stops
  // there; two spaces in a row add no initial. Algorithm 4 takes plain A to Z and digits, so a
  // leading \xC4 is skipped.
  const struct {
    int algorithm;
    std::string label;
    std::string test;
    std::string string;
  } cases[] = {
      // Algorithm 1: a label without a space is its own first word.
      {1, "Gesamtpunktzahl", "0178410Gesamt01\r\n", "0178410Gesams01\r\n"},
      {1, "BDI", "0148410BDI01\r\n", "0158410BDIs01\r\n"},
      {1, "Abcdef X", "0178410Abcdef01\r\n", "0178410Abcdes01\r\n"},
      {1, "Abcde X", "0168410Abcde01\r\n", "0178410Abcdes01\r\n"},
      {1, "Abcd X", "0158410Abcd01\r\n", "0168410Abcds01\r\n"},
      {1, "", "011841001\r\n", "0128410s01\r\n"},
      // Algorithm 2: the label, cut to 70.
      {2, long_label, "0798410Gesamtwert " + std::string(59, 'G') + "\r\n",
       "0798410Gesamtwert " + std::string(59, 'G') + "\r\n"},
      // Algorithm 3: first word up to position 5, then word initials.
      {3, "Gesamtpunktzahl", "0148410Gesam\r\n", "0158410Gesams\r\n"},
      {3, "AB CD EF", "0138410ABCE\r\n", "0148410ABCEs\r\n"},
      {3, "HADS  Angst", "0148410HADSA\r\n", "0158410HADSAs\r\n"},
      {3, "Hamilton Angst Depression Skala Gesamt Wert", "0178410HamilADS\r\n",
       "0178410HamilADs\r\n"},
      // Algorithm 4: capitals and digits.
      {4, "ABCDEFGHIJ KL", "0178410ABCDEFGH\r\n", "0178410ABCDEFGs\r\n"},
      {4, "hads-d 7", "01084107\r\n", "01184107s\r\n"},
      {4, "\xC4RZTE", "0138410RZTE\r\n", "0148410RZTEs\r\n"},
      // Algorithm 5: the first characters.
      {5, "Kurz", "0138410Kurz\r\n", "0148410Kurzs\r\n"},
      // Algorithm 6: characters above code 32, letters of the upper half included.
      {6, "B\xE4r Test", "0168410B\x84rTest\r\n", "0178410B\x84rTests\r\n"},
      {6, "A B\tC D E F G H I J", "0178410ABCDEFGH\r\n", "0178410ABCDEFGs\r\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.algorithm) + " '" + row.label + "'");
    // No lines come before, so algorithm 1 numbers these idents 01.
    IdentLines got = IdentsOf(row.algorithm, row.label, 0);
    EXPECT_EQ(got.test, std::vector<std::string>{row.test});
    EXPECT_EQ(got.string, std::vector<std::string>{row.string});
  }
}

// --- String results --------------------------------------------------------------------------

TEST_F(ResultMappingTest, StringResults) {
  String("Diagnose", "leichte Depression");
  String("Kommentar", "");  // counts, writes nothing
  String("Empfehlung", "Kontrolle in 4 Wochen");
  EXPECT_EQ(values.section_line_count, 3);
  EXPECT_EQ(Written(),
            "0178410Diagns01\r\n"
            "0178411Diagnose\r\n"
            "0278480leichte Depression\r\n"
            "0178410Empfes03\r\n"
            "0198411Empfehlung\r\n"
            "0308480Kontrolle in 4 Wochen\r\n");
}

TEST_F(ResultMappingTest, StringResultsInLdtAreTheSame) {
  settings.synthesizeldt = true;
  String("Diagnose", "leichte Depression");
  EXPECT_EQ(Written(),
            "0178410Diagns01\r\n"
            "0178411Diagnose\r\n"
            "0278480leichte Depression\r\n");
}

TEST_F(ResultMappingTest, StringResultsSelection) {
  settings.selectlabel.Add("Empfehlung");
  // The ident switch is shared with the test results, so a string result then starts at 8411 too.
  settings.writeout8410testident = false;
  String("Diagnose", "leichte Depression");
  String("Empfehlung", "Kontrolle");
  EXPECT_EQ(values.section_line_count, 2);
  EXPECT_EQ(Written(), "0198411Empfehlung\r\n0188480Kontrolle\r\n");
}

TEST_F(ResultMappingTest, StringResultTextsAreCutTo70) {
  // One character over the limit for both texts, with a different last letter in the value, so a
  // cut at 71 would show.
  const std::string label = std::string(71, 'K');
  const std::string value = std::string(70, 'v') + "w";
  String(label, value);
  EXPECT_EQ(WrittenLines("8411"),
            (std::vector<std::string>{"0798411" + std::string(70, 'K') + "\r\n"}));
  EXPECT_EQ(WrittenLines("8480"),
            (std::vector<std::string>{"0798480" + std::string(70, 'v') + "\r\n"}));
}

}  // namespace
