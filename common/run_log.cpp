#include "common/run_log.h"

#include <cstdio>

#include "base/number_text.h"

#ifndef PACKAGE_VERSION
#error "PACKAGE_VERSION comes from the build (platform/CMakeLists.txt)"
#endif

namespace {

// A field of the line: control bytes (a tab, a line end) would split it.
void AppendField(std::string& line, std::string_view text) {
  line.push_back('\t');
  for (char c : text) line.push_back(static_cast<unsigned char>(c) < 32 ? ' ' : c);
}

std::string TimeText(const SystemTime& now) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", now.date.year % 10000,
                now.date.month % 100, now.date.day % 100, now.hour % 100, now.minute % 100,
                now.second % 100);
  return text;
}

// Whether the bytes from `start` to `end` (exclusive) hold a multiple of `max`: the append
// that covers it took the file past that size. Appends are whole, so for each multiple there
// is exactly one such append, and a rename that failed is tried again one `max` later.
bool PassesMultipleOf(int64_t start, int64_t end, int64_t max) {
  if (max <= 0 || end <= start) return false;
  const int64_t before = start == 0 ? 0 : (start - 1) / max;
  return (end - 1) / max > before;
}

}  // namespace

bool LogMaxSizeValue(std::string_view value, int64_t* size) {
  size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  size_t last = value.find_last_not_of(" \t");
  std::string_view digits = value.substr(first, last - first + 1);
  uint64_t number = 0;
  if (digits.size() > 18 || !ParseUnsigned(digits, UINT64_MAX, &number)) return false;
  *size = static_cast<int64_t>(number);
  return true;
}

std::string RunLogLine(const RunLogEntry& entry, bool with_patient, const SystemTime& now,
                       std::string_view computer) {
  std::string line = TimeText(now);
  AppendField(line, computer);
  AppendField(line, std::string(entry.program) + " " + std::string(PackageVersion()));
  AppendField(line, entry.input.view());
  AppendField(line, entry.output.view());
  AppendField(line, std::to_string(entry.exit_code));
  std::string message = entry.message.Joined();
  if (!entry.notes.empty()) {
    if (!message.empty()) message += "; ";
    message += entry.notes.view();
  }
  if (message.size() > kLogMessageCapacity) message.resize(kLogMessageCapacity);
  AppendField(line, message);
  if (with_patient) {
    AppendField(line, entry.patient_number.view());
    AppendField(line, entry.surname.view());
    AppendField(line, entry.first_name.view());
    AppendField(line, entry.date_of_birth.view());
  }
  line.append("\r\n");
  return line;
}

int WriteRunLog(Platform& platform, const RunLogSettings& settings, const RunLogEntry& entry) {
  if (settings.logfile.empty()) return 0;
  const std::string line = RunLogLine(entry, settings.logpatientdata, platform.clock.Now(),
                                      platform.env.ComputerName().view());
  int64_t end = 0;
  AppendOptions options;
  // A log with patient data is for its owner's eyes only (made so, when this run makes it).
  options.access = settings.logpatientdata ? FileAccess::kOwnerOnly : FileAccess::kShared;
  // After a line that a failed append left in part, the next one starts on a line of its own.
  options.line_end = "\r\n";
  int error = platform.fs.AppendToFile(settings.logfile.view(), line, &end, options);
  if (error != 0) return error;
  // (Where this append began a new line first, `start` lies two bytes late: at worst the
  // rename comes one line later.)
  const int64_t start = end - static_cast<int64_t>(line.size());
  if (PassesMultipleOf(start, end, settings.logmaxsize)) {
    platform.fs.RenameReplacing(settings.logfile.view(), std::string(settings.logfile) + ".1");
  }
  return 0;
}

std::string_view PackageVersion() { return PACKAGE_VERSION; }
