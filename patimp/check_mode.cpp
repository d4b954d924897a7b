#include "patimp/check_mode.h"

#include <string>
#include <string_view>

#include "common/program_end.h"
#include "common/write_probe.h"
#include "patimp/configuration.h"
#include "patimp/gdt_charset.h"
#include "patimp/gdt_record.h"
#include "patimp/pid_file.h"
#include "patimp/run_log_entry.h"

namespace {

constexpr int kCheckBufferRows = 500;

bool IsCheckSwitch(const ShortString& argument) {
  std::string_view wanted = "/CHECK";
  if (argument.size() != wanted.size()) return false;
  for (size_t i = 0; i < wanted.size(); ++i) {
    char c = argument[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != wanted[i]) return false;
  }
  return true;
}

// The end of the check with `code`; `failure` for the exit path (its text), `outcome` what an
// import would do.
[[noreturn]] void EndCheck(int code, const TextLines& failure, std::string_view outcome,
                           Console& console) {
  console.WriteLine();
  console.WriteLine("Ergebnis: Exit-Code " + IntText(code) + " (" + ShortString(outcome) + ").");
  console.WriteLine(
      "Nur gepr\xFC"
      "ft: nichts gel\xF6scht, keine .pid-Datei geschrieben.");
  EndProgram(code, false, failure);
}

// "  name ....... verdict", the names padded to one column.
void WriteVerdict(std::string_view name, std::string_view verdict, Console& console) {
  ShortString line = "  " + ShortString(name) + ":";
  while (line.size() < 40) line += " ";
  console.WriteLine(line + verdict);
}

void WriteFailureLines(const RecordFailure& failure, Console& console) {
  for (int i = 0; i < failure.line_count; ++i) console.WriteLine("      " + failure.lines[i]);
}

void WriteFields(const CapturedFields& fields, Console& console) {
  console.WriteLine("Eingelesene Felder:");
  for (int i = 0; i < CapturedFields::kCount; ++i) {
    console.WriteLine("  " + ShortString(CapturedFields::kIdentifiers[i]) + ": " +
                      fields.values[i]);
  }
}

// The lines of `content` (CR LF after each), indented.
void WriteContent(const std::string& content, Console& console) {
  size_t at = 0;
  while (at < content.size()) {
    size_t end = content.find("\r\n", at);
    if (end == std::string::npos) end = content.size();
    console.WriteLine("  " + ShortString(std::string_view(content).substr(at, end - at)));
    at = end + 2;
  }
}

// The verdict of every check; returns the first that fails (what an import stops at).
RecordFailure WriteChecks(const PatimpSettings& settings, const PatimpState& state,
                          Console& console) {
  console.WriteLine(
      "Pr\xFC"
      "fungen:");
  RecordFailure first;
  for (int i = 0; i < kRecordCheckCount; ++i) {
    RecordCheckResult result = RunRecordCheck(i, settings, state);
    switch (result.verdict) {
      case CheckVerdict::kPassed:
        WriteVerdict(RecordCheckName(i), "in Ordnung", console);
        break;
      case CheckVerdict::kSwitchedOff:
        WriteVerdict(RecordCheckName(i), "abgeschaltet (leerer Eintrag)", console);
        break;
      case CheckVerdict::kNotApplicable:
        WriteVerdict(RecordCheckName(i), "entf\xE4llt", console);
        break;
      case CheckVerdict::kFailed:
        WriteVerdict(RecordCheckName(i), "FEHLER, Exit-Code " + IntText(result.failure.code),
                     console);
        WriteFailureLines(result.failure, console);
        if (!first) first = result.failure;
        break;
    }
  }
  return first;
}

}  // namespace

bool IsCheckCommand(const std::vector<ShortString>& arguments) {
  if (arguments.size() < 2 || arguments.size() > 3 || !IsCheckSwitch(arguments[0])) return false;
  if (arguments.size() == 2) return true;
  const ShortString& ini = arguments[2];
  return ini.EndsWith(".ini") || ini.EndsWith(".INI");
}

void CheckGdtFile(PatimpSettings& settings, PatimpState& state, Platform& platform,
                  Console& console) {
  state.check_only = true;
  // The whole report stays in the buffer to scroll back to: the 25 rows of the console's
  // default would keep only its end.
  console.SetBufferSize(80, kCheckBufferRows);
  console.WriteLine("patimp for Windows");
  console.WriteLine("Version 0.3");
  console.WriteLine();
  state.gdt_file_name = state.arguments[1];
  console.WriteLine(
      "Pr\xFC"
      "fung der GDT-Datei " +
      state.gdt_file_name + " ohne Import");
  if (int error = LoadConfiguration(settings, state, platform); error != io::kOk) {
    const ShortString text = ConfigurationFailureText(error, state);
    console.WriteLine(text);
    EndCheck(error, text, "ein Import w\xFCrde abbrechen", console);
  }
  console.WriteLine("Konfigurationsdatei: " + state.configuration_file_name);
  const TextLines log = RunLogCheckLines(
      platform.fs, settings, !settings.logfile.empty() && LogUnderAGdtName(platform.fs, settings));
  for (int i = 0; i < log.count; ++i) console.WriteLine(log.lines[i]);
  console.WriteLine();

  if (int error = state.gdt_file.Open(state.gdt_file_name); error != io::kOk) {
    const ShortString text = "Fehler " + IntText(error) +
                             " beim \xD6"
                             "ffnen der Datei " +
                             state.gdt_file_name + ".";
    console.WriteLine(text);
    EndCheck(error, text, "ein Import w\xFCrde weiter auf eine lesbare Datei warten", console);
  }
  // Malformed lines are reported while the file is read, as in an import.
  const RecordFailure read = ReadGdtLines(settings, state, console);
  state.gdt_file.Close();
  console.WriteLine("Zeichensatz der GDT-Datei: " +
                    GdtCharsetText(state.gdt_charset, settings, state.gdt_charset_evidence));
  console.WriteLine();
  WriteFields(state.fields, console);
  console.WriteLine();

  RecordFailure failure = read;
  if (read) {
    console.WriteLine("Lesen: FEHLER, Exit-Code " + IntText(read.code));
    WriteFailureLines(read, console);
  } else {
    failure = WriteChecks(settings, state, console);
    if (failure && ToleratedLength(failure, settings, state)) {
      console.WriteLine("  Die Satzl\xE4nge wird dennoch angenommen (tolerantgdt=1).");
      failure = RecordFailure();
    }
  }
  console.WriteLine();

  if (failure) {
    console.WriteLine(
        "Ein Import w\xFCrde abbrechen; in der .pid-Datei st\xFC"
        "nde ab Zeile 5:");
    WriteContent(PidContent(true, settings, state), console);
    EndCheck(failure.code,
             TextLines(std::span<const ShortString>(failure.lines, failure.line_count)),
             "ein Import w\xFCrde abbrechen", console);
  }
  console.WriteLine("Ein Import schriebe in die .pid-Datei ab Zeile 5:");
  WriteContent(PidContent(false, settings, state), console);
  if (settings.askforconfirmation) {
    console.WriteLine(
        "(nach der R\xFC"
        "ckfrage J/N; nach N den Abbruch)");
  }
  EndCheck(0, "", "ein Import w\xFCrde gelingen", console);
}
