/*
 * Drives SchreibeFeld against a fake file system and terminal and compares the exact bytes that
 * reach the output file. A field line is a three-digit length, a four-place identifier, the
 * converted content and CR LF; the length covers the whole line, so an empty content gives 009.
 * The content is recoded to code page 437 first, then bytes below 32 are replaced, each step under
 * its own switch. The same calls feed the size counters and the debug lines, which are checked
 * here too. ConvertContent and the date helper heutedatumttmmjjjj are also tested by themselves.
 */
#include "xdt/field_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "ergexp/conversion.h"
#include "platform/fake/fake_platform.h"
#include "text/text_file.h"

namespace {

constexpr const char* kOutPath = "/work/out.gdt";

// The writer is built on references to `settings` and `counters`: tests set a switch after
// construction and the next SchreibeFeld obeys it. Members are built in the order declared and
// destroyed in reverse, so `platform` has to stay ahead of the console and the text file that use
// it.
class FieldWriterTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no case writes to a file that was
  // not created.
  void SetUp() override { ASSERT_EQ(out.Create(kOutPath), 0); }

  // Flushes first, because the writer buffers and the fake file system would otherwise miss the
  // latest lines. The check is an EXPECT since ASSERT cannot be used in a function that returns a
  // value.
  std::string Written() {
    EXPECT_EQ(out.Flush(), 0);
    return platform.fs.Content(kOutPath);
  }

  FakePlatform platform;
  FieldWriterSettings settings;
  WriterCounters counters;
  Console console{platform.terminal, platform.clock};
  ConsoleDebugLines console_lines{console};
  FieldWriter writer{settings, counters, &console_lines};
  TextWriter out{platform.fs};
};

// The expected length is the content's size plus 9: "Meier" gives 5 + 9 = 014, and 255 bytes give
// 264. Short identifiers are filled with zeros on the left, an empty one becoming 0000. The 167
// and 182 rows pin the order of the conversions: recoding turns A7 into 15, which is below 32 and
// so ends as FE when both are on.
TEST_F(FieldWriterTest, WritesOneFieldLine) {
  struct Case {
    const char* name;
    bool recode, replace;
    std::string identifier;
    std::string content;
    std::string expected;
  } cases[] = {
      {"empty 8100 placeholder", true, true, "8100", "", "0098100\r\n"},
      {"plain text", true, true, "3101", "Meier", "0143101Meier\r\n"},
      {"255 bytes", true, true, "6228", std::string(255, 'x'),
       "2646228" + std::string(255, 'x') + "\r\n"},
      {"254 bytes", true, true, "6228", std::string(254, 'x'),
       "2636228" + std::string(254, 'x') + "\r\n"},
      {"one-digit identifier", true, true, "1", "abc", "0120001abc\r\n"},
      {"two-digit identifier", true, true, "42", "", "0090042\r\n"},
      {"empty identifier", true, true, "", "a", "0100000a\r\n"},
      {"tab, both on", true, true, "6220", "x\ty", "0126220x\xFEy\r\n"},
      {"tab, only replacement", false, true, "6220", "x\ty", "0126220x\xFEy\r\n"},
      {"tab, both off", false, false, "6220", "x\ty", "0126220x\ty\r\n"},
      {"167, only recoding", true, false, "6220", "\xA7", "0106220\x15\r\n"},
      {"167, both on", true, true, "6220", "\xA7", "0106220\xFE\r\n"},
      {"167, both off", false, false, "6220", "\xA7", "0106220\xA7\r\n"},
      {"182, only recoding", true, false, "6220", "\xB6", "0106220\x14\r\n"},
      {"182, both on", true, true, "6220", "\xB6", "0106220\xFE\r\n"},
      {"u umlaut recoded", true, true, "3101", "M\xFCller", "0153101M\x81ller\r\n"},
      {"u umlaut kept", false, true, "3101", "M\xFCller", "0153101M\xFCller\r\n"},
      {"sharp s and capitals", true, true, "3102", "\xC4\xD6\xDC\xE4\xF6\xDF",
       "0153102\x8E\x99\x9A\x84\x94\xE1\r\n"},
      {"identifier never recoded", true, true, "\xFC", "x", "010000\xFCx\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A platform of its own gives each case an empty file, an empty terminal and counters at zero,
    // although the path is the same.
    FakePlatform case_platform;
    FieldWriterSettings case_settings;
    case_settings.konvertANSItoCP437 = c.recode;
    case_settings.replaceCharsBelow32by254 = c.replace;
    WriterCounters case_counters;
    Console case_console{case_platform.terminal, case_platform.clock};
    ConsoleDebugLines case_console_lines{case_console};
    FieldWriter case_writer{case_settings, case_counters, &case_console_lines};
    TextWriter file{case_platform.fs};
    ASSERT_EQ(file.Create(kOutPath), 0);
    SchreibeFeld(case_writer, file, ShortString(c.identifier), ShortString(c.content));
    // Closing brings the buffered line into the fake file system before its content is compared.
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(case_platform.fs.Content(kOutPath), c.expected);
    EXPECT_EQ(case_counters.outfilesize, static_cast<int32_t>(c.expected.size()));
    // Without debug nothing reaches the console.
    EXPECT_EQ(case_platform.terminal.output, "");
  }
}

TEST_F(FieldWriterTest, ConvertsEveryPositionOfContentsOfEveryLength) {
  // Plain letters with one byte that a conversion changes, at every place of contents from
  // 0 to 40 bytes: the words of plain bytes and the bytes between them meet everywhere.
  struct OddByte {
    // 1F and the space stand on either side of the limit of 32: the first is replaced, the second
    // stays. 7F passes both conversions unchanged.
    char byte;
    char written;  // with both conversions on
  } odd_bytes[] = {{'\xFC', '\x81'}, {'\t', '\xFE'},   {'\xA7', '\xFE'}, {'\x7F', '\x7F'},
                   {'\x80', '\xFE'}, {'\x1F', '\xFE'}, {' ', ' '}};
  for (const OddByte& odd : odd_bytes) {
    for (size_t n = 0; n <= 40; ++n) {
      for (size_t at = 0; at <= n; ++at) {  // at == n: no odd byte
        std::string content, expected;
        for (size_t i = 0; i < n; ++i) {
          char letter = static_cast<char>('a' + i % 26);
          content += i == at ? odd.byte : letter;
          expected += i == at ? odd.written : letter;
        }
        SCOPED_TRACE(testing::Message() << "byte " << int(static_cast<unsigned char>(odd.byte))
                                        << " at " << at << " of " << n);
        FakePlatform case_platform;
        WriterCounters case_counters;
        Console case_console{case_platform.terminal, case_platform.clock};
        ConsoleDebugLines case_console_lines{case_console};
        // Uses the fixture's untouched settings, so the expected bytes depend on both conversions
        // being on by default.
        FieldWriter case_writer{settings, case_counters, &case_console_lines};
        TextWriter file{case_platform.fs};
        ASSERT_EQ(file.Create(kOutPath), 0);
        SchreibeFeld(case_writer, file, "6220", content);
        ASSERT_EQ(file.Close(), 0);
        std::string length = std::to_string(n + 9);
        // n + 9 runs from 9 to 49 here, so one or two zeros are put in front: 9 becomes 009.
        length.insert(0, 3 - length.size(), '0');
        // Fatal, so that one fault does not repeat itself through every remaining position and
        // length.
        ASSERT_EQ(case_platform.fs.Content(kOutPath), length + "6220" + expected + "\r\n");
      }
    }
  }
}

// Filling up the identifier and converting the content must not show in the caller's variables,
// though the file gets 0001 and the converted bytes.
TEST_F(FieldWriterTest, LeavesTheCallersTextsAsTheyAre) {
  ShortString identifier("1");
  ShortString content("\xFC\t");
  SchreibeFeld(writer, out, identifier, content);
  EXPECT_EQ(identifier, "1");
  EXPECT_EQ(content, "\xFC\t");
  EXPECT_EQ(Written(), "0110001\x81\xFE\r\n");
}

TEST_F(FieldWriterTest, CountsLineLengths) {
  SchreibeFeld(writer, out, "8000", "6310");  // 13
  SchreibeFeld(writer, out, "8100", "");      // 9
  EXPECT_EQ(counters.outfilesize, 22);
  EXPECT_EQ(counters.outcoredatasize, 0);

  // From here on lines count in both sums: 11 + 12 = 23 for the core data, 22 + 23 = 45 for the
  // file. Switching off again keeps the 23 and lets only the file size grow.
  counters.outcoredatacounting = true;
  SchreibeFeld(writer, out, "8410", "HB");  // 11
  SchreibeFeld(writer, out, "1", "abc");    // 12
  EXPECT_EQ(counters.outfilesize, 45);
  EXPECT_EQ(counters.outcoredatasize, 23);

  counters.outcoredatacounting = false;
  SchreibeFeld(writer, out, "8100", "");  // 9
  EXPECT_EQ(counters.outfilesize, 54);
  EXPECT_EQ(counters.outcoredatasize, 23);
  EXPECT_EQ(Written().size(), 54u);
}

// A failed write hands the file's error number back and leaves the size counter alone.
TEST_F(FieldWriterTest, WriteOnAClosedFileReturnsItsErrorNumber) {
  ASSERT_EQ(out.Close(), 0);
  EXPECT_EQ(SchreibeFeld(writer, out, "3000", "12345"), 103);
  EXPECT_EQ(counters.outfilesize, 0);
}

TEST_F(FieldWriterTest, DiskWriteErrorReturnsItsErrorNumber) {
  platform.fs.FailPath(FakeOp::kWrite, kOutPath, 101);
  // The writer buffers: the failure shows at the write that reaches the disk or after it.
  int written = 0;
  int error = 0;
  // Stops at the first error. The upper bound ends the loop even if no write ever fails, and the
  // checks below then report it.
  for (; written < 100000 && error == 0; ++written) {
    error = SchreibeFeld(writer, out, "6220", ShortString(200, 'z'));
  }
  EXPECT_EQ(error, 101) << "no write failed";
  EXPECT_LT(written, 100000);
}

// The first pair of lines comes from recoding, where the tab is still there; the second from
// replacement, which starts with the recoded text. The last line shows what is written, with
// length 7 + 9 = 016.
TEST_F(FieldWriterTest, DebugLinesShowEveryStep) {
  settings.debug = true;
  settings.debug_ansi_cp437 = true;
  SchreibeFeld(writer, out, "3101", "M\xFCller\t");
  EXPECT_EQ(platform.terminal.Lines(), (std::vector<std::string>{
                                           "From  ANSI: M\xFCller\t",
                                           "TO   CP437: M\x81ller\t",
                                           "From CP437: M\x81ller\t",
                                           "To    ANSI: M\x81ller\xFE",
                                           "SchreibeFeld: 016  3101  M\x81ller\xFE",
                                       }));
}

// The pairs depend on debug_ansi and on their conversion being on, not on debug. A replacement
// that changes nothing, as for E4, still prints its pair.
TEST_F(FieldWriterTest, DebugLinesFollowTheirOwnSwitches) {
  struct Case {
    const char* name;
    bool recode, replace, debug, debug_ansi;
    std::vector<std::string> lines;
  } cases[] = {
      {"recoding lines without debug",
       true,
       false,
       false,
       true,
       {"From  ANSI: \xE4", "TO   CP437: \x84"}},
      {"replacement lines only",
       false,
       true,
       false,
       true,
       {"From CP437: \xE4", "To    ANSI: \xE4"}},
      {"debug only, short identifier", true, true, true, false, {"SchreibeFeld: 010  0007  \x84"}},
      {"nothing", true, true, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform case_platform;
    // Filled by position: the order must match the members of FieldWriterSettings, and as all four
    // are bools a swap would still compile.
    FieldWriterSettings case_settings{c.recode, c.replace, c.debug, c.debug_ansi};
    WriterCounters case_counters;
    Console case_console{case_platform.terminal, case_platform.clock};
    ConsoleDebugLines case_console_lines{case_console};
    FieldWriter case_writer{case_settings, case_counters, &case_console_lines};
    TextWriter file{case_platform.fs};
    ASSERT_EQ(file.Create(kOutPath), 0);
    SchreibeFeld(case_writer, file, "7", "\xE4");
    EXPECT_EQ(case_platform.terminal.Lines(), c.lines);
  }
}

TEST_F(FieldWriterTest, DebugLineOfAFullContentIsNotCut) {
  settings.debug = true;
  // The line has 25 characters before the content, 280 in all.
  console.SetBufferSize(300, 50);  // wide enough that the console does not wrap it
  SchreibeFeld(writer, out, "6228", ShortString(255, 'x'));
  EXPECT_EQ(platform.terminal.Lines(),
            std::vector<std::string>{"SchreibeFeld: 264  6228  " + std::string(255, 'x')});
}

// Works in place on the caller's text and writes nothing to the file. In the reverse order A7 and
// B6 would come out as 15 and 14 instead of FE.
TEST_F(FieldWriterTest, ConvertContentAppliesBothConversionsInOrder) {
  ShortString content("\xA7\xB6\xFC\x01 ");
  ConvertContent(writer, content);
  EXPECT_EQ(content, "\xFE\xFE\x81\xFE ");
  EXPECT_EQ(Written(), "");
}

// Day and month are filled to two digits; the fourth member of the date does not enter the text.
// Passing nullptr for the debug lines keeps the function silent, while a given sink gets its line
// without any settings being asked.
TEST_F(FieldWriterTest, TodayAsEightDigits) {
  struct Case {
    SystemDate date;
    const char* expected;
  } cases[] = {
      {{5, 3, 2007, 1}, "05032007"},
      {{31, 12, 1999, 5}, "31121999"},
      {{1, 10, 2024, 2}, "01102024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(heutedatumttmmjjjj(c.date, nullptr), c.expected);
  }
  EXPECT_EQ(platform.terminal.output, "");

  EXPECT_EQ(heutedatumttmmjjjj(platform.clock.Today(), &console_lines), "05032007");
  EXPECT_EQ(platform.terminal.Lines(), std::vector<std::string>{"heutedatumttmmjjjj=05032007"});
}

}  // namespace
