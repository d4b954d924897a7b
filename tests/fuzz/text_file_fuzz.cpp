// Fuzzes the text-line reader and writer over the fake file system, with reads handed out in
// small pieces.
//
// Oracle: the lines read equal those of a small independent model of the line rules (CR ends
// a line and takes a following LF along; an LF alone is a byte of the line in exchange files
// and a line end in local files; byte 26 ends the file; a line keeps its first 255 bytes and
// the rest of it is skipped; local files in UTF-8 are read as Windows-1252). Whatever the
// model says, no line is longer than 255 bytes or holds a line-end byte, the reading loop
// ends, and no error is reported for a plain file. The writer writes exactly the bytes asked
// for, each WriteLine followed by CR LF.
//
// Input: byte 0 selects the mode (bit 0: local file, bit 1: writer), byte 1 the piece sizes
// of the reads; the rest is the file (reader) or the operations (writer).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/line_model.h"
#include "tests/fuzz/short_read_fs.h"
#include "text/text_file.h"

namespace {

using fuzz::kCr;
using fuzz::kEndOfFile;
using fuzz::kLf;
using fuzz::kMaxLine;
using fuzz::LocalBytes;
using fuzz::ModelLines;

void FuzzReader(std::string_view content, bool local, unsigned pattern) {
  FakeFileSystem fake;
  fake.AddFile("/work/in.txt", content);
  fuzz::ShortReadFileSystem fs(fake, pattern);
  TextReader reader(fs, local ? TextKind::kLocal : TextKind::kExchange);
  FUZZ_CHECK(reader.Open("in.txt") == 0, "open");

  std::vector<std::string> got;
  while (!reader.Eof()) {
    ShortString line;
    reader.ReadLine(&line);
    got.push_back(std::string(line.view()));
    FUZZ_CHECK(got.size() <= content.size() + 1, "the reading loop does not end");
  }
  ShortString after("x");
  reader.ReadLine(&after);
  FUZZ_CHECK(after.empty(), "a read after the end yields a line");
  FUZZ_CHECK(reader.Eof(), "Eof turned false again");
  FUZZ_CHECK(reader.error() == 0, "error on a plain file");
  FUZZ_CHECK(reader.Close() == 0, "close");
  FUZZ_CHECK(fake.open_files() == 0, "file left open");

  for (const std::string& line : got) {
    FUZZ_CHECK(line.size() <= kMaxLine, "line longer than 255 bytes");
    FUZZ_CHECK(line.find(kCr) == std::string::npos, "CR inside a line");
    FUZZ_CHECK(line.find(kEndOfFile) == std::string::npos, "byte 26 inside a line");
    if (local) FUZZ_CHECK(line.find(kLf) == std::string::npos, "LF inside a local line");
  }

  bool exact = true;
  std::string bytes = local ? LocalBytes(content, &exact) : std::string(content);
  if (!exact) return;
  std::vector<std::string> want = ModelLines(bytes, local);
  FUZZ_CHECK(got.size() == want.size(), "line count " + std::to_string(got.size()) + ", model " +
                                            std::to_string(want.size()) + " for " +
                                            fuzz::Escaped(content));
  for (size_t k = 0; k < want.size(); ++k) {
    FUZZ_CHECK(got[k] == want[k], "line " + std::to_string(k) + " \"" + fuzz::Escaped(got[k]) +
                                      "\", model \"" + fuzz::Escaped(want[k]) + "\"");
  }
}

// Operations: a byte 0..2 (modulo 3: write, write line, flush), then the text up to the next
// byte 0xFF.
void FuzzWriter(fuzz::Input& in) {
  FakeFileSystem fake;
  std::string want;
  {
    TextWriter writer(fake);
    FUZZ_CHECK(writer.Create("out.txt") == 0, "create");
    while (!in.Rest().empty()) {
      int op = in.Byte() % 3;
      std::string_view text = in.Until('\xFF');
      if (op == 0) {
        FUZZ_CHECK(writer.Write(text) == 0, "write");
        want += text;
      } else if (op == 1) {
        FUZZ_CHECK(writer.WriteLine(text) == 0, "write line");
        want += text;
        want += "\r\n";
      } else {
        FUZZ_CHECK(writer.Flush() == 0, "flush");
        FUZZ_CHECK(fake.Content("/work/out.txt") == want, "flushed content differs");
      }
    }
    FUZZ_CHECK(writer.Close() == 0, "close");
    FUZZ_CHECK(writer.Write("x") != 0, "write after close succeeded");
  }
  FUZZ_CHECK(fake.open_files() == 0, "file left open");
  std::string content = fake.Content("/work/out.txt");
  FUZZ_CHECK(content == want,
             "written " + fuzz::Escaped(content) + ", asked " + fuzz::Escaped(want));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint8_t mode = in.Byte();
  unsigned pattern = in.Byte();
  if (mode & 2) {
    FuzzWriter(in);
  } else {
    FuzzReader(in.Rest(), (mode & 1) != 0, pattern);
  }
  return 0;
}
