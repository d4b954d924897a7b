// Fuzzes a whole patimp import over the fake platform: the GDT record reader with its checks
// and the .pid writer.
//
// Oracle: an independent model of the record reading (lines by the exchange rules, a line
// counted only when its stated length is the line's length plus 2 and its identifier converts
// to a number above 0, contents recoded from code page 437, a second record type ends with 99)
// and of the checks (97, 96, 95, 94, 93, 92, 91 in this order) gives the exit code. A record
// that passes really has one 8000, the configured type, sender and receiver, and an 8100
// equal to the bytes counted; only then does the .pid file get patient content, and exactly
// the model's; after any failure it holds the abort content and the GDT file is still there.
//
// Input: byte 0 selects the configuration (bit 0 no recoding, bit 1 no control-character
// replacement, bit 2 only type 6301 expected, bit 3 no sender and receiver checks, bit 4 no
// device check, bit 5 keep the GDT file, bit 6 failures shown); the rest is the GDT file.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "patimp/patimp.h"
#include "platform/fake/fake_platform.h"
#include "tests/recode_anchors.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/line_model.h"
#include "tests/fuzz/patimp_model.h"

namespace {

constexpr std::string_view kCaptured[] = {"8000", "8100", "8316", "8315", "9218", "3000", "3100",
                                          "3101", "3102", "3103", "3104", "3105", "3106", "3107",
                                          "3108", "3110", "3622", "3623", "3628", "8402", "8410"};

struct Expectations {
  bool recode = true, replace = true;
  std::string types = "6301,6302", sender = "ZAVA_VOD", receiver = "Kondiskp", device = "ALLG00";
};

struct Outcome {
  int code = 0;
  std::map<std::string, std::string> fields;
  bool exact = true;
};

Outcome Expected(std::string_view file, const Expectations& e) {
  Outcome out;
  int32_t processed = 0;
  for (const std::string& line : fuzz::ModelLines(file, false)) {
    if (line.empty()) continue;
    int32_t stated = 0;
    if (!fuzz::ConvertInteger(line.substr(0, 3), &stated, &out.exact) ||
        stated != static_cast<int32_t>(line.size()) + 2) {
      continue;
    }
    std::string id = line.size() > 3 ? line.substr(3, 4) : std::string();
    int32_t id_number = 0;
    if (!fuzz::ConvertInteger(id, &id_number, &out.exact) || id_number <= 0) continue;
    processed += stated;
    std::string content = line.size() > 7 ? line.substr(7) : std::string();
    for (char& c : content) {
      unsigned char b = static_cast<unsigned char>(c);
      if (e.recode) b = recode_anchors::Cp437ToAnsi(b);
      if (e.replace && b < 32) b = 0x80;
      c = static_cast<char>(b);
    }
    for (std::string_view known : kCaptured) {
      if (id != known) continue;
      if (id == "8000" && !out.fields["8000"].empty()) {
        out.code = 99;
        return out;
      }
      out.fields[id] = content;
    }
  }
  const std::string& type = out.fields["8000"];
  int32_t length = 0;
  if (type.empty()) {
    out.code = 97;
  } else if (!e.types.empty() && ("," + e.types).find("," + type) == std::string::npos) {
    out.code = 96;
  } else if (!e.sender.empty() && e.sender != out.fields["8316"]) {
    out.code = 95;
  } else if (!e.receiver.empty() && e.receiver != out.fields["8315"]) {
    out.code = 94;
  } else if (type == "6302" && !e.device.empty() && e.device != out.fields["8402"]) {
    out.code = 93;
  } else if (!fuzz::ConvertInteger(out.fields["8100"], &length, &out.exact)) {
    out.code = 92;
  } else if (length != processed) {
    out.code = 91;
  }
  return out;
}

std::string Substr(const std::string& text, size_t at, size_t n) {
  return at < text.size() ? text.substr(at, n) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint8_t mode = in.Byte();
  std::string gdt(in.Rest());

  Expectations e;
  std::string ini = "sourcedir=gdt/\r\nwaitingtime=0\r\nfoundwaitingtime=0\r\n";
  ini += (mode & 64) ? "errorwaitingtime=1\r\n" : "errorwaitingtime=0\r\n";
  if (mode & 1) e.recode = false, ini += "konvertCP437toANSI=0\r\n";
  if (mode & 2) e.replace = false, ini += "replaceCharsBelow32by128=0\r\n";
  if (mode & 4) e.types = "6301", ini += "expectfield8000satzidentifikation=6301\r\n";
  if (mode & 8) {
    e.sender = e.receiver = "";
    ini += "expectfield8316gdtidsender=\r\nexpectfield8315gdtidreceiver=\r\n";
  }
  if (mode & 16) e.device = "", ini += "expectfield8402devicemethod=\r\n";
  bool keep = mode & 32;
  if (keep) ini += "deleteinfile=0\r\n";

  FakePlatform p;
  p.fs.AddDirectory("/opt/praxis");
  p.fs.AddDirectory("/work/gdt");
  p.fs.AddFile("/work/patimp.ini", ini);
  p.fs.AddFile("/work/x.pid", "Zeile 1\r\nZeile 2\r\nZeile 3\r\nalt\r\n");
  p.fs.AddFile("/work/gdt/VIREDUZE.000", gdt);
  int waits = 0;
  p.terminal.on_wait = [&](uint32_t) {
    if (++waits == 10000) p.terminal.QueueKey(27);  // a safety net: the file is there at once
  };
  int code = RunPatimp({"/opt/praxis/patimp", "x.pid"}, p.platform);
  FUZZ_CHECK(p.fs.open_files() == 0, "files left open");

  Outcome want = Expected(gdt, e);
  if (want.exact) {
    FUZZ_CHECK(code == want.code, "exit " + std::to_string(code) + ", model " +
                                      std::to_string(want.code) + "; console " +
                                      fuzz::Escaped(p.terminal.output));
  }
  std::string pid = p.fs.Content("/work/x.pid");
  const std::string head = "Zeile 1\r\nZeile 2\r\nZeile 3\r\n\r\n";
  FUZZ_CHECK(pid.substr(0, head.size()) == head, "saved lines lost: " + fuzz::Escaped(pid));
  bool gdt_there = p.fs.Exists("/work/gdt/VIREDUZE.000");
  if (code != 0) {
    FUZZ_CHECK(pid == head + "group/pid:     (abort)\r\nname:          (abort)\r\n"
                             "date of birth: (abort)\r\n",
               "after exit " + std::to_string(code) + " the .pid holds " + fuzz::Escaped(pid));
    FUZZ_CHECK(gdt_there, "a rejected GDT file was deleted");
    return 0;
  }
  FUZZ_CHECK(gdt_there == keep, keep ? "GDT file deleted" : "GDT file not deleted");
  if (!want.exact) return 0;
  std::map<std::string, std::string>& f = want.fields;
  const std::string& dob = f["3103"];
  std::string patient = "group/pid: " + f["3000"] + "\r\nname:  " + f["3102"] + " " + f["3101"] +
                        "\r\ndate of birth: " + Substr(dob, 0, 2) + "." + Substr(dob, 2, 2) +
                        "." + Substr(dob, 4, 4) + "\r\n";
  FUZZ_CHECK(pid == head + patient,
             ".pid " + fuzz::Escaped(pid) + ", model " + fuzz::Escaped(head + patient));
  return 0;
}
