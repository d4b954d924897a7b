// Whole conversions over the fake platform, compared byte for byte with the expected output
// files in golden/. The result file has sections of every kind (two questionnaires); each
// case pairs a configuration with its expected GDT or LDT file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ergexp/ergexp.h"
#include "platform/fake/fake_platform.h"

namespace {

std::string GoldenDir() {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/') + 1) + "golden/";
}

std::string ReadGolden(const std::string& name) {
  std::ifstream in(GoldenDir() + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing golden file " << name;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Lines of an xDT file, each without its CR LF; fails the test on a bad line end.
std::vector<std::string> SplitFieldLines(const std::string& file) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last line without CR LF at byte " << start;
      break;
    }
    lines.push_back(file.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Checks the output on its own terms, without the expected file: every line's length prefix,
// every record's 8100 value against its real byte count, and 9202 against the file size.
void CheckStructure(const std::string& file) {
  std::vector<std::string> lines = SplitFieldLines(file);
  ASSERT_FALSE(lines.empty());
  size_t record_start_line = 0;
  long record_bytes = -1;
  long declared = -1;
  auto close_record = [&]() {
    if (record_bytes >= 0) {
      EXPECT_EQ(declared, record_bytes) << "record at line " << record_start_line;
    }
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line);
    ASSERT_GE(line.size(), 7u);
    EXPECT_EQ(std::stol(line.substr(0, 3)), static_cast<long>(line.size() + 2));
    std::string id = line.substr(3, 4);
    std::string content = line.substr(7);
    if (id == "8000") {
      close_record();
      record_start_line = i + 1;
      record_bytes = 0;
      declared = -1;
    }
    record_bytes += static_cast<long>(line.size() + 2);
    if (id == "8100") declared = std::stol(content);
    if (id == "9202") {
      EXPECT_EQ(std::stol(content), static_cast<long>(file.size()));
    }
  }
  close_record();
}

struct GoldenCase {
  const char* configuration;
  const char* expected;
  const char* output;  // where the run must write it
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.configuration; }

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, WholeOutputFile) {
  const GoldenCase& c = GetParam();
  FakePlatform platform;
  platform.fs.AddFile("/work/ergexp.ini", ReadGolden(c.configuration));
  platform.fs.AddFile("/work/survey.frb", ReadGolden("survey.frb"));

  int code = RunErgexp({"ergexp", "ergexp.ini", "survey.frb"}, platform.platform);
  ASSERT_EQ(code, 0) << platform.terminal.output;

  ASSERT_TRUE(platform.fs.Exists(c.output));
  std::string written = platform.fs.Content(c.output);
  std::string expected = ReadGolden(c.expected);
  EXPECT_EQ(written, expected);
  // Line by line as well, so that a difference names its line.
  std::vector<std::string> got = SplitFieldLines(written);
  std::vector<std::string> want = SplitFieldLines(expected);
  for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
    EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  }
  EXPECT_EQ(got.size(), want.size());
  CheckStructure(written);
  CheckStructure(expected);

  // No temporary field-line file is left behind.
  for (const std::string& path : platform.fs.List()) {
    EXPECT_FALSE(path.size() > 4 && path.compare(path.size() - 4, 4, ".tmp") == 0) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, GoldenTest,
    ::testing::Values(GoldenCase{"gdt_default.ini", "gdt_default.expected", "/work/VUDIZUVO.000"},
                      GoldenCase{"gdt_variant.ini", "gdt_variant.expected", "/work/VUDIZUVO.000"},
                      GoldenCase{"ldt_default.ini", "ldt_default.expected", "/work/VUDIZ000.LDT"},
                      GoldenCase{"ldt_variant.ini", "ldt_variant.expected", "/work/PRX000.LDT"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
      std::string name = info.param.expected;
      return name.substr(0, name.find('.'));
    });

// The second run beside the first one's output takes the next number and writes the same bytes.
TEST(GoldenSeriesTest, SecondRunTakesTheNextNumber) {
  FakePlatform platform;
  platform.fs.AddFile("/work/ergexp.ini", ReadGolden("gdt_default.ini"));
  platform.fs.AddFile("/work/survey.frb", ReadGolden("survey.frb"));
  ASSERT_EQ(RunErgexp({"ergexp", "ergexp.ini", "survey.frb"}, platform.platform), 0);
  ASSERT_EQ(RunErgexp({"ergexp", "ergexp.ini", "survey.frb"}, platform.platform), 0);
  std::string expected = ReadGolden("gdt_default.expected");
  EXPECT_EQ(platform.fs.Content("/work/VUDIZUVO.000"), expected);
  EXPECT_EQ(platform.fs.Content("/work/VUDIZUVO.001"), expected);
}

}  // namespace
