// What the hostile-input tests share: result and GDT files to start from, and a checker of
// written GDT/LDT files that trusts nothing but the bytes.
#ifndef TESTS_E2E_HOSTILE_HOSTILE_SUPPORT_H_
#define TESTS_E2E_HOSTILE_HOSTILE_SUPPORT_H_

#include <string>
#include <vector>

#include "e2e_support.h"

namespace hostile {

inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A result file that passes the checks, in pieces so cases can put things between them.
inline const std::string kSignature = "Velmar Frabina for Windows 5.2\r\n";
inline const std::string kHead =
    CrLf({"[patient identification]", "group/pid: 4711", "name: Hans Muster",
          "date of birth: 24.12.1950", "[time stamp]", "date of test: 05.03.2007",
          "start time: 14:05:00", "[Q1 raw data]", "1: 3", "[Q1 computed test results]",
          "Score A: 12 Punkte"});
inline const std::string kEnd = "[end of file]\r\n";
inline const std::string kResultFile = kSignature + kHead + kEnd;

struct FieldLine {
  std::string id;
  std::string content;
  size_t size = 0;
};

struct Record {
  std::string type;
  std::vector<FieldLine> lines;
  size_t size = 0;
  std::string Field(const std::string& id) const {
    for (const FieldLine& line : lines) {
      if (line.id == id) return line.content;
    }
    return "(missing)";
  }
};

// Takes a written GDT or LDT file apart by the stated line lengths. Returns an empty text when
// every line has the layout (three-digit length that is the line's size, four-digit
// identifier, content without CR, CR LF), every record starts with 8000, states its own size
// in its 8100 and (LDT) the 8221 record states the file's size in 9202; else what is wrong.
inline std::string CheckXdtFile(const std::string& file, bool ldt, std::vector<Record>* out) {
  std::vector<Record> records;
  size_t pos = 0;
  while (pos < file.size()) {
    if (pos + 9 > file.size()) return "a short line at byte " + std::to_string(pos);
    for (size_t k = 0; k < 7; ++k) {
      if (file[pos + k] < '0' || file[pos + k] > '9') {
        return "no digits at byte " + std::to_string(pos);
      }
    }
    size_t stated = std::stoul(file.substr(pos, 3));
    if (stated < 9 || pos + stated > file.size()) return "bad length at " + std::to_string(pos);
    std::string line = file.substr(pos, stated);
    if (line.compare(stated - 2, 2, "\r\n") != 0) {
      return "the stated length of the line at byte " + std::to_string(pos) + " is wrong";
    }
    FieldLine field{line.substr(3, 4), line.substr(7, stated - 9), stated};
    if (field.content.find('\r') != std::string::npos) return "CR in a content";
    if (field.id == "8000") records.push_back({field.content, {}, 0});
    if (records.empty()) return "a line before the first 8000";
    records.back().lines.push_back(field);
    records.back().size += stated;
    pos += stated;
  }
  for (const Record& r : records) {
    if (r.lines.size() < 2 || r.lines[1].id != "8100") return "record " + r.type + " lacks 8100";
    const std::string& length = r.lines[1].content;
    if (length.find_first_not_of("0123456789") != std::string::npos || length.size() < 5 ||
        std::stoul(length) != r.size) {
      return "8100 of record " + r.type + " is " + length + ", the record has " +
             std::to_string(r.size) + " bytes";
    }
  }
  if (ldt) {
    if (records.size() != 5 || records[3].type != "8221") return "not five LDT records";
    std::string total = records[3].Field("9202");
    if (total.size() != 8 || std::stoul(total) != file.size()) {
      return "9202 is " + total + ", the file has " + std::to_string(file.size()) + " bytes";
    }
  } else if (records.size() != 1 || records[0].type != "6310") {
    return "not one 6310 record";
  }
  if (out != nullptr) *out = records;
  return "";
}

// A GDT field line of `id` and `content`.
inline std::string GdtLine(const std::string& id, const std::string& content) {
  std::string length = std::to_string(content.size() + 9);
  return std::string(3 - length.size(), '0') + length + id + content + "\r\n";
}

// A GDT record of `lines` (without 8000 and 8100) whose 8100 states its real length.
inline std::string GdtRecord(const std::string& type, const std::string& lines) {
  std::string head = GdtLine("8000", type);
  // The 8100 line counts its own digits: at least five, more when the record needs them.
  for (size_t digits = 5;; ++digits) {
    std::string length = std::to_string(head.size() + lines.size() + 9 + digits);
    if (length.size() <= digits) {
      return head + GdtLine("8100", std::string(digits - length.size(), '0') + length) + lines;
    }
  }
}

inline const std::string kPidBefore = "eins\r\nzwei\r\ndrei\r\n";
inline const std::string kPidHead = kPidBefore + "\r\n";
inline const std::string kPidAbort =
    kPidHead + "group/pid:     (abort)\r\nname:          (abort)\r\ndate of birth: (abort)\r\n";

// Short pauses, silent failures, GDT files from `in/`.
inline const std::string kPatimpIni =
    "sourcedir=in/\r\nwaitingtime=20\r\nfoundwaitingtime=0\r\nerrorwaitingtime=0\r\n";

}  // namespace hostile

#endif  // TESTS_E2E_HOSTILE_HOSTILE_SUPPORT_H_
