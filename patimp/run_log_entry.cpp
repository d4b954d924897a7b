#include "patimp/run_log_entry.h"

#include <string>

#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "platform/paths.h"
#include "platform/wildcard.h"

namespace {

// Upper case for the letters of Windows-1252 (ASCII and the accented ones), as a Windows file
// system compares names.
std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) {
      c = static_cast<char>(u - 0x20);
    }
  }
  return folded;
}

}  // namespace

RunLogEntry PatimpRunLogEntry(const PatimpSettings& settings, const PatimpState& state, int code,
                              const TextLines& message) {
  RunLogEntry entry;
  entry.program = "patimp";
  entry.input = state.gdt_file_name;
  if (!state.target_file_name.empty()) entry.output = settings.destdir + state.target_file_name;
  entry.exit_code = code;
  entry.message = message;
  const CapturedFields& f = state.fields;
  entry.patient_number = f["3000"];
  entry.surname = f["3101"];
  entry.first_name = f["3102"];
  entry.date_of_birth = f["3103"];
  return entry;
}

bool GdtSearchCouldMatch(FileSystem& fs, const PatimpSettings& settings, std::string_view name) {
  const PathRules& rules = fs.path_rules();
  const std::string base = Folded(fs.FullPath((settings.sourcedir + settings.infilename).view()));
  const std::string full = Folded(fs.FullPath(name));
  const size_t base_start = rules.NameStart(base), full_start = rules.NameStart(full);
  if (std::string_view(base).substr(0, base_start) !=
      std::string_view(full).substr(0, full_start)) {
    return false;
  }
  std::string_view base_name = std::string_view(base).substr(base_start);
  std::string_view file_name = std::string_view(full).substr(full_start);
  return MatchesWildcard(std::string(base_name) + ".*", file_name) ||
         MatchesWildcard(base_name, file_name);
}

bool LogUnderAGdtName(FileSystem& fs, const PatimpSettings& settings) {
  // The log in the GDT directory under the GDT file's name would be read as the next patient.
  const std::string older = std::string(settings.logfile.view()) + ".1";
  return GdtSearchCouldMatch(fs, settings, settings.logfile) ||
         GdtSearchCouldMatch(fs, settings, older);
}

void LogPatimpRun(Platform& platform, const PatimpSettings& settings, const PatimpState& state,
                  int code, const TextLines& message) {
  if (settings.logfile.empty()) return;
  if (LogUnderAGdtName(platform.fs, settings)) return;
  WriteRunLog(platform, settings, PatimpRunLogEntry(settings, state, code, message));
}
