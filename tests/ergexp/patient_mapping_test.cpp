// Patient identification mapping: patient number chain, names, initials, date of birth.
// Expected field lines are written out by hand: three length digits, four identifier digits,
// the content (code page 437, control characters as 0xFE), CR LF.
#include "ergexp/patient_mapping.h"

#include <string>
#include <vector>

#include "tests/ergexp/mapping_test_support.h"

namespace {

// Fixture for the tests that use one shared conversion. The conversion, settings, values and rig
// come from MappingTest; a test changes settings first and then calls Map, and the mapping sees
// the change at that call. The table tests build a ConversionRig per row instead, so rows cannot
// influence one another.
class PatientMappingTest : public MappingTest {
 protected:
  // Enters through the public mapping function with a label and value that are already split. The
  // third argument is an empty ShortString in all calls of this suite, so these tests say nothing
  // about other values for it.
  void Map(std::string_view label, std::string_view value) {
    MapPatientIdentification(conversion, Parts(label, value), ShortString());
  }
};

// One patient number and the field line it must give. A row switches on just the steps it needs,
// so a failure points at one step or at the order of two.
struct PidCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture anything. It is called
  // without a null test, which is why rows that change no setting name Defaults.
  void (*configure)(ErgexpSettings&);
  std::string value;  // as the line split hands it over: leading spaces already gone
  // The length counts itself, the identifier and CR LF, so it is the content length plus 9: "0012
  // 34" has 7 characters and starts with 016. Literals are broken in two where a hex escape is
  // followed by a digit, since "\xFE12" would be read as a single escape.
  std::string expected;
};

void Defaults(ErgexpSettings&) {}

// The rows follow the order of the chain: trim, tests that reset the number to "0", deletions,
// stripping of zeros, padding. Each step works on the result of the one before, so several rows
// switch on two steps whose exchange would give a different line. A new step needs rows of both
// kinds.
TEST_F(PatientMappingTest, PatientNumberChain) {
  const PidCase cases[] = {
      // Step 1 (on by default).
      {"default trims the ends only", Defaults, "0012 34 ", "01630000012 34\r\n"},
      {"trim off keeps the spaces",
       [](ErgexpSettings& s) { s.pid_delete_leading_trailing_spaces = false; }, " 12 ",
       "0133000 12 \r\n"},
      {"trim removes spaces only, not a tab", Defaults, "\t12",
       "0123000\xFE"
       "12\r\n"},
      // Step 2.
      {"space inside resets",
       [](ErgexpSettings& s) { s.pid_if_pid_has_interspersed_spaces_then_reset_to_zero = true; },
       "12 34", "01030000\r\n"},
      {"end spaces are trimmed before the space test",
       [](ErgexpSettings& s) { s.pid_if_pid_has_interspersed_spaces_then_reset_to_zero = true; },
       "1234 ", "01330001234\r\n"},
      {"with trim off an end space resets",
       [](ErgexpSettings& s) {
         // Without the trim the leading space survives, and the space test does not tell it from
         // one between digits. The content becomes "0", hence length 010.
         s.pid_delete_leading_trailing_spaces = false;
         s.pid_if_pid_has_interspersed_spaces_then_reset_to_zero = true;
       },
       " 1234", "01030000\r\n"},
      // Step 3.
      {"control character resets",
       [](ErgexpSettings& s) {
         // The tab has code 9. The whole number is replaced by a single "0"; the digits around the
         // tab are not kept.
         s.pid_if_pid_has_interspersed_chars_below_32_then_reset_to_zero = true;
       },
       "12\t34", "01030000\r\n"},
      // Step 4.
      {"character above 126 resets",
       [](ErgexpSettings& s) {
         // The test works on the value as it comes in, where this character has code 228, before
         // any conversion to code page 437.
         s.pid_if_pid_has_interspersed_chars_above_126_then_reset_to_zero = true;
       },
       "12\xE4"
       "34",
       "01030000\r\n"},
      {"DEL (127) counts as above 126",
       [](ErgexpSettings& s) {
         // Guards the boundary: 127 is the first code that resets, although DEL is still within
         // ASCII.
         s.pid_if_pid_has_interspersed_chars_above_126_then_reset_to_zero = true;
       },
       "12\x7F", "01030000\r\n"},
      // Step 5.
      {"non-digit resets",
       [](ErgexpSettings& s) { s.pid_if_pid_has_interspersed_nondigits_then_reset_to_zero = true; },
       "A123", "01030000\r\n"},
      {"digits only stay, leading zeros too",
       [](ErgexpSettings& s) { s.pid_if_pid_has_interspersed_nondigits_then_reset_to_zero = true; },
       "0042", "01330000042\r\n"},
      // Step 6.
      {"eleven characters reset",
       [](ErgexpSettings& s) { s.pid_if_pid_exceeds_10_digits_reset_to_zero = true; },
       "12345678901", "01030000\r\n"},
      {"ten characters stay",
       [](ErgexpSettings& s) { s.pid_if_pid_exceeds_10_digits_reset_to_zero = true; }, "1234567890",
       "01930001234567890\r\n"},
      {"every character counts, not only digits",
       [](ErgexpSettings& s) { s.pid_if_pid_exceeds_10_digits_reset_to_zero = true; },
       "12-345-6789", "01030000\r\n"},
      {"length is tested after the trim",
       [](ErgexpSettings& s) { s.pid_if_pid_exceeds_10_digits_reset_to_zero = true; },
       "1234567890  ", "01930001234567890\r\n"},
      {"with trim off a trailing space makes eleven",
       [](ErgexpSettings& s) {
         // Ten digits and one space make eleven characters, so the limit is exceeded. In the row
         // before, two spaces do no harm because the trim has already taken them away.
         s.pid_delete_leading_trailing_spaces = false;
         s.pid_if_pid_exceeds_10_digits_reset_to_zero = true;
       },
       "1234567890 ", "01030000\r\n"},
      // Step 7.
      {"spaces deleted", [](ErgexpSettings& s) { s.pid_delete_interspersed_spaces = true; },
       "12 3 4", "01330001234\r\n"},
      {"reset before deletion: space test wins",
       [](ErgexpSettings& s) {
         // Deleting first would turn "12 34" into "1234", the space test would find nothing and
         // the line would be 013 long. The reset must see the value while the space is still
         // there.
         s.pid_if_pid_has_interspersed_spaces_then_reset_to_zero = true;
         s.pid_delete_interspersed_spaces = true;
       },
       "12 34", "01030000\r\n"},
      // Step 8.
      {"control characters deleted",
       [](ErgexpSettings& s) { s.pid_delete_any_chars_below_32 = true; }, "12\t34\x1F",
       "01330001234\r\n"},
      {"reset before deletion: control test wins",
       [](ErgexpSettings& s) {
         // Same order rule for control characters: with the tab deleted first, 1234 would be
         // written instead of 0.
         s.pid_if_pid_has_interspersed_chars_below_32_then_reset_to_zero = true;
         s.pid_delete_any_chars_below_32 = true;
       },
       "12\t34", "01030000\r\n"},
      // Step 9.
      {"characters above 126 deleted",
       [](ErgexpSettings& s) { s.pid_delete_any_chars_above_126 = true; },
       "12\xE4"
       "34\xFF",
       "01330001234\r\n"},
      {"reset before deletion: above-126 test wins",
       [](ErgexpSettings& s) {
         // Same order rule for the upper range: deletion first would hide the character from the
         // test and let 1234 through.
         s.pid_if_pid_has_interspersed_chars_above_126_then_reset_to_zero = true;
         s.pid_delete_any_chars_above_126 = true;
       },
       "12\xE4"
       "34",
       "01030000\r\n"},
      // Step 10.
      {"non-digits deleted", [](ErgexpSettings& s) { s.pid_delete_any_non_digits = true; },
       "A-12/3", "0123000123\r\n"},
      {"reset before deletion: non-digit test wins",
       [](ErgexpSettings& s) {
         // The deletion alone gives 123, as the row before shows. With both on, the reset has to
         // win, or a number containing letters would pass as a shorter, different one.
         s.pid_if_pid_has_interspersed_nondigits_then_reset_to_zero = true;
         s.pid_delete_any_non_digits = true;
       },
       "A-12/3", "01030000\r\n"},
      {"length test sees the number before the deletion",
       [](ErgexpSettings& s) {
         // The value has eleven characters but nine digits. Tested before the deletion it is too
         // long and becomes "0"; tested afterwards it would stay, as in the next row.
         s.pid_if_pid_exceeds_10_digits_reset_to_zero = true;
         s.pid_delete_any_non_digits = true;
       },
       "12-345-6789", "01030000\r\n"},
      {"deletion alone keeps nine digits",
       [](ErgexpSettings& s) { s.pid_delete_any_non_digits = true; }, "12-345-6789",
       "0183000123456789\r\n"},
      {"all deletions in a row",
       [](ErgexpSettings& s) {
         // Traced through: the trim drops the last space, then the inner space, the tab, character
         // 0xE4 and the "x" go in turn. What remains is "012", so the length is 3 + 9 = 012. The
         // leading zero stays because stripping is off.
         s.pid_delete_interspersed_spaces = true;
         s.pid_delete_any_chars_below_32 = true;
         s.pid_delete_any_chars_above_126 = true;
         s.pid_delete_any_non_digits = true;
       },
       "0\t1\xE4 2x ", "0123000012\r\n"},
      // Step 11.
      {"leading zeros stripped", [](ErgexpSettings& s) { s.pid_strip_all_leading_zeros = true; },
       "000120", "0123000120\r\n"},
      {"only zeros become empty", [](ErgexpSettings& s) { s.pid_strip_all_leading_zeros = true; },
       "0000", "0093000\r\n"},
      {"strip after the deletions",
       [](ErgexpSettings& s) {
         // "A0012" becomes "0012" and then "12". Stripping first would stop at the "A" and leave
         // both zeros in the number.
         s.pid_delete_any_non_digits = true;
         s.pid_strip_all_leading_zeros = true;
       },
       "A0012", "011300012\r\n"},
      {"strip after a reset gives an empty number",
       [](ErgexpSettings& s) {
         // The "0" put in by the reset counts as a leading zero as well, so stripping leaves
         // nothing. The line is still written, with empty content and length 009.
         s.pid_if_pid_has_interspersed_nondigits_then_reset_to_zero = true;
         s.pid_strip_all_leading_zeros = true;
       },
       "A123", "0093000\r\n"},
      // Step 12.
      {"padded to eight", [](ErgexpSettings& s) { s.pid_add_leading_zeros_up_to_n_digits = 8; },
       "123", "017300000000123\r\n"},
      {"eight characters unchanged",
       [](ErgexpSettings& s) { s.pid_add_leading_zeros_up_to_n_digits = 8; }, "12345678",
       "017300012345678\r\n"},
      {"nine characters never cut",
       [](ErgexpSettings& s) { s.pid_add_leading_zeros_up_to_n_digits = 8; }, "123456789",
       "0183000123456789\r\n"},
      {"empty value padded", [](ErgexpSettings& s) { s.pid_add_leading_zeros_up_to_n_digits = 4; },
       "", "01330000000\r\n"},
      {"padding pads a letter number too",
       [](ErgexpSettings& s) { s.pid_add_leading_zeros_up_to_n_digits = 5; }, "A1",
       "0143000000A1\r\n"},
      {"reset, strip and pad",
       [](ErgexpSettings& s) {
         // "A123" becomes "0", then empty, then "00000". Padding comes last and also fills an
         // empty number, so the content is five zeros and the length 014.
         s.pid_if_pid_has_interspersed_nondigits_then_reset_to_zero = true;
         s.pid_strip_all_leading_zeros = true;
         s.pid_add_leading_zeros_up_to_n_digits = 5;
       },
       "A123", "014300000000\r\n"},
      {"reset and pad without strip",
       [](ErgexpSettings& s) {
         // Here the "0" of the reset survives and is filled up to "000", so the width holds with
         // or without stripping.
         s.pid_if_pid_has_interspersed_nondigits_then_reset_to_zero = true;
         s.pid_add_leading_zeros_up_to_n_digits = 3;
       },
       "A1", "0123000000\r\n"},
      {"strip then pad back",
       [](ErgexpSettings& s) {
         // "000123" has six characters, more than the width of 5, so padding alone would change
         // nothing. Stripped to "123" first, it is filled up to "00123".
         s.pid_strip_all_leading_zeros = true;
         s.pid_add_leading_zeros_up_to_n_digits = 5;
       },
       "000123", "014300000123\r\n"},
      {"every step on",
       [](ErgexpSettings& s) {
         // A plain number must get through with all steps on: the trim gives "0012034", no test
         // resets its seven digits, the deletions find nothing, stripping gives "12034" and
         // padding to 6 gives "012034", length 015.
         s.pid_if_pid_has_interspersed_spaces_then_reset_to_zero = true;
         s.pid_if_pid_has_interspersed_chars_below_32_then_reset_to_zero = true;
         s.pid_if_pid_has_interspersed_chars_above_126_then_reset_to_zero = true;
         s.pid_if_pid_has_interspersed_nondigits_then_reset_to_zero = true;
         s.pid_if_pid_exceeds_10_digits_reset_to_zero = true;
         s.pid_delete_interspersed_spaces = true;
         s.pid_delete_any_chars_below_32 = true;
         s.pid_delete_any_chars_above_126 = true;
         s.pid_delete_any_non_digits = true;
         s.pid_strip_all_leading_zeros = true;
         s.pid_add_leading_zeros_up_to_n_digits = 6;
       },
       "0012034 ", "0153000012034\r\n"},
  };
  for (const PidCase& row : cases) {
    SCOPED_TRACE(row.name);
    ErgexpSettings s;
    row.configure(s);
    // Built after configure has run, so the conversion starts with the row's settings. The
    // fixture's Map is not usable here, since it is tied to the fixture's own conversion.
    ConversionRig r(s);
    MapPatientIdentification(r.conversion, Parts("group/pid", row.value), ShortString());
    EXPECT_EQ(r.Written(), row.expected);
  }
}

// LDT mode suppresses the patient number unless the transfer is asked for. The second expectation
// also shows that the suppressed call left nothing behind.
TEST_F(PatientMappingTest, PatientNumberInLdtOnlyWhenTransferred) {
  settings.synthesizeldt = true;
  Map("group/pid", "1234");
  EXPECT_EQ(Written(), "");

  settings.transferpidevenforldt = true;
  Map("group/pid", "1234");
  EXPECT_EQ(Written(), "01330001234\r\n");
}

// The line before the chain shows the value as received, with its trailing space; the line after
// it shows the content as written. Both blocks of text are framed by an empty line.
TEST_F(PatientMappingTest, PatientNumberDebugLines) {
  settings.debug = true;
  Map("group/pid", "0012 34 ");
  EXPECT_EQ(Written(), "01630000012 34\r\n");
  EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{
                                "",
                                "PID check (pre):  frblabel: group/pid   frbwert: 0012 34 ",
                                "PID check (post): BDT 3000: 0012 34",
                                "",
                            }));
}

// A name line with the field lines it gives and the two parts kept in the run's values. The kept
// parts stay in the input's character set, while the field lines are in code page 437: the same
// letter is 0xFC in one and 0x81 in the other.
struct NameCase {
  const char* label;
  std::string value;
  std::string expected;
  std::string first_name;
  std::string surname;
};

// The first space separates the first name from the rest, and spaces around the surname are
// dropped. The surname line (3101) comes before the first name line (3102), and an empty part
// writes no line. Both parts are cut to 28 characters, so the longest line has length 28 + 9 =
// 037.
TEST_F(PatientMappingTest, NameSeparation) {
  const NameCase cases[] = {
      {"name", "Hans Peter M\xFCller", "0213101Peter M\x81ller\r\n0133102Hans\r\n", "Hans",
       "Peter M\xFCller"},
      {"name", "M\xFCller", "0153101M\x81ller\r\n", "", "M\xFCller"},
      {"name", "Hans  M\xFCller", "0153101M\x81ller\r\n0133102Hans\r\n", "Hans", "M\xFCller"},
      {"name", "", "", "", ""},
      {"name", "Hans ", "0133102Hans\r\n", "Hans", ""},
      {"name", "Hans M\xFCller  ", "0153101M\x81ller\r\n0133102Hans\r\n", "Hans", "M\xFCller"},
      {"simplename", "Erika Mustermann", "0193101Mustermann\r\n0143102Erika\r\n", "Erika",
       "Mustermann"},
      {"name", "Maximilian-Alexander-Friedrich Wilhelmine-Hildegard-Mustermann-Schulz",
       "0373101Wilhelmine-Hildegard-Musterm\r\n0373102Maximilian-Alexander-Friedri\r\n",
       "Maximilian-Alexander-Friedri", "Wilhelmine-Hildegard-Musterm"},
  };
  for (const NameCase& row : cases) {
    SCOPED_TRACE(row.label + std::string(" '") + row.value + "'");
    ConversionRig r(settings);
    // Starting with other contents proves that both values are overwritten even when a part is
    // empty: the row with an empty name must end with two empty strings, not with "old".
    r.values.first_name = "old";
    r.values.surname = "old";
    MapPatientIdentification(r.conversion, Parts(row.label, row.value), ShortString());
    EXPECT_EQ(r.Written(), row.expected);
    EXPECT_EQ(r.values.first_name.view(), row.first_name);
    EXPECT_EQ(r.values.surname.view(), row.surname);
  }
}

TEST_F(PatientMappingTest, NameSeparationWithoutSpaceBeforeName) {
  // A value beginning with a space has no first name (the split normally removes that space;
  // a recoding can bring it back).
  Map("name", " M\xFCller");
  EXPECT_EQ(Written(), "0153101M\x81ller\r\n");
  EXPECT_EQ(values.first_name, "");
  EXPECT_EQ(values.surname, "M\xFCller");
}

// Nothing is merged or held back between two name lines: each writes its own pair at once, while
// the kept values are replaced.
TEST_F(PatientMappingTest, TwoNameLinesWriteTwiceAndTheLastWins) {
  Map("name", "Hans M\xFCller");
  Map("simplename", "Erika Mustermann");
  EXPECT_EQ(Written(), "0153101M\x81ller\r\n0133102Hans\r\n0193101Mustermann\r\n0143102Erika\r\n");
  EXPECT_EQ(values.first_name, "Erika");
  EXPECT_EQ(values.surname, "Mustermann");
}

// Both labels split a name in the same way but announce themselves with different texts, so each
// needs its own expected block.
TEST_F(PatientMappingTest, NameDebugLines) {
  settings.debug = true;
  Map("name", "Hans Peter M\xFCller");
  Map("simplename", "Erika Mustermann");
  EXPECT_EQ(ConsoleLines(),
            (std::vector<std::string>{
                "",
                "Name Separation (pre):  frblabel: name   frbwert: Hans Peter M\xFCller",
                "Name Separation (post): Vorname: Hans   Nachname: Peter M\xFCller",
                "",
                "",
                "SimpleName Separation (pre):  frblabel: simplename   frbwert: Erika Mustermann",
                "SimpleName Separation (post): Vorname: Erika   Nachname: Mustermann",
                "",
            }));
}

// Initials go into both name fields with "initials: " in front. Those 10 characters count towards
// the limit of 28, so 18 of the 26 letters remain. Unlike an empty name, empty initials still
// write both lines, each with length 019.
TEST_F(PatientMappingTest, Initials) {
  const struct {
    std::string value;
    std::string expected;
  } cases[] = {
      {"HM", "0213101initials: HM\r\n0213102initials: HM\r\n"},
      {"HM  ", "0213101initials: HM\r\n0213102initials: HM\r\n"},
      {"", "0193101initials: \r\n0193102initials: \r\n"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
       "0373101initials: ABCDEFGHIJKLMNOPQR\r\n0373102initials: ABCDEFGHIJKLMNOPQR\r\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.value);
    ConversionRig r(settings);
    MapPatientIdentification(r.conversion, Parts("initials", row.value), ShortString());
    EXPECT_EQ(r.Written(), row.expected);
  }
}

TEST_F(PatientMappingTest, InitialsDebugLines) {
  settings.debug = true;
  Map("initials", "HM");
  EXPECT_EQ(ConsoleLines(),
            (std::vector<std::string>{
                "",
                "Initials Transfer (to Vorname and Nachname):  frblabel: initials   frbwert: HM",
                "",
            }));
}

TEST_F(PatientMappingTest, DateOfBirth) {
  const struct {
    bool ldt;
    std::string value;
    std::string expected;
  } cases[] = {
      {false, "24.12.1950", "017310324121950\r\n"},
      {false, "", "017310300000000\r\n"},
      // Taken by position, never checked.
      {false, "5.3.07", "01331035..0\r\n"},
      {false, "24.12.1950 ", "017310324121950\r\n"},
      {true, "24.12.1950", "017310324121950\r\n0108401E\r\n"},
      {true, "", "017310300000000\r\n0108401E\r\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE((row.ldt ? "LDT '" : "GDT '") + row.value + "'");
    ErgexpSettings s;
    s.synthesizeldt = row.ldt;
    ConversionRig r(s);
    MapPatientIdentification(r.conversion, Parts("date of birth", row.value), ShortString());
    EXPECT_EQ(r.Written(), row.expected);
  }
}

// Labels must match exactly, including case and trailing spaces. The value is a full name, so a
// label wrongly accepted would leave a visible line.
TEST_F(PatientMappingTest, OtherLabelsAreIgnored) {
  for (const char* label :
       {"Name", "group/PID", "group/pid ", "Initials", "date of Birth", "remark", ""}) {
    Map(label, "Hans M\xFCller");
  }
  EXPECT_EQ(Written(), "");
  EXPECT_TRUE(rig.platform.terminal.output.empty());
}

TEST_F(PatientMappingTest, LdtSectionWithoutTransfer) {
  settings.synthesizeldt = true;
  Map("group/pid", "0012");
  Map("name", "Hans M\xFCller");
  Map("date of birth", "24.12.1950");
  EXPECT_EQ(Written(),
            "0153101M\x81ller\r\n"
            "0133102Hans\r\n"
            "017310324121950\r\n"
            "0108401E\r\n");
}

// The same input with the transfer on differs by the first line alone. The number keeps its
// leading zeros, since stripping is not on by default.
TEST_F(PatientMappingTest, LdtSectionWithTransfer) {
  settings.synthesizeldt = true;
  settings.transferpidevenforldt = true;
  Map("group/pid", "0012");
  Map("name", "Hans M\xFCller");
  Map("date of birth", "24.12.1950");
  EXPECT_EQ(Written(),
            "01330000012\r\n"
            "0153101M\x81ller\r\n"
            "0133102Hans\r\n"
            "017310324121950\r\n"
            "0108401E\r\n");
}

}  // namespace
