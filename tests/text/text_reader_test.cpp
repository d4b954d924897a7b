#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "text/text_file.h"

namespace {

using Lines = std::vector<std::string>;

// Reads `path` as the programs do: ReadLine (or ReadLineView, with `view`) while not Eof.
Lines ReadAll(FileSystem& fs, std::string_view path, TextKind kind, bool view = false) {
  TextReader reader(fs, kind);
  EXPECT_EQ(reader.Open(path), 0);
  Lines lines;
  ShortString line;
  while (!reader.Eof() && lines.size() < 1000000) {
    if (view) {
      std::string_view text;
      reader.ReadLineView(&text);
      lines.emplace_back(text);
    } else {
      reader.ReadLine(&line);
      lines.emplace_back(line.view());
    }
  }
  EXPECT_EQ(reader.error(), 0);
  // Past the end every line is empty.
  line = "junk";
  reader.ReadLine(&line);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(reader.Eof());
  EXPECT_EQ(reader.Close(), 0);
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

// Every case runs with whole reads and with reads of a few bytes, so that each line end also
// falls on a buffer boundary, and with both ways of reading a line.
void CheckLineCases(const std::vector<LineCase>& cases, TextKind kind) {
  for (bool view : {false, true}) {
    for (size_t chunk : {size_t{0}, size_t{1}, size_t{2}, size_t{3}}) {
      for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.name << ", read chunk " << chunk << (view ? ", as views" : ""));
        FakeFileSystem fs;
        fs.read_chunk = chunk;
        fs.AddFile("/in/file.txt", c.bytes);
        EXPECT_EQ(ReadAll(fs, "/in/file.txt", kind, view), c.lines);
        EXPECT_EQ(fs.open_files(), 0);
      }
    }
  }
}

TEST(TextReaderTest, ExchangeLineRules) {
  std::string x255(255, 'x');
  std::vector<LineCase> cases = {
      {"empty file", "", {}},
      {"CR LF lines", "abc\r\ndef\r\n", {"abc", "def"}},
      {"no line end at the end", "abc", {"abc"}},
      {"one empty line", "\r\n", {""}},
      {"two empty lines", "\r\n\r\n", {"", ""}},
      {"CR alone ends a line", "a\rb\r", {"a", "b"}},
      {"only CRs", "\r\r\r", {"", "", ""}},
      {"LF alone is an ordinary byte", "a\nb\r\n", {"a\nb"}},
      {"LF after CR LF starts the next line", "a\r\n\nb", {"a", "\nb"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"LF only file", "a\nb\n", {"a\nb\n"}},
      {"byte 26 ends the file",
       "ab\x1a"
       "cd\r\nef\r\n",
       {"ab"}},
      {"byte 26 at the start",
       "\x1a"
       "abc\r\n",
       {}},
      {"byte 26 after a line end", "ab\r\n\x1a\r\nzz", {"ab"}},
      {"NUL bytes are kept",
       std::string("a\0b\r\n\0", 6),
       {std::string("a\0b", 3), std::string(1, '\0')}},
      {"255 bytes", x255 + "\r\nnext", {x255, "next"}},
      {"256 bytes: cut", x255 + "y\r\nnext", {x255, "next"}},
      {"300 bytes: cut, rest skipped", x255 + std::string(45, 'y') + "\rnext\r\n", {x255, "next"}},
      {"Windows-1252 and UTF-8 bytes stay", "\xFC\xC3\xBC\r\n", {"\xFC\xC3\xBC"}},
  };
  CheckLineCases(cases, TextKind::kExchange);
}

// Exchange files whose writer ends lines with LF alone, when that is asked for: the exchange
// rules (no conversion, byte 26 ends the file), with an LF alone ending a line too.
TEST(TextReaderTest, ExchangeLfTooLineRules) {
  std::vector<LineCase> cases = {
      {"LF alone ends a line", "a\nb\n", {"a", "b"}},
      {"CR LF is one line end", "a\r\nb", {"a", "b"}},
      {"CR alone ends a line", "a\rb", {"a", "b"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"byte 26 ends the file",
       "a\n\x1a"
       "b\n",
       {"a"}},
      {"byte-order mark and UTF-8 stay",
       "\xEF\xBB\xBF"
       "a\xC3\xBC\n",
       {"\xEF\xBB\xBF"
        "a\xC3\xBC"}},
      {"Windows-1252 stays", "gr\xFC\xDF\n", {"gr\xFC\xDF"}},
  };
  CheckLineCases(cases, TextKind::kExchangeLfToo);

  // The kind changes for the lines after the change.
  FakeFileSystem fs;
  fs.AddFile("x.gdt", "a\nb\r\nc\nd\r\n");
  TextReader reader(fs, TextKind::kExchange);
  ASSERT_EQ(reader.Open("x.gdt"), 0);
  ShortString line;
  reader.ReadLine(&line);
  EXPECT_EQ(line, "a\nb");
  reader.SetExchangeKind(true);
  reader.ReadLine(&line);
  EXPECT_EQ(line, "c");
  reader.SetExchangeKind(false);
  reader.ReadLine(&line);
  EXPECT_EQ(line, "d");
}

TEST(TextReaderTest, LocalLineRules) {
  std::vector<LineCase> cases = {
      {"LF alone ends a line", "a\nb\n", {"a", "b"}},
      {"CR LF is one line end", "a\r\nb", {"a", "b"}},
      {"CR alone ends a line", "a\rb", {"a", "b"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"byte 26 ends the file",
       "a\n\x1a"
       "b\n",
       {"a"}},
      {"plain ASCII", "key=value\n", {"key=value"}},
      {"byte-order mark dropped",
       "\xEF\xBB\xBF"
       "abc\n",
       {"abc"}},
      {"byte-order mark and UTF-8", "\xEF\xBB\xBFname=gr\xC3\xBC\xC3\x9F\r\n", {"name=gr\xFC\xDF"}},
      {"UTF-8 without mark",
       "gr\xC3\xBC\xC3\x9F\n\xE2\x82\xAC \xC2\xA0\n",
       {"gr\xFC\xDF", "\x80 \xA0"}},
      {"character missing from 1252", "snow\xE2\x98\x83man\xF0\x9F\x98\x80\n", {"snow?man?"}},
      // Composed where 1252 has the letter; a letter it lacks stays '?', in a setting too.
      {"decomposed umlaut composed", "Mu\xCC\x88ller Rene\xCC\x81\n", {"M\xFCller Ren\xE9"}},
      {"letter missing from 1252 stays ?",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA L\xCC\x81\n",
       {"?\xF3"
        "d? L?"}},
      {"unassigned 1252 byte as U+0081", "\xC2\x81\n", {"\x81"}},
      {"C1 control not in 1252", "\xC2\x80\n", {"?"}},
      {"Windows-1252 file stays", "gr\xFC\xDF\n", {"gr\xFC\xDF"}},
      {"mixed, not valid UTF-8: stays", "\xC3\xBC \xFC\n", {"\xC3\xBC \xFC"}},
      {"overlong form is not UTF-8", "\xC0\xAF\n", {"\xC0\xAF"}},
      // Lead bytes of UTF-8 whose next bytes do not continue them: plain Windows-1252.
      {"1252 lead bytes without continuation", "\xC4rzte \344bc\n", {"\xC4rzte \344bc"}},
      {"mark with invalid bytes: those stay", "\xEF\xBB\xBF\xC3\xBC\xFC\n", {"\xFC\xFC"}},
  };
  CheckLineCases(cases, TextKind::kLocal);
}

// Saved as "Unicode": UTF-16 with its byte-order mark, in both byte orders, read as text.
TEST(TextReaderTest, LocalUtf16Files) {
  std::vector<LineCase> cases = {
      {"little-endian, CR LF",
       std::string("\xFF\xFE"
                   "a\0=\0\xFC\0\r\0\n\0b\0",
                   14),
       {"a=\xFC", "b"}},
      {"big-endian, LF alone", std::string("\xFE\xFF\0a\0=\0\xFC\0\n\0b", 12), {"a=\xFC", "b"}},
      {"mark only", "\xFF\xFE", {}},
      {"euro and a character 1252 lacks",
       std::string("\xFF\xFE\xAC\x20\x03\x26\n\0", 8),
       {"\x80?"}},
      {"surrogate pair is one character",
       std::string("\xFF\xFE"
                   "x\0\x3D\xD8\x00\xDE"
                   "y\0",
                   10),
       {"x?y"}},
      {"lone surrogates", std::string("\xFE\xFF\xD8\x00\0x\xDC\x00", 8), {"?x?"}},
      {"odd last byte dropped",
       std::string("\xFF\xFE"
                   "a\0b",
                   5),
       {"a"}},
      {"byte 26 ends the file",
       std::string("\xFF\xFE"
                   "a\0\x1a\0b\0",
                   8),
       {"a"}},
      {"NUL character is kept", std::string("\xFF\xFE\0\0z\0", 6), {std::string("\0z", 2)}},
      {"a UTF-8 mark inside is a character", std::string("\xFF\xFE\xFF\xFE", 4), {"?"}},
  };
  CheckLineCases(cases, TextKind::kLocal);
}

TEST(TextReaderTest, CrLfSplitAcrossTheBuffer) {
  // 5461 lines of 12 bytes and "abc" put the CR at offset 65535, the last byte of a 64 KiB
  // buffer, and its LF at the first byte of the next one.
  std::string bytes;
  Lines expected;
  for (int i = 0; i < 5461; ++i) {
    bytes += "0123456789\r\n";
    expected.push_back("0123456789");
  }
  bytes += "abc\r\ntail";
  ASSERT_EQ(bytes[65535], '\r');
  expected.push_back("abc");
  expected.push_back("tail");
  for (TextKind kind : {TextKind::kExchange, TextKind::kLocal}) {
    FakeFileSystem fs;
    fs.AddFile("big.txt", bytes);
    EXPECT_EQ(ReadAll(fs, "big.txt", kind), expected);
  }
}

TEST(TextReaderTest, WholeLinesWithoutTheCut) {
  for (size_t chunk : {size_t{0}, size_t{1}}) {
    SCOPED_TRACE(chunk);
    FakeFileSystem fs;
    fs.read_chunk = chunk;
    std::string long_line(300, 'x');
    fs.AddFile("in.ini", long_line +
                             "\r\nb\nc\r\x1a"
                             "d\r\n");
    TextReader reader(fs, TextKind::kLocal);
    ASSERT_EQ(reader.Open("in.ini"), 0);
    Lines lines;
    std::string line;
    while (!reader.Eof() && lines.size() < 10) {
      reader.ReadLine(&line);
      lines.push_back(line);
    }
    EXPECT_EQ(lines, (Lines{long_line, "b", "c"}));
    line = "junk";
    reader.ReadLine(&line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(reader.error(), 0);
  }
}

TEST(TextReaderTest, EofLikeTextFiles) {
  FakeFileSystem fs;
  fs.AddFile("a", "abc\r\n");
  fs.AddFile("b", "\x1a");
  fs.AddFile("c", "");
  TextReader reader(fs);
  ShortString line;
  ASSERT_EQ(reader.Open("a"), 0);
  EXPECT_TRUE(reader.is_open());
  EXPECT_FALSE(reader.Eof());
  reader.ReadLine(&line);
  EXPECT_EQ(line, "abc");
  EXPECT_TRUE(reader.Eof());
  ASSERT_EQ(reader.Open("b"), 0);  // closes "a"
  EXPECT_TRUE(reader.Eof());
  reader.ReadLine(&line);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(reader.Eof());
  ASSERT_EQ(reader.Open("c"), 0);
  EXPECT_TRUE(reader.Eof());
  EXPECT_EQ(reader.Close(), 0);
  EXPECT_FALSE(reader.is_open());
  EXPECT_EQ(reader.Close(), 103);
  EXPECT_EQ(fs.open_files(), 0);
}

TEST(TextReaderTest, OpenErrors) {
  FakeFileSystem fs;
  fs.AddDirectory("/in");
  TextReader reader(fs);
  EXPECT_EQ(reader.Open("/in/none.frb"), 2);
  EXPECT_FALSE(reader.is_open());
  EXPECT_EQ(reader.Open("/none/x.frb"), 3);
  EXPECT_EQ(reader.Open("/in"), 5);
  EXPECT_EQ(reader.error(), 0);
}

TEST(TextReaderTest, ReadErrorIsSticky) {
  for (TextKind kind : {TextKind::kExchange, TextKind::kLocal}) {
    SCOPED_TRACE(kind == TextKind::kLocal ? "local" : "exchange");
    FakeFileSystem fs;
    fs.AddFile("in.frb", "line1\r\nline2\r\nline3\r\n");
    fs.read_chunk = 4;
    // Reads: "line", "1\r\nl", then the failure in the middle of "line2".
    fs.FailCall(FakeOp::kRead, 3, 100);
    TextReader reader(fs, kind);
    ASSERT_EQ(reader.Open("in.frb"), 0);
    ShortString line;
    // Both kinds give the line read whole before the failure, then the failure. The local
    // kind loaded the file at Open and dropped the broken line, so it is at the failure at once.
    reader.ReadLine(&line);
    EXPECT_EQ(line, "line1");
    EXPECT_EQ(reader.Eof(), kind == TextKind::kLocal);
    reader.ReadLine(&line);
    EXPECT_EQ(line, "");
    EXPECT_TRUE(reader.Eof());
    for (int i = 0; i < 3; ++i) {
      line = "junk";
      reader.ReadLine(&line);
      EXPECT_EQ(line, "");
      EXPECT_TRUE(reader.Eof());
    }
    EXPECT_EQ(reader.error(), 100);
    reader.ReadLine(&line);
    EXPECT_EQ(line, "");
    EXPECT_TRUE(reader.Eof());
    EXPECT_EQ(reader.error(), 100);  // looking does not clear it
    EXPECT_EQ(reader.Close(), 0);
    EXPECT_EQ(reader.error(), 100);         // nor does closing
    EXPECT_EQ(fs.calls(FakeOp::kRead), 3);  // nothing read after the failure
    // Only the next Open starts afresh.
    ASSERT_EQ(reader.Open("in.frb"), 0);
    EXPECT_EQ(reader.error(), 0);
    reader.ReadLine(&line);
    EXPECT_EQ(line, "line1");
  }
}

TEST(TextReaderTest, FirstErrorWinsAndCloseReportsItsOwn) {
  FakeFileSystem fs;
  fs.AddFile("in.frb", "a\r\n");
  fs.FailCall(FakeOp::kRead, 1, 100);
  fs.FailPath(FakeOp::kClose, "in.frb", 101);
  TextReader reader(fs);
  ASSERT_EQ(reader.Open("in.frb"), 0);
  EXPECT_TRUE(reader.Eof());
  EXPECT_TRUE(reader.Eof());
  EXPECT_EQ(reader.error(), 100);
  EXPECT_EQ(reader.Close(), 101);
  EXPECT_EQ(fs.open_files(), 0);
}

TEST(TextReaderTest, ReadingWithoutOpenFileGives103) {
  FakeFileSystem fs;
  TextReader reader(fs);
  ShortString line("junk");
  reader.ReadLine(&line);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(reader.Eof());
  EXPECT_EQ(reader.error(), 103);
}

TEST(TextReaderTest, LocalFileBeyondTheLimitIsCut) {
  // 4 MiB are read; a line beyond them never appears.
  std::string bytes;
  for (int i = 0; i < 4 * 1024 * 1024 / 8; ++i) bytes += "1234567\n";
  bytes += "beyond\n";
  FakeFileSystem fs;
  fs.AddFile("big.ini", bytes);
  Lines lines = ReadAll(fs, "big.ini", TextKind::kLocal);
  ASSERT_EQ(lines.size(), 4u * 1024 * 1024 / 8);
  EXPECT_EQ(lines.back(), "1234567");
}

TEST(TextReaderTest, LocalUtf16FileBeyondTheLimitIsCut) {
  // The limit counts the file's own bytes: 4 MiB of UTF-16 are 2 Mi characters.
  std::string bytes = "\xFF\xFE";
  const std::string line = std::string(
      "1\0"
      "2\0"
      "3\0"
      "4\0"
      "5\0"
      "6\0"
      "7\0"
      "\n\0",
      16);
  while (bytes.size() < 4 * 1024 * 1024 + 2) bytes += line;  // 2 bytes of the last line over
  bytes += std::string("b\0e\0y\0\n\0", 8);
  FakeFileSystem fs;
  fs.AddFile("big.ini", bytes);
  Lines lines = ReadAll(fs, "big.ini", TextKind::kLocal);
  ASSERT_EQ(lines.size(), (4u * 1024 * 1024 - 2) / 16 + 1);
  EXPECT_EQ(lines[lines.size() - 2], "1234567");
  EXPECT_EQ(lines.back(), "1234567");  // the last line cut by the limit lacks only its end
}

TEST(TextReaderTest, LocalUtf16ReadErrorKeepsTheWholeLines) {
  // The byte 0A of a character (U+0A41) is no line end: the cut is made on the text, so the
  // broken line "\u0A41b" is not read as a line "?".
  const std::string bytes(
      "\xFF\xFE"
      "a\0\n\0\x41\x0A"
      "b\0\n\0",
      12);
  FakeFileSystem fs;
  fs.AddFile("u.ini", bytes);
  fs.read_chunk = 8;
  fs.FailCall(FakeOp::kRead, 2, 100);  // after the first 8 bytes
  TextReader reader(fs, TextKind::kLocal);
  ASSERT_EQ(reader.Open("u.ini"), 0);
  ShortString line;
  reader.ReadLine(&line);
  EXPECT_EQ(line, "a");
  reader.ReadLine(&line);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(reader.Eof());
  EXPECT_EQ(reader.error(), 100);
}

}  // namespace

namespace {

// Skips to each line that begins with "[" and reads it, until the end.
Lines BracketLines(FileSystem& fs, std::string_view path) {
  TextReader reader(fs);
  EXPECT_EQ(reader.Open(path), 0);
  Lines lines;
  for (;;) {
    reader.SkipToLineStartingWith('[');
    if (reader.Eof()) break;
    ShortString line;
    reader.ReadLine(&line);
    lines.emplace_back(line.view());
  }
  EXPECT_EQ(reader.error(), 0);
  EXPECT_EQ(reader.Close(), 0);
  return lines;
}

TEST(TextReaderTest, SkipToLineStartingWith) {
  const std::string long_line(300, 'x');
  std::vector<LineCase> cases = {
      {"empty file", "", {}},
      {"headers between lines", "a\r\n[x]\r\nb\r\n[y]", {"[x]", "[y]"}},
      {"first line", "[first]\r\nzz\r\n", {"[first]"}},
      {"two in a row", "[a\r\n[b\r\n", {"[a", "[b"}},
      {"inside a line", "a[b\r\nc [d\r\n", {}},
      {"after an LF alone", "a\n[b\r\n", {}},
      {"after a CR alone", "a\r[b\r", {"[b"}},
      {"a line that begins with LF", "a\r\n\n[b\r\n", {}},
      {"CR CR LF", "a\r\r\n[b", {"[b"}},
      {"after an empty line", "\r\n[b", {"[b"}},
      {"after a long line", long_line + "\r\n[c\r\n" + long_line + "[d\r\n", {"[c"}},
      {"byte 26 in a line", "a\x1a\r\n[b", {}},
      {"byte 26 at a line start", "a\r\n\x1a[b", {}},
      {"bracket lines that are no headers", "[]\r\n\r\n[", {"[]", "["}},
      {"only other lines", "a\r\nb\r\nc", {}},
  };
  for (size_t chunk : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{5}}) {
    for (const LineCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", read chunk " << chunk);
      FakeFileSystem fs;
      fs.read_chunk = chunk;
      fs.AddFile("/in/file.frb", c.bytes);
      EXPECT_EQ(BracketLines(fs, "/in/file.frb"), c.lines);
    }
  }
}

TEST(TextReaderTest, SkipToLineStartingWithInALocalFile) {
  FakeFileSystem fs;
  fs.AddFile("/in/local.ini", "a\n[b]\nc [d\r\n[e");
  TextReader reader(fs, TextKind::kLocal);
  ASSERT_EQ(reader.Open("/in/local.ini"), 0);
  ShortString line;
  reader.SkipToLineStartingWith('[');
  reader.ReadLine(&line);
  EXPECT_EQ(line, "[b]");
  reader.SkipToLineStartingWith('[');
  reader.ReadLine(&line);
  EXPECT_EQ(line, "[e");
  reader.SkipToLineStartingWith('[');
  EXPECT_TRUE(reader.Eof());
}

TEST(TextReaderTest, SkipToLineStartingWithNoFileOpen) {
  FakeFileSystem fs;
  TextReader reader(fs);
  reader.SkipToLineStartingWith('[');
  EXPECT_EQ(reader.error(), 103);
  EXPECT_TRUE(reader.Eof());
}

TEST(TextReaderTest, SkipToLineStartingWithKeepsAReadFailure) {
  FakeFileSystem fs;
  fs.read_chunk = 4;
  fs.AddFile("/in/file.frb", "aaaa\r\nbbbb\r\n[c]\r\n");
  fs.FailCall(FakeOp::kRead, 2, 100);
  TextReader reader(fs);
  ASSERT_EQ(reader.Open("/in/file.frb"), 0);
  reader.SkipToLineStartingWith('[');
  EXPECT_TRUE(reader.Eof());
  EXPECT_EQ(reader.error(), 100);
  ShortString line = "junk";
  reader.ReadLine(&line);
  EXPECT_EQ(line, "");
}

}  // namespace
