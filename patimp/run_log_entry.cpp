#include "patimp/run_log_entry.h"

#include <string>

#include "base/letter_case.h"
#include "base/wildcard.h"
#include "patimp/gdt_wait.h"
#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "platform/paths.h"

namespace {

// Whether the directory parts `a` and `b` (empty: the current directory) are one directory as
// the file system says (device and inode, volume and file index), whatever their spelling: a
// link to it, "..", another letter case.
bool SameDirectory(FileSystem& fs, std::string_view a, std::string_view b) {
  FileIdentity first, second;
  return fs.Identify(a.empty() ? std::string_view(".") : a, &first) == io::kOk &&
         fs.Identify(b.empty() ? std::string_view(".") : b, &second) == io::kOk &&
         first.SameFile(second);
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
  // The notes of the run follow its message: a request kept, others waiting.
  const ShortString others =
      state.other_requests.empty() ? ShortString() : OtherRequestsNote(state.other_requests);
  for (const ShortString& note : {state.log_note, others}) {
    if (note.empty()) continue;
    if (!entry.notes.empty()) entry.notes += "; ";
    entry.notes += note;
  }
  const CapturedFields& f = state.fields;
  entry.patient_number = f["3000"];
  entry.surname = f["3101"];
  entry.first_name = f["3102"];
  entry.date_of_birth = f["3103"];
  return entry;
}

bool GdtSearchCouldMatch(FileSystem& fs, const PatimpSettings& settings, std::string_view name) {
  const PathRules& rules = fs.path_rules();
  const ShortString spelt = settings.sourcedir + settings.infilename;
  const std::string base = UpperWindows1252(fs.FullPath(spelt.view()));
  const std::string full = UpperWindows1252(fs.FullPath(name));
  const size_t base_start = rules.NameStart(base), full_start = rules.NameStart(full);
  if (std::string_view(base).substr(0, base_start) !=
          std::string_view(full).substr(0, full_start) &&
      !SameDirectory(fs, spelt.view().substr(0, rules.NameStart(spelt.view())),
                     name.substr(0, rules.NameStart(name)))) {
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
