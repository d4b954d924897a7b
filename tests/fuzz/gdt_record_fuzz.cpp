// Fuzzes a whole patimp import over the fake platform: the GDT record reader with its checks
// and the .pid writer.
//
// Oracle: an independent model of the record reading (lines by the exchange rules, with LF
// alone ending a line too when tolerant; a line counted only when its stated length is the
// line's length plus 2 and its identifier converts to a number above 0; contents converted
// from the character set the file declares in 9206 (9218 for ISO 8859-15), or UTF-8 when it
// is that or begins with the byte-order mark (composed, a letter 1252 lacks as its nearest
// letters, a mark left over dropped), else code page 437; a second record type ends
// with 99) and of the checks (97, 96, 95, 94, 93, 92, 91 in this order, then 90 for the
// patient's fields; tolerant: the length in 8004 where 8100 is missing, 91 forgiven when no
// line was skipped, and so is a record without any length field) gives the exit code. A record
// that passes really has one 8000, the configured type, sender and receiver, an 8100 (or
// tolerantly 8004) equal to the bytes counted, a patient number and a last name that are not
// blank, and a date of birth of eight digits, TT.MM.JJJJ or none; only then does the .pid file
// get patient content, and exactly the model's; after any failure it holds the abort content
// and the GDT file is still there.
//
// Input: byte 0 selects the configuration (bit 0 no recoding, bit 1 no control-character
// replacement, bit 2 only type 6301 expected, bit 3 no sender and receiver checks, bit 4 no
// device check, bit 5 keep the GDT file, bit 6 failures shown, bit 7 tolerantgdt), byte 1 more
// (bit 0 gdtcharset=437); the rest is the GDT file.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "patimp/patimp.h"
#include "platform/fake/fake_platform.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/line_model.h"
#include "tests/fuzz/patimp_model.h"
#include "tests/recode_anchors.h"

namespace {

constexpr std::string_view kCaptured[] = {"8000", "8100", "8316", "8315", "9218", "3000", "3100",
                                          "3101", "3102", "3103", "3104", "3105", "3106", "3107",
                                          "3108", "3110", "3622", "3623", "3628", "8402", "8410"};

struct Expectations {
  bool recode = true, replace = true, tolerant = false, fixed437 = false;
  std::string types = "6301,6302", sender = "ZAVA_VOD", receiver = "Kondiskp", device = "ALLG00";
};

struct Outcome {
  int code = 0;
  std::map<std::string, std::string> fields;  // only those the record has
  bool exact = true;
};

bool AllDigits(const std::string& text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Blank: nothing but code 32.
bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// A date of birth the .pid can take: TTMMJJJJ or TT.MM.JJJJ.
bool DateOfBirth(const std::string& d) {
  if (d.size() == 8) return AllDigits(d);
  return d.size() == 10 && d[2] == '.' && d[5] == '.' && AllDigits(d.substr(0, 2)) &&
         AllDigits(d.substr(3, 2)) && AllDigits(d.substr(6));
}

enum class Set { kNone, kCp437, kGerman7Bit, kLatin1, kLatin9, kUtf8 };

// One line is well-formed UTF-8, or one cut at 255 bytes inside its last sequence.
bool LineIsUtf8(const std::string& line) {
  std::vector<uint32_t> points;
  if (fuzz::DecodeUtf8(line, &points)) return true;
  if (line.size() != fuzz::kMaxLine) return false;
  for (size_t k = 1; k <= 3 && k < line.size(); ++k) {
    const std::string tail = line.substr(line.size() - k);
    const unsigned char lead = static_cast<unsigned char>(tail[0]);
    size_t need = lead >= 0xF0 && lead <= 0xF4   ? 4
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                                                 : 0;
    if (need <= k) continue;
    bool continuation = true;
    for (size_t j = 1; j < k; ++j)
      continuation &= (static_cast<unsigned char>(tail[j]) & 0xC0) == 0x80;
    points.clear();
    if (continuation && fuzz::DecodeUtf8(line.substr(0, line.size() - k), &points)) return true;
  }
  return false;
}

// "03.50", " 3.5 ", "04.00" are GDT 3.5 or later.
bool From35(std::string v) {
  while (!v.empty() && v.front() == ' ') v.erase(0, 1);
  while (!v.empty() && v.back() == ' ') v.pop_back();
  size_t dot = v.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == v.size()) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i != dot && (v[i] < '0' || v[i] > '9')) return false;
  }
  std::string whole = v.substr(0, dot), part = v.substr(dot + 1) + "00";
  while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
  if (whole.size() > 1) return true;  // 10 and more
  return whole[0] > '3' || (whole[0] == '3' && part.substr(0, 2) >= "50");
}

Set ModelSet(const std::vector<std::string>& lines, bool bom, const Expectations& e) {
  if (!e.recode) return Set::kNone;
  if (e.fixed437) return Set::kCp437;
  if (bom) return Set::kUtf8;
  bool has9206 = false, utf8 = true, high = false;
  std::string v9206, v9218;
  for (const std::string& line : lines) {
    high = high || fuzz::HasHighByte(line);
    utf8 = utf8 && LineIsUtf8(line);
    if (line.size() < 7) continue;
    int32_t stated = 0;
    bool exact = true;
    if (!fuzz::ConvertInteger(line.substr(0, 3), &stated, &exact) ||
        stated != static_cast<int32_t>(line.size()) + 2) {
      continue;
    }
    if (line.substr(3, 4) == "9206") has9206 = true, v9206 = line.substr(7);
    if (line.substr(3, 4) == "9218") v9218 = line.substr(7);
  }
  while (!v9206.empty() && v9206.front() == ' ') v9206.erase(0, 1);
  while (!v9206.empty() && v9206.back() == ' ') v9206.pop_back();
  if (has9206 && v9206 == "1") return Set::kGerman7Bit;
  if (has9206 && v9206 == "2") return Set::kCp437;
  if (has9206 && v9206 == "3") return From35(v9218) ? Set::kLatin9 : Set::kLatin1;
  return utf8 && high ? Set::kUtf8 : Set::kCp437;
}

// UTF-8 content: each sequence a code point, every other byte kept, then composed.
std::string ConvertedUtf8(const std::string& content, bool* exact) {
  std::vector<fuzz::ModelUnit> units;
  for (size_t i = 0; i < content.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(content[i]);
    const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    std::vector<uint32_t> points;
    if (b < 0x80 || i + n > content.size() || !fuzz::DecodeUtf8(content.substr(i, n), &points) ||
        points.size() != 1) {
      units.push_back({b, b >= 0x80});  // not part of a sequence: kept
      continue;
    }
    units.push_back({points[0], false});
    i += n - 1;
  }
  return fuzz::Cp1252FromComposed(units, /*nearest=*/true, exact);
}

std::string Converted(const std::string& content, Set set, bool* exact) {
  if (set == Set::kUtf8) return ConvertedUtf8(content, exact);
  std::string out;
  for (size_t i = 0; i < content.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(content[i]);
    switch (set) {
      case Set::kNone:
      case Set::kLatin1:
        break;
      case Set::kCp437:
        if (b >= 0x80) b = recode_anchors::Cp437ToAnsi(b);
        break;
      case Set::kGerman7Bit: {
        const std::string from = "@[\\]{|}~", to = "\xA7\xC4\xD6\xDC\xE4\xF6\xFC\xDF";
        size_t at = from.find(static_cast<char>(b));
        if (at != std::string::npos) b = static_cast<unsigned char>(to[at]);
        if (b >= 0x80 && at == std::string::npos) b = recode_anchors::Cp437ToAnsi(b);
        break;
      }
      case Set::kLatin9: {
        const std::string from = "\xA4\xA6\xA8\xB4\xB8\xBC\xBD\xBE",
                          to = "\x80\x8A\x9A\x8E\x9E\x8C\x9C\x9F";
        size_t at = from.find(static_cast<char>(b));
        if (at != std::string::npos) b = static_cast<unsigned char>(to[at]);
        break;
      }
      case Set::kUtf8:
        break;  // ConvertedUtf8
    }
    out += static_cast<char>(b);
  }
  return out;
}

Outcome Expected(std::string_view file, const Expectations& e) {
  Outcome out;
  int32_t processed = 0;
  int skipped = 0;
  std::vector<std::string> lines = fuzz::ModelLines(file, e.tolerant);
  const bool bom =
      e.recode && !e.fixed437 && !lines.empty() && lines[0].substr(0, 3) == "\xEF\xBB\xBF";
  if (bom) lines[0].erase(0, 3);
  const Set set = ModelSet(lines, bom, e);
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    int32_t stated = 0;
    if (!fuzz::ConvertInteger(line.substr(0, 3), &stated, &out.exact) ||
        stated != static_cast<int32_t>(line.size()) + 2) {
      ++skipped;
      continue;
    }
    std::string id = line.size() > 3 ? line.substr(3, 4) : std::string();
    int32_t id_number = 0;
    if (!fuzz::ConvertInteger(id, &id_number, &out.exact) || id_number <= 0) {
      ++skipped;
      continue;
    }
    processed += stated;
    std::string content =
        Converted(line.size() > 7 ? line.substr(7) : std::string(), set, &out.exact);
    for (char& c : content) {
      if (e.replace && static_cast<unsigned char>(c) < 32) c = static_cast<char>(0x80);
    }
    if (id == "8004") out.fields["8004"] = content;
    for (std::string_view known : kCaptured) {
      if (id != known) continue;
      if (id == "8000" && out.fields.count("8000") && !out.fields["8000"].empty()) {
        out.code = 99;
        return out;
      }
      out.fields[id] = content;
    }
  }
  auto has = [&out](const char* id) { return out.fields.count(id) != 0; };
  auto value = [&out](const char* id) {
    auto it = out.fields.find(id);
    return it == out.fields.end() ? std::string() : it->second;
  };
  const std::string type = value("8000");
  // Tolerantly, 8004 stands in for a missing 8100; a record without either has no length.
  const bool from8004 = e.tolerant && !has("8100") && has("8004");
  const bool no_length = e.tolerant && !has("8100") && !has("8004");
  const std::string stated = from8004 ? value("8004") : value("8100");
  int32_t length = 0;
  const bool number = fuzz::ConvertInteger(stated, &length, &out.exact);
  const bool forgiven = e.tolerant && skipped == 0;
  if (type.empty()) {
    out.code = 97;
  } else if (!e.types.empty() && ("," + e.types).find("," + type) == std::string::npos) {
    out.code = 96;
  } else if (!e.sender.empty() && e.sender != value("8316")) {
    out.code = 95;
  } else if (!e.receiver.empty() && e.receiver != value("8315")) {
    out.code = 94;
  } else if (type == "6302" && !e.device.empty() && e.device != value("8402")) {
    out.code = 93;
  } else if (!number && !(no_length && forgiven)) {
    out.code = 92;
  } else if (number && length != processed && !forgiven) {
    out.code = 91;
  } else if (!has("3000") || Blank(value("3000")) || !has("3101") || Blank(value("3101")) ||
             (has("3103") && !DateOfBirth(value("3103")))) {
    out.code = 90;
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
  uint8_t more = in.Byte();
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
  if (mode & 128) e.tolerant = true, ini += "tolerantgdt=1\r\n";
  if (more & 1) e.fixed437 = true, ini += "gdtcharset=437\r\n";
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
    FUZZ_CHECK(pid == head +
                          "group/pid:     (abort)\r\nname:          (abort)\r\n"
                          "date of birth: (abort)\r\n",
               "after exit " + std::to_string(code) + " the .pid holds " + fuzz::Escaped(pid));
    FUZZ_CHECK(gdt_there, "a rejected GDT file was deleted");
    return 0;
  }
  FUZZ_CHECK(gdt_there == keep, keep ? "GDT file deleted" : "GDT file not deleted");
  if (!want.exact) return 0;
  std::map<std::string, std::string>& f = want.fields;
  const std::string& dob = f["3103"];
  const std::string date =
      dob.size() == 8 ? Substr(dob, 0, 2) + "." + Substr(dob, 2, 2) + "." + Substr(dob, 4, 4) : dob;
  std::string patient = "group/pid: " + f["3000"] + "\r\nname:  " + f["3102"] + " " + f["3101"] +
                        "\r\ndate of birth: " + date + "\r\n";
  FUZZ_CHECK(pid == head + patient,
             ".pid " + fuzz::Escaped(pid) + ", model " + fuzz::Escaped(head + patient));
  return 0;
}
