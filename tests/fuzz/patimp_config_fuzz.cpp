// Fuzzes the configuration reader of patimp (ReadConfiguration over the fake
// platform).
//
// Oracle: any bytes give settings within their types and ranges (waitingtime and
// foundwaitingtime never negative) and equal to those of an independent model of the reader:
// lines by the local-file rules, bytes up to 32 dropped at both ends, ";" comments, key and
// value split at the first "=", exact keys, the last line wins, switches on for a first
// character in "1tTwWyY" ("j" is off here), milliseconds by the integer rule, keeping the old
// value when the text does not convert (or, for the two waiting times, is negative).
//
// Input: byte 0 is the mode (bit 0: lines built from known keys, else raw bytes); the rest is
// the file, or per line a key choice byte and the value up to the next LF.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/program_end.h"
#include "console/console.h"
#include "patimp/configuration.h"
#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "platform/fake/fake_platform.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/line_model.h"
#include "tests/fuzz/patimp_model.h"

namespace {

constexpr std::string_view kKeys[] = {"konvertCP437toANSI",
                                      "debug",
                                      "askforconfirmation",
                                      "deleteinfile",
                                      "infilename",
                                      "sourcedir",
                                      "expectfield8000satzidentifikation",
                                      "label3000",
                                      "label3106citiyseparate",
                                      "writeout3106citiyseparate",
                                      "waitingtime",
                                      "foundwaitingtime",
                                      "errorwaitingtime",
                                      "debug ",
                                      "DEBUG",
                                      " waitingtime",
                                      "x;debug",
                                      "[patimp]"};

struct Model {
  bool konvertCP437toANSI = true, debug = false, askforconfirmation = false, deleteinfile = true;
  bool writeout3106citiyseparate = false;
  std::string infilename = "VIREDUZE", sourcedir, expect8000 = "6301,6302";
  std::string label3000 = "group/pid", label3106citiyseparate = "city";
  int32_t waitingtime = 5000, foundwaitingtime = 5000, errorwaitingtime = 60000;
  bool exact = true;
};

bool On(std::string_view value) {
  return !value.empty() && std::string_view("1tTwWyY").find(value[0]) != std::string_view::npos;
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
      for (std::string_view path : {"infilename", "sourcedir", "destdir", "logfile"}) {
        if (key == path) long_key = key;
      }
    }
    int32_t number = 0;
    if (key == "konvertCP437toANSI") m.konvertCP437toANSI = On(value);
    if (key == "debug") m.debug = On(value);
    if (key == "askforconfirmation") m.askforconfirmation = On(value);
    if (key == "deleteinfile") m.deleteinfile = On(value);
    if (key == "writeout3106citiyseparate") m.writeout3106citiyseparate = On(value);
    if (key == "infilename") m.infilename = value;
    if (key == "sourcedir") m.sourcedir = value;
    if (key == "expectfield8000satzidentifikation") m.expect8000 = value;
    if (key == "label3000") m.label3000 = value;
    if (key == "label3106citiyseparate") m.label3106citiyseparate = value;
    if (key == "waitingtime" && fuzz::ConvertInteger(value, &number, &m.exact) && number >= 0) {
      m.waitingtime = number;
    }
    if (key == "foundwaitingtime" && fuzz::ConvertInteger(value, &number, &m.exact) &&
        number >= 0) {
      m.foundwaitingtime = number;
    }
    if (key == "errorwaitingtime" && fuzz::ConvertInteger(value, &number, &m.exact)) {
      m.errorwaitingtime = number;
    }
  }
  if (long_key == "sourcedir") m.sourcedir.clear();
  if (long_key == "infilename") m.infilename.clear();
  return m;
}

std::string StructuredFile(fuzz::Input& in) {
  std::string file;
  while (!in.Rest().empty()) {
    uint8_t choice = in.Byte();
    std::string line = (choice & 0x80) ? " \t" : "";
    line += kKeys[choice % std::size(kKeys)];
    line += '=';
    line += in.Until('\n');
    file += line + ((choice & 0x40) ? "\n" : "\r\n");
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint8_t mode = in.Byte();
  std::string file = (mode & 1) ? StructuredFile(in) : std::string(in.Rest());

  FakePlatform p;
  // No variables and no computer name: every %NAME% in a path stays as written, as the model
  // has it (the expansion has tests of its own).
  p.env.computer_name.clear();
  p.fs.AddDirectory("/opt/praxis");
  p.fs.AddFile("/work/patimp.ini", file);
  Console console(p.platform.terminal, p.platform.clock);
  PatimpState state({"/opt/praxis/patimp", "x.pid"}, p.platform);
  PatimpSettings settings;
  try {
    ReadConfiguration(settings, state, p.platform, console);
  } catch (const ProgramEnd& end) {
    FUZZ_CHECK(false, "reading a readable file ended the run with " + std::to_string(end.code));
  } catch (const RunTimeFailure& failure) {
    FUZZ_CHECK(false, "run-time failure " + std::to_string(failure.code));
  }
  FUZZ_CHECK(p.fs.open_files() == 0, "configuration file left open");
  FUZZ_CHECK(p.terminal.output.empty(), "reading the configuration wrote to the console");

  const PatimpSettings& s = settings;
  FUZZ_CHECK(s.waitingtime >= 0 && s.foundwaitingtime >= 0, "a negative waiting time");

  Model m = Expected(file);
  if (!m.exact) return 0;
  FUZZ_CHECK(s.konvertCP437toANSI == m.konvertCP437toANSI, "konvertCP437toANSI");
  FUZZ_CHECK(s.debug == m.debug, "debug");
  FUZZ_CHECK(s.askforconfirmation == m.askforconfirmation, "askforconfirmation");
  FUZZ_CHECK(s.deleteinfile == m.deleteinfile, "deleteinfile");
  FUZZ_CHECK(s.writeout3106citiyseparate == m.writeout3106citiyseparate,
             "writeout3106citiyseparate");
  FUZZ_CHECK(s.infilename == m.infilename, "infilename");
  FUZZ_CHECK(s.sourcedir == m.sourcedir, "sourcedir");
  FUZZ_CHECK(s.expectfield8000satzidentifikation == m.expect8000, "expectfield8000");
  FUZZ_CHECK(s.label3000 == m.label3000, "label3000");
  FUZZ_CHECK(s.label3106citiyseparate == m.label3106citiyseparate, "label3106citiyseparate");
  FUZZ_CHECK(s.waitingtime == m.waitingtime, "waitingtime " + std::to_string(s.waitingtime) +
                                                 ", model " + std::to_string(m.waitingtime));
  FUZZ_CHECK(s.foundwaitingtime == m.foundwaitingtime, "foundwaitingtime");
  FUZZ_CHECK(s.errorwaitingtime == m.errorwaitingtime,
             "errorwaitingtime " + std::to_string(s.errorwaitingtime) + ", model " +
                 std::to_string(m.errorwaitingtime));
  return 0;
}
