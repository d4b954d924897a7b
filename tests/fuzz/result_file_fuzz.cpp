// Fuzzes a whole ergexp run over the fake platform: the result-file validation, the
// conversion pass with its mappings and the final assembly, GDT and LDT.
//
// Oracle:
// - the exit code is the one an independent model of the validation gives (98 without the
//   signature, 97 without all of the required lines, 0 otherwise);
// - after exit 0 the destination holds exactly one new file, the temporary file is gone and
//   the console stayed silent; every line of the file has the field-line layout (three-digit
//   length, four-digit identifier, content, CR LF), its stated length equals its bytes, no
//   content holds a CR; each record (8000 to the next 8000) states its own length in 8100;
//   GDT: one record 6310 with the configured 8315, 8316 and 9218; LDT: records 0020 (39
//   bytes), 8220, 8201, 8221 (44) and 0021 (27), and 9202 equals the file's size;
// - after any other exit nothing is left in the destination, and "Programm abgebrochen." was
//   written.
//
// Input: byte 0 selects the configuration (bit 0 LDT, bit 1 no recoding, bit 2 no control-
// character replacement, bit 3 other pid and result options, bit 4 a padding section of
// 100 kB so that record lengths need six digits); the rest is the result file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ergexp/ergexp.h"
#include "platform/fake/fake_platform.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/line_model.h"

namespace {

constexpr std::string_view kSignature = "Velmar Frabina for Windows";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The validation of the result file: 98, 97 or 0.
int ExpectedValidation(std::string_view file) {
  std::vector<std::string> lines = fuzz::ModelLines(file, false);
  if (lines.empty() || !StartsWith(lines[0], kSignature)) return 98;
  bool a = false, b = false, c = false, d = false, e = false;
  // Date and time live for the whole run: a later time-stamp section starts with them set.
  std::string date = "00000000", time = "000000";
  size_t i = 1;
  while (i < lines.size()) {
    std::string line = lines[i++];
    if (StartsWith(line, "[patient identification]")) a = true;
    if (StartsWith(line, "[time stamp]")) {
      // The pre-read reads at least one line (an empty one at the end of the file) and tests
      // the stop condition after every line, an empty one included.
      do {
        line = i < lines.size() ? lines[i++] : std::string();
        if (line.empty()) continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string label = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        size_t first = value.find_first_not_of(' ');
        value.erase(0, first == std::string::npos ? value.size() : first);
        auto pick = [&](size_t at, size_t n) {
          return at < value.size() ? value.substr(at, n) : std::string();
        };
        if (label == "date of test") date = pick(0, 2) + pick(3, 2) + pick(6, 4);
        if (label == "start time") time = pick(0, 2) + pick(3, 2) + pick(6, 2);
      } while (i < lines.size() && !(date > "00000000" && time > "000000"));
      b = true;
    }
    if (Contains(line, "raw data]")) c = true;
    if (Contains(line, "computed test results]")) d = true;
    if (StartsWith(line, "[end of file]")) e = true;
  }
  return (a && b && c && d && e) ? 0 : 97;
}

struct FieldLine {
  std::string id;
  std::string content;
  size_t size;
};

// Takes the file apart by the stated lengths, checking the layout of every line.
std::vector<FieldLine> ParseFieldLines(const std::string& file) {
  std::vector<FieldLine> lines;
  size_t pos = 0;
  while (pos < file.size()) {
    FUZZ_CHECK(pos + 9 <= file.size(), "a short line at byte " + std::to_string(pos));
    for (size_t k = 0; k < 7; ++k) {
      FUZZ_CHECK(file[pos + k] >= '0' && file[pos + k] <= '9',
                 "length or identifier not digits at byte " + std::to_string(pos) + ": " +
                     fuzz::Escaped(file.substr(pos, 20)));
    }
    size_t stated = std::stoul(file.substr(pos, 3));
    FUZZ_CHECK(stated >= 9 && stated <= 264, "stated length " + std::to_string(stated));
    FUZZ_CHECK(pos + stated <= file.size(), "stated length beyond the end of the file");
    std::string line = file.substr(pos, stated);
    FUZZ_CHECK(line.substr(stated - 2) == "\r\n",
               "stated length does not end at CR LF: " + fuzz::Escaped(line));
    std::string content = line.substr(7, stated - 9);
    FUZZ_CHECK(content.find('\r') == std::string::npos, "CR inside a content");
    lines.push_back({line.substr(3, 4), content, stated});
    pos += stated;
  }
  return lines;
}

struct Record {
  std::string type;
  std::vector<FieldLine> lines;
  size_t size = 0;
};

std::vector<Record> Records(const std::vector<FieldLine>& lines) {
  std::vector<Record> records;
  for (const FieldLine& line : lines) {
    if (line.id == "8000") records.push_back({line.content, {}, 0});
    FUZZ_CHECK(!records.empty(), "a line before the first 8000");
    records.back().lines.push_back(line);
    records.back().size += line.size;
  }
  return records;
}

std::string Field(const Record& record, std::string_view id) {
  for (const FieldLine& line : record.lines) {
    if (line.id == id) return line.content;
  }
  return "(missing)";
}

void CheckOwnLength(const Record& record) {
  FUZZ_CHECK(record.lines.size() >= 2 && record.lines[1].id == "8100",
             "record " + record.type + " without 8100 in its second line");
  const std::string& stated = record.lines[1].content;
  FUZZ_CHECK(stated.size() >= 5 && stated.find_first_not_of("0123456789") == std::string::npos,
             "8100 of " + record.type + " is \"" + stated + "\"");
  FUZZ_CHECK(std::stoul(stated) == record.size, "8100 of record " + record.type + " says " +
                                                    stated + ", the record has " +
                                                    std::to_string(record.size) + " bytes");
}

std::string Padding() {
  std::string pad = "[PAD computed test results]\r\n";
  for (int i = 0; i < 800; ++i) {
    pad += "Wert " + std::to_string(i) + ": " + std::string(70, '7') + " Punkte\r\n";
  }
  return pad;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint8_t mode = in.Byte();
  std::string frb(in.Rest());
  bool ldt = mode & 1;
  if (mode & 16) {
    // Before the end marker when there is one, else at the end.
    size_t end = frb.find("[end of file]");
    frb.insert(end == std::string::npos ? frb.size() : end, Padding());
  }

  std::string ini = "destdir=out/\r\n";
  ini += ldt ? "synthesizeldt=1\r\n" : "";
  ini += (mode & 2) ? "konvertANSItoCP437=0\r\n" : "";
  ini += (mode & 4) ? "replaceCharsBelow32by254=0\r\n" : "";
  if (mode & 8) {
    ini +=
        "transferpidevenforldt=1\r\ngdtversion=02.10\r\nwriteout8406and8407=1\r\n"
        "pid_delete_any_non_digits=1\r\npid_add_leading_zeros_up_to_n_digits=12\r\n"
        "writeout8410algorithm=" +
        std::to_string(1 + (mode >> 5) % 6) +
        "\r\n"
        "replaceMissingUnitWithkAfor8421=0\r\nselectlabel=Score A\r\n"
        "recodesource=\r\nrecodetarget=kA\r\n";
  }

  FakePlatform p;
  p.fs.AddDirectory("/opt/praxis");
  p.fs.AddDirectory("/work/out");
  p.fs.AddFile("/work/ergexp.ini", ini);
  p.fs.AddFile("/work/in.frb", frb);
  int code = RunErgexp({"/opt/praxis/ergexp", "ergexp.ini", "in.frb"}, p.platform);
  FUZZ_CHECK(p.fs.open_files() == 0, "files left open");

  std::vector<std::string> in_out, temps;
  for (const std::string& path : p.fs.List()) {
    if (StartsWith(path, "/work/out/")) in_out.push_back(path);
    if (StartsWith(path, "/work/temp/") && path.size() > 4 &&
        path.substr(path.size() - 4) == ".tmp") {
      temps.push_back(path);
    }
  }

  int want = ExpectedValidation(frb);
  FUZZ_CHECK(code == want, "exit " + std::to_string(code) + ", model " + std::to_string(want) +
                               "; console: " + fuzz::Escaped(p.terminal.output));
  if (code != 0) {
    FUZZ_CHECK(in_out.empty(), "a failed run left " + in_out.front());
    FUZZ_CHECK(Contains(p.terminal.output, "Programm abgebrochen."), "failure without message");
    return 0;
  }

  FUZZ_CHECK(in_out.size() == 1, std::to_string(in_out.size()) + " files in destdir");
  FUZZ_CHECK(temps.empty(), "temporary file left: " + temps.front());
  FUZZ_CHECK(p.terminal.output.empty(),
             "console output on success: " + fuzz::Escaped(p.terminal.output));
  const std::string& path = in_out.front();
  FUZZ_CHECK(path == (ldt ? "/work/out/VUDIZ000.LDT" : "/work/out/VUDIZUVO.000"),
             "output named " + path);
  std::string file = p.fs.Content(path);
  std::vector<Record> records = Records(ParseFieldLines(file));

  if (!ldt) {
    FUZZ_CHECK(records.size() == 1 && records[0].type == "6310", "GDT file is not one 6310");
    CheckOwnLength(records[0]);
    FUZZ_CHECK(Field(records[0], "8315") == "ZAVA_VOD", "8315");
    FUZZ_CHECK(Field(records[0], "8316") == "Kondiskp", "8316");
    FUZZ_CHECK(Field(records[0], "9218") == ((mode & 8) ? "02.10" : "01.00"), "9218");
    return 0;
  }
  FUZZ_CHECK(records.size() == 5, std::to_string(records.size()) + " LDT records");
  const char* types[] = {"0020", "8220", "8201", "8221", "0021"};
  for (int k = 0; k < 5; ++k) {
    FUZZ_CHECK(records[k].type == types[k],
               "LDT record " + std::to_string(k) + " is " + records[k].type);
    CheckOwnLength(records[k]);
  }
  FUZZ_CHECK(records[0].size == 39 && records[3].size == 44 && records[4].size == 27,
             "fixed LDT record sizes");
  std::string total = Field(records[3], "9202");
  FUZZ_CHECK(total.size() == 8 && std::stoul(total) == file.size(),
             "9202 says " + total + ", the file has " + std::to_string(file.size()) + " bytes");
  return 0;
}
