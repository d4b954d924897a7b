// The final output: record lengths, the LDT records, the copy of the temporary file.
#include "ergexp/output_assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/program_end.h"
#include "ergexp/configuration.h"
#include "ergexp/ergexp.h"
#include "ergexp/ergexp_run.h"
#include "platform/fake/fake_platform.h"
#include "tests/ergexp/run_test_support.h"

namespace {

// Checks the last step of a conversion, in which the temporary file becomes the output file and
// the record lengths, unknown until then, are filled in. The first tests call the length functions
// alone; the later ones write a temporary file with an empty 8100 line, set the byte counters and
// let Make_Final_Outfile_From_Tempfile build the output, or run the whole program. The expected
// bytes are compared in the fake file system. The order is fixed: start up, read the
// configuration, open the temporary file, write and count, close it, then assemble.
TEST(RecordLengthTest, CountsItsOwnDigits) {
  // The counter covers the record with an 8100 line that has no digits yet, so the digits
  // themselves are added, at least five of them. 99994 gives 99999. 99995 + 5 would be 100000,
  // which has six digits, so six are added and the result is 100001; 100000 itself never comes
  // out. The same jump follows at 999994, which gives 1000001.
  struct Row {
    int32_t counter;
    const char* text;
  } rows[] = {
      {9, "00014"},       {300, "00305"},     {9999, "10004"},    {99989, "99994"},
      {99990, "99995"},   {99994, "99999"},   {99995, "100001"},  {99996, "100002"},
      {100000, "100006"}, {100010, "100016"}, {999993, "999999"}, {999994, "1000001"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.counter);
    EXPECT_EQ(RecordLengthText(row.counter).view(), row.text);
  }
}

TEST(RecordLengthTest, LdtHeaderRecord) {
  ErgexpSettings defaults;
  EXPECT_EQ(LdtHeaderLengthText(defaults).view(), "00515");

  // With all 14 texts empty their lines still stand, 9 bytes each: 3 for the length, 4 for the
  // identifier and 2 for CR LF. That makes 13 (8000) + 14 (8100) + 14 * 9 + 17 (the 9103 date) =
  // 170.
  ErgexpSettings empty;
  empty.ldtversion.Clear();
  empty.field0201receiverarztnummer.Clear();
  empty.field0203receiverarztname.Clear();
  empty.field0205receiverpraxisadressestrasse.Clear();
  empty.field0215receiverpraxisadresseplz.Clear();
  empty.field0216receiverpraxisort.Clear();
  empty.field8300labor.Clear();
  empty.field8320laborname.Clear();
  empty.field8321laboradressestrasse.Clear();
  empty.field8322laboradresseplz.Clear();
  empty.field8323laboradresseort.Clear();
  empty.field0101kbvpruefnummer.Clear();
  empty.field9106verwendeterzeichensatz.Clear();
  empty.field8312kundenarztnummer.Clear();
  EXPECT_EQ(LdtHeaderLengthText(empty).view(), "00170");
  // The umlaut is one byte, so the name adds 7.
  empty.field0216receiverpraxisort = "M\xFCnchen";
  EXPECT_EQ(LdtHeaderLengthText(empty).view(), "00177");
}

TEST(RecordLengthTest, LdtFile) {
  // The counter ends just before the digits of field 9202. Still to come are its 8 digits and the
  // closing 0021 record of 27 bytes, so 651 + 35 = 686. Eight digits are the minimum width, padded
  // with zeros; the second value shows a sum with nine.
  EXPECT_EQ(LdtFileLengthText(651).view(), "00000686");
  EXPECT_EQ(LdtFileLengthText(99999965).view(), "100000000");
}

// A run over `fake` up to a temporary file that holds `temp` and whose counter says
// `outfilesize`, then the final assembly. Returns the exit code (0 when it returned).
int AssembleFrom(FakePlatform& fake, const std::string& temp, int32_t outfilesize,
                 const std::string& ini = "") {
  // The ini file has to exist before ReadConfiguration runs; the default `ini` makes it an empty
  // file, which leaves the settings at their defaults.
  fake.fs.AddFile("/work/ergexp.ini", ini);
  ErgexpRun run({kProgram, "x.frb"}, fake.platform);
  try {
    StartUp(run);
    ReadConfiguration(fake.fs, run.console, run.command_line, run.driver, run.settings);
    OpenTempFile(fake.fs, run.console, run.settings, run.paths, run.files, run.counters);
    EXPECT_EQ(run.files.temp.Write(temp), 0);
    // The text went straight into the temporary file, not through the field writer, so the byte
    // count is set by hand. The assembly takes the record length from this counter.
    run.counters.outfilesize = outfilesize;
    CloseTempFile(run.console, run.settings, run.files);
    Make_Final_Outfile_From_Tempfile(fake.platform, run.console, run.settings, run.files,
                                     run.counters);
  } catch (const ProgramEnd& end) {
    // ProgramEnd carries the exit code of a run that stops early, which the callers check against
    // 0 before they look at the output.
    return end.code;
  }
  return 0;
}

// A GDT record of exactly `size` bytes with its 8100 placeholder: field lines of up to 264
// bytes after the 8000 and 8100 lines.
std::string RecordOfSize(int size) {
  // These two lines are 13 + 9 = 22 bytes, which is why the tests compare the rest of the record
  // from offset 22 on.
  std::string record = "01380006310\r\n0098100\r\n";
  // A line cannot be shorter than the 9 bytes around its content: below that, length - 9 turns
  // negative and the cast makes it a huge count.
  auto line = [](int length) {
    std::string text = std::to_string(length);
    text.insert(0, 3 - text.size(), '0');
    return text + "6228" + std::string(static_cast<size_t>(length - 9), 'x') + "\r\n";
  };
  int rest = size - static_cast<int>(record.size());
  // Takes a full line only while at least 9 bytes remain for the next one. For size 300 the rest
  // is 278, so one line of 264 leaves 14.
  while (rest >= 264 + 9) {
    record += line(264);
    rest -= 264;
  }
  // A rest of 265 to 272 is too long for one line, and cutting off 264 would leave fewer than 9
  // bytes. It is halved instead: 265 becomes 132 and 133.
  if (rest > 264) {
    record += line(rest / 2);
    rest -= rest / 2;
  }
  // Sizes from 23 to 30 cannot be built, since they leave 1 to 8 bytes here; 22 gives the two head
  // lines alone.
  if (rest > 0) record += line(rest);
  return record;
}

TEST(FinalAssemblyTest, GdtRecordOf300Bytes) {
  FakePlatform fake;
  std::string temp = RecordOfSize(300);
  ASSERT_EQ(temp.size(), 300u);
  ASSERT_EQ(AssembleFrom(fake, temp, 300), 0);
  std::string out = fake.fs.Content("/work/VUDIZUVO.000");
  // The 8100 line grows from 9 to 14 bytes by its five digits, which makes 305 bytes of 300.
  // Everything after it is copied unchanged.
  EXPECT_EQ(out, "01380006310\r\n014810000305\r\n" + temp.substr(22));
  EXPECT_EQ(out.size(), 305u);
  EXPECT_FALSE(fake.fs.Exists("/work/temp/00000000.tmp"));
  EXPECT_TRUE(fake.terminal.output.empty());
  EXPECT_EQ(fake.fs.open_files(), 0);
}

TEST(FinalAssemblyTest, LengthAcrossTheFiveToSixDigitBoundary) {
  for (int size = 99990; size <= 100010; ++size) {
    SCOPED_TRACE(size);
    // A new platform for each size, so the earlier output does not exist and the name stays at
    // number 000.
    FakePlatform fake;
    std::string temp = RecordOfSize(size);
    ASSERT_EQ(temp.size(), static_cast<size_t>(size));
    ASSERT_EQ(AssembleFrom(fake, temp, size), 0);
    std::string out = fake.fs.Content("/work/VUDIZUVO.000");
    // Up to 99,994 bytes the length keeps five digits; from 99,995 on it needs six.
    int expected = size <= 99994 ? size + 5 : size + 6;
    // The length line counts its own digits too: 14 bytes with five digits, 15 with six.
    std::string length_line = (size <= 99994 ? "0148100" : "0158100") + std::to_string(expected);
    EXPECT_EQ(out, "01380006310\r\n" + length_line + "\r\n" + temp.substr(22));
    EXPECT_EQ(out.size(), static_cast<size_t>(expected));
  }
}

TEST(FinalAssemblyTest, LinesOfAnyLengthAreCopiedWhole) {
  FakePlatform fake;
  // 264-byte lines and a content with an LF alone (control characters kept).
  std::string temp = "01380006310\r\n0098100\r\n" + std::string("2646228") +
                     std::string(255, '\xFE') + "\r\n" + "0126228a\nb\r\n";
  // The record is 22 + 264 + 12 = 298 bytes, so its length field says 303. The LF inside the
  // content must not end the line, and the \xFE bytes pass through unconverted.
  ASSERT_EQ(AssembleFrom(fake, temp, static_cast<int32_t>(temp.size())), 0);
  EXPECT_EQ(fake.fs.Content("/work/VUDIZUVO.000"),
            "01380006310\r\n014810000303\r\n" + temp.substr(22));
}

TEST(FinalAssemblyTest, LdtFileWithItsFiveRecords) {
  FakePlatform fake;
  fake.fs.AddFile("/work/ergexp.ini", "synthesizeldt=1\r\n");
  fake.fs.AddFile("/work/x.frb",
                  CrLf({"Velmar Frabina for Windows", "[patient identification]", "[time stamp]",
                        "date of test: 05.03.2007", "start time: 14:05:00", "[Q1 raw data]",
                        "[Q1 computed test results]", "[end of file]"}));
  ASSERT_EQ(RunErgexp({kProgram, "x.frb"}, fake.platform), 0);
  std::string expected =
      // 0020, 39 bytes
      "01380000020\r\n"
      "014810000039\r\n"
      "0129105001\r\n"
      // 8220, 515 bytes
      "01380008220\r\n"
      "014810000515\r\n"
      "0199212LDT1001.00\r\n"
      "0360201field0201receiverarztnummer\r\n"
      "0340203field0203receiverarztname\r\n"
      "0460205field0205receiverpraxisadressestrasse\r\n"
      "0420215field0215receiverpraxisadresseplz\r\n"
      "0350216field0216receiverpraxisort\r\n"
      "0238300field8300labor\r\n"
      "0278320field8320laborname\r\n"
      "0378321field8321laboradressestrasse\r\n"
      "0338322field8322laboradresseplz\r\n"
      "0338323field8323laboradresseort\r\n"
      "0320101field0101kbvpruefnummer\r\n"
      "0409106field9106verwendeterzeichensatz\r\n"
      "0348312field8312kundenarztnummer\r\n"
      "017910305032007\r\n"
      // 8201, 61 bytes
      "01380008201\r\n"
      "014810000061\r\n"
      "017830105032007\r\n"
      "017830205032007\r\n"
      // 8221, 44 bytes
      "01380008221\r\n"
      "014810000044\r\n"
      "017920200000686\r\n"
      // 0021, 27 bytes
      "01380000021\r\n"
      "014810000027\r\n";
  // Guards the text written by hand: 39 + 515 + 61 + 44 + 27 = 686, the number that field 9202 has
  // to hold.
  ASSERT_EQ(expected.size(), 686u);
  // An LDT name keeps the first five characters of the base name and puts the number before the
  // extension, so VUDIZUVO becomes VUDIZ000.LDT.
  EXPECT_EQ(fake.fs.Content("/work/VUDIZ000.LDT"), expected);
  EXPECT_FALSE(fake.fs.Exists("/work/VUDIZUVO.000"));
  EXPECT_FALSE(fake.fs.Exists("/work/temp/00000000.tmp"));
}

TEST(FinalAssemblyTest, LdtHeaderValuesEmptyOrWithUmlauts) {
  FakePlatform fake;
  std::string ini =
      "synthesizeldt=1\r\nfield0203receiverarztname=\r\n"
      "field0216receiverpraxisort=M\xFCnchen\r\noutfilename=PRAXK\r\n";
  std::string temp = "01380008201\r\n0098100\r\n017830105032007\r\n017830205032007\r\n";
  fake.fs.AddFile("/work/ergexp.ini", ini);
  ErgexpRun run({kProgram, "x.frb"}, fake.platform);
  StartUp(run);
  ReadConfiguration(fake.fs, run.console, run.command_line, run.driver, run.settings);
  OpenTempFile(fake.fs, run.console, run.settings, run.paths, run.files, run.counters);
  // As the pass leaves it: counting into outcoredatasize from the 8000 line on.
  run.counters.outcoredatacounting = true;
  ASSERT_EQ(run.files.temp.Write(temp), 0);
  // 13 + 9 + 17 + 17 = 56 bytes. With five digits for its length the 8201 record comes to 61, as
  // checked below.
  run.counters.outfilesize = 56;
  run.counters.outcoredatasize = 56;
  CloseTempFile(run.console, run.settings, run.files);
  Make_Final_Outfile_From_Tempfile(fake.platform, run.console, run.settings, run.files,
                                   run.counters);
  std::string out = fake.fs.Content("/work/PRAXK000.LDT");
  // 515 - 25 (empty name) + 7 - 26 ("M\xFCnchen" instead of the key's name).
  EXPECT_NE(out.find("01380008220\r\n014810000471\r\n"), std::string::npos);
  EXPECT_NE(out.find("0090203\r\n"), std::string::npos);
  // The umlaut is FC in the ini file but 81 in the output. Both are one byte, so the conversion
  // leaves the line length at 9 + 7 = 16.
  EXPECT_NE(out.find("0160216M\x81nchen\r\n"), std::string::npos);
  EXPECT_NE(out.find("01380008201\r\n014810000061\r\n"), std::string::npos);
  // 39 + 471 + 61 + 44 + 27
  EXPECT_EQ(out.size(), 642u);
  EXPECT_NE(out.find("017920200000642\r\n"), std::string::npos);
}

TEST(FinalAssemblyTest, DebugLinesOfTheAssembly) {
  FakePlatform fake;
  // The whole run happens inside AssembleFrom, so keys for it can only be queued beforehand.
  fake.terminal.QueueKeys("xxxxxxxx");
  std::string temp = RecordOfSize(300);
  ASSERT_EQ(AssembleFrom(fake, temp, 300, "debug=1\r\n"), 0);
  std::string output = fake.terminal.output;
  // Each text is searched for on its own, so neither the order of the lines nor other output
  // between them is checked.
  for (const char* line :
       {"OpenTempFile: /work/temp/00000000.tmp\n", "ClosedTempFile.\n",
        "Searching existing file with base name VUDIZUVO and highest suffix down from 999...\n",
        "\rVUDIZUVO.000 no outfile with same base name found.\n",
        "Opening final output file:\nVUDIZUVO.000\n", "\nMake_Final_Outfile_From_Tempfile...\n",
        "\nDen Satz (GDT 6310 / LDT 8201) mit den eigentlichen Me\xDF"
        "daten \xFC"
        "bertragen...\n\n",
        "\nsynthesizeldt=false  -> GDT: outfilesize nach Feld 8100 eintragen.\n\n",
        "SchreibeFeld: 014  8100  00305\n",
        "\nRest des Satzes mit den eigentlichen Me\xDF"
        "daten \xFC"
        "bertragen...\n\n",
        "ClosedOutFile.\nClosedTempFile.\n"}) {
    SCOPED_TRACE(line);
    EXPECT_NE(output.find(line), std::string::npos);
  }
}

}  // namespace
