// Fuzzes the configuration reader of ergexp (ReadConfiguration over the fake platform).
//
// Oracle: any bytes give settings within their types and ranges (writeout8410algorithm 1..6,
// pid_add_leading_zeros_up_to_n_digits 0..31, at most 500 entries per list, texts of at most
// 255 bytes), and the settings equal those of an independent model of the reader: lines by
// the local-file rules, bytes up to 32 dropped at both ends, ";" comments, key and value split
// at the first "=" without trimming, exact keys, the last line of a key wins, lists collect,
// yes when the value begins with one of "1tTwWyYjJ", integers from their first three
// characters, writeout8406and8407 only after a gdtversion that does not begin with "01.".
//
// Input: byte 0 is the mode (bit 0: lines built from known keys, else raw bytes); the rest is
// the file, or per line a key choice byte and the value up to the next LF.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/program_end.h"
#include "ergexp/configuration.h"
#include "ergexp/ergexp.h"
#include "platform/fake/fake_platform.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/line_model.h"

namespace {

// Keys the structured mode writes, with near misses that must set nothing.
constexpr std::string_view kKeys[] = {"debug",
                                      "debug_pause",
                                      "debug_ansi_cp437",
                                      "konvertANSItoCP437",
                                      "synthesizeldt",
                                      "pid_delete_any_non_digits",
                                      "writeout8432and8433",
                                      "gdtversion",
                                      "outfilename",
                                      "destdir",
                                      "field8312kundenarztnummer",
                                      "writeout8410algorithm",
                                      "pid_add_leading_zeros_up_to_n_digits",
                                      "selectlabel",
                                      "recodesource",
                                      "recodetarget",
                                      "writeout8406and8407",
                                      "debug ",
                                      "DEBUG",
                                      " gdtversion",
                                      "unknownkey",
                                      "[section]",
                                      ";synthesizeldt"};

struct Model {
  bool debug = false, debug_pause = false, debug_ansi_cp437 = false;
  bool konvertANSItoCP437 = true, synthesizeldt = false, pid_delete_any_non_digits = false;
  bool writeout8432and8433 = true, writeout8406and8407 = false;
  std::string gdtversion = "01.00", outfilename = "VUDIZUVO", destdir;
  std::string field8312kundenarztnummer = "field8312kundenarztnummer";
  int writeout8410algorithm = 1, pid_add_leading_zeros_up_to_n_digits = 0;
  std::vector<std::string> selectlabel, recodesource, recodetarget;
  bool exact = true;
};

bool Yes(std::string_view value) {
  return !value.empty() && std::string_view("1tTwWyYjJ").find(value[0]) != std::string_view::npos;
}

// The first three characters as a whole number: blanks, then a sign, then digits only.
int Integer(std::string_view value, int low, int high, bool* exact) {
  std::string_view three = value.substr(0, 3);
  if (three.find('\t') != std::string_view::npos || three.find('$') != std::string_view::npos) {
    *exact = false;  // whether these count as blank or hexadecimal mark is not pinned down
  }
  size_t i = 0;
  while (i < three.size() && three[i] == ' ') ++i;
  bool negative = false;
  if (i < three.size() && (three[i] == '+' || three[i] == '-')) negative = three[i++] == '-';
  int number = 0;
  bool valid = i < three.size();
  for (; i < three.size(); ++i) {
    if (three[i] < '0' || three[i] > '9') {
      valid = false;
      break;
    }
    number = number * 10 + (three[i] - '0');
  }
  if (!valid) number = 0;
  if (negative) number = -number;
  return number < low ? low : number > high ? high : number;
}

void Add(std::vector<std::string>* list, const std::string& value) {
  if (list->size() < 500) list->push_back(value);
}

Model Expected(std::string_view file) {
  Model m;
  std::string bytes = fuzz::LocalBytes(file, &m.exact);
  // A path setting on a line longer than 255 bytes would be cut into another name: the first
  // such key is emptied after the reading (the run is then refused).
  std::string long_key;
  for (const std::string& whole : fuzz::ModelLines(bytes, true, SIZE_MAX)) {
    std::string line = whole.substr(0, fuzz::kMaxLine);
    size_t begin = 0, end = line.size();
    while (begin < end && static_cast<unsigned char>(line[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(line[end - 1]) <= 32) --end;
    line = line.substr(begin, end - begin);
    if (line.empty() || line[0] == ';') continue;
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (whole.size() > fuzz::kMaxLine && long_key.empty()) {
      for (std::string_view path : {"sourcedir", "destdir", "outfilename", "logfile"}) {
        if (key == path) long_key = key;
      }
    }
    if (key == "debug") m.debug = Yes(value);
    if (key == "debug_pause") m.debug_pause = Yes(value);
    if (key == "debug_ansi_cp437") m.debug_ansi_cp437 = Yes(value);
    if (key == "konvertANSItoCP437") m.konvertANSItoCP437 = Yes(value);
    if (key == "synthesizeldt") m.synthesizeldt = Yes(value);
    if (key == "pid_delete_any_non_digits") m.pid_delete_any_non_digits = Yes(value);
    if (key == "writeout8432and8433") m.writeout8432and8433 = Yes(value);
    if (key == "gdtversion") m.gdtversion = value;
    if (key == "outfilename") m.outfilename = value;
    if (key == "destdir") m.destdir = value;
    if (key == "field8312kundenarztnummer") m.field8312kundenarztnummer = value;
    if (key == "writeout8410algorithm") m.writeout8410algorithm = Integer(value, 1, 6, &m.exact);
    if (key == "pid_add_leading_zeros_up_to_n_digits") {
      m.pid_add_leading_zeros_up_to_n_digits = Integer(value, 0, 31, &m.exact);
    }
    if (key == "writeout8406and8407" && m.gdtversion.rfind("01.", 0) != 0) {
      m.writeout8406and8407 = Yes(value);
    }
    if (key == "selectlabel") Add(&m.selectlabel, value);
    if (key == "recodesource") Add(&m.recodesource, value);
    if (key == "recodetarget") Add(&m.recodetarget, value);
  }
  if (long_key == "destdir") m.destdir.clear();
  if (long_key == "outfilename") m.outfilename.clear();
  return m;
}

std::string StructuredFile(fuzz::Input& in) {
  std::string file;
  while (!in.Rest().empty()) {
    uint8_t choice = in.Byte();
    std::string_view key = kKeys[choice % std::size(kKeys)];
    std::string_view value = in.Until('\n');
    std::string line = (choice & 0x80) ? "  " : "";
    line += key;
    line += '=';
    line += value;
    file += line + ((choice & 0x40) ? "\n" : "\r\n");
  }
  return file;
}

void CheckList(const TextList& got, const std::vector<std::string>& want, const char* name) {
  FUZZ_CHECK(got.size() <= 500, std::string(name) + " holds more than 500 entries");
  FUZZ_CHECK(got.size() == want.size(), std::string(name) + " has " + std::to_string(got.size()) +
                                            " entries, model " + std::to_string(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    FUZZ_CHECK(got.entries[i] == want[i], std::string(name) + " entry " + std::to_string(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint8_t mode = in.Byte();
  std::string file = (mode & 1) ? StructuredFile(in) : std::string(in.Rest());

  FakePlatform p;
  p.fs.AddDirectory("/opt/praxis");
  p.fs.AddFile("/work/ergexp.ini", file);
  p.terminal.QueueKeys(std::string(8, ' '));  // for the pause after the debug block
  ErgexpRun run({"/opt/praxis/ergexp", "x.frb"}, p.platform);
  bool ended = false;
  try {
    ReadConfiguration(p.fs, run.console, run.command_line, run.driver, run.settings);
  } catch (const ProgramEnd& end) {
    ended = true;
    FUZZ_CHECK(end.code == 255, "configuration reading ended with " + std::to_string(end.code));
  } catch (const RunTimeFailure& failure) {
    FUZZ_CHECK(false, "run-time failure " + std::to_string(failure.code));
  }
  FUZZ_CHECK(p.fs.open_files() == 0 || ended, "configuration file left open");

  const ErgexpSettings& s = run.settings;
  FUZZ_CHECK(s.writeout8410algorithm >= 1 && s.writeout8410algorithm <= 6,
             "writeout8410algorithm out of range");
  FUZZ_CHECK(
      s.pid_add_leading_zeros_up_to_n_digits >= 0 && s.pid_add_leading_zeros_up_to_n_digits <= 31,
      "pid_add_leading_zeros_up_to_n_digits out of range");
  FUZZ_CHECK(
      s.selectlabel.size() <= 500 && s.recodesource.size() <= 500 && s.recodetarget.size() <= 500,
      "a list holds more than 500 entries");
  if (ended) return 0;

  Model m = Expected(file);
  if (!m.exact) return 0;
  FUZZ_CHECK(s.debug == m.debug, "debug");
  FUZZ_CHECK(s.debug_pause == m.debug_pause, "debug_pause");
  FUZZ_CHECK(s.debug_ansi_cp437 == m.debug_ansi_cp437, "debug_ansi_cp437");
  FUZZ_CHECK(s.konvertANSItoCP437 == m.konvertANSItoCP437, "konvertANSItoCP437");
  FUZZ_CHECK(s.synthesizeldt == m.synthesizeldt, "synthesizeldt");
  FUZZ_CHECK(s.pid_delete_any_non_digits == m.pid_delete_any_non_digits,
             "pid_delete_any_non_digits");
  FUZZ_CHECK(s.writeout8432and8433 == m.writeout8432and8433, "writeout8432and8433");
  FUZZ_CHECK(s.writeout8406and8407 == m.writeout8406and8407, "writeout8406and8407");
  FUZZ_CHECK(s.gdtversion == m.gdtversion, "gdtversion");
  FUZZ_CHECK(s.outfilename == m.outfilename, "outfilename");
  FUZZ_CHECK(s.destdir == m.destdir, "destdir");
  FUZZ_CHECK(s.field8312kundenarztnummer == m.field8312kundenarztnummer,
             "field8312kundenarztnummer");
  FUZZ_CHECK(s.writeout8410algorithm == m.writeout8410algorithm,
             "writeout8410algorithm " + std::to_string(s.writeout8410algorithm) + ", model " +
                 std::to_string(m.writeout8410algorithm));
  FUZZ_CHECK(s.pid_add_leading_zeros_up_to_n_digits == m.pid_add_leading_zeros_up_to_n_digits,
             "pid_add_leading_zeros_up_to_n_digits");
  CheckList(s.selectlabel, m.selectlabel, "selectlabel");
  CheckList(s.recodesource, m.recodesource, "recodesource");
  CheckList(s.recodetarget, m.recodetarget, "recodetarget");
  return 0;
}
