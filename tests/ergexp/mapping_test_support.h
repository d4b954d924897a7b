// A conversion over the fake platform for driving the mappings directly: the field lines go
// into an in-memory temporary file that the tests read back as bytes.
#ifndef TESTS_ERGEXP_MAPPING_TEST_SUPPORT_H_
#define TESTS_ERGEXP_MAPPING_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "ergexp/conversion.h"
#include "platform/fake/fake_platform.h"
#include "text/text_file.h"
#include "xdt/field_writer.h"

// Everything one conversion needs, over its own fake platform. The settings are the caller's.
struct ConversionRig {
  static constexpr const char* kTempPath = "/work/fields.tmp";

  explicit ConversionRig(const ErgexpSettings& settings)
      : conversion{settings, values, writer, temp, console, platform.clock} {
    EXPECT_EQ(temp.Create(kTempPath), 0);
  }

  // Every byte written into the temporary file so far.
  std::string Written() {
    EXPECT_EQ(temp.Flush(), 0);
    return platform.fs.Content(kTempPath);
  }

  // The written field lines whose identifier is `id`, each with its CR LF.
  std::vector<std::string> WrittenLines(std::string_view id) {
    std::vector<std::string> found;
    std::string all = Written();
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find("\r\n", start);
      end = end == std::string::npos ? all.size() : end + 2;
      std::string line = all.substr(start, end - start);
      if (line.size() >= 7 && line.compare(3, 4, id) == 0) found.push_back(line);
      start = end;
    }
    return found;
  }

  FakePlatform platform;
  ResultValues values;
  FieldWriterSettings writer_settings;
  WriterCounters counters;
  Console console{platform.terminal, platform.clock};
  ConsoleDebugLines debug_lines{console};
  FieldWriter writer{writer_settings, counters, &debug_lines};
  TextWriter temp{platform.fs};
  Conversion conversion;
};

inline LineParts Parts(std::string_view label, std::string_view value, std::string_view unit = {}) {
  LineParts parts;
  parts.label = label;
  parts.value = value;
  parts.unit = unit;
  return parts;
}

// A fixture with one rig over `settings` (change the settings before the first mapping call).
class MappingTest : public ::testing::Test {
 protected:
  std::string Written() { return rig.Written(); }
  std::vector<std::string> WrittenLines(std::string_view id) { return rig.WrittenLines(id); }
  std::vector<std::string> ConsoleLines() { return rig.platform.terminal.Lines(); }

  ErgexpSettings settings;
  ConversionRig rig{settings};
  Conversion& conversion = rig.conversion;
  ResultValues& values = rig.values;
};

#endif  // TESTS_ERGEXP_MAPPING_TEST_SUPPORT_H_
