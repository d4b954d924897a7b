/*
 * Runs a trial import of one GDT file and prints what a real one would do with it. IsCheckCommand
 * has to accept the arguments before CheckGdtFile is called. CheckGdtFile loads the settings,
 * reads the GDT lines into `state` and passes both to the helpers, which print one section of the
 * report each. WriteChecks and WriteAge also return a result, and these two results, together with
 * the one from reading, choose the ending. Each ending goes through EndCheck, which prints the
 * exit code and ends the program.
 */
#include "patimp/check_mode.h"

#include <string>
#include <string_view>

#include "base/letter_case.h"
#include "common/program_end.h"
#include "common/write_probe.h"
#include "patimp/configuration.h"
#include "patimp/exit_codes.h"
#include "patimp/gdt_charset.h"
#include "patimp/gdt_record.h"
#include "patimp/gdt_wait.h"
#include "patimp/pid_file.h"
#include "patimp/run_log_entry.h"

namespace {

constexpr int kCheckBufferRows = 500;

bool IsCheckSwitch(const ShortString& argument) {
  return SameIgnoringAsciiCase(argument.view(), "/CHECK");
}

// The end of the check with `code`; `failure` for the exit path (its text), `outcome` what an
// import would do.
[[noreturn]] void EndCheck(int code, const TextLines& failure, std::string_view outcome,
                           Console& console) {
  // CheckGdtFile relies on this call not returning: its branches have no else and simply stop
  // here, so the code after a branch may assume that the branch was not taken.
  console.WriteLine();
  console.WriteLine("Ergebnis: Exit-Code " + IntText(code) + " (" + ShortString(outcome) + ").");
  console.WriteLine(
      "Nur gepr\xFC"
      "ft: nichts gel\xF6scht, keine .pid-Datei geschrieben.");
  EndProgram(code, false, failure);
}

// "  name ....... verdict", the names padded to one column.
void WriteVerdict(std::string_view name, std::string_view verdict, Console& console) {
  // The line is filled to 40 characters before the verdict. A name of 10 characters gives 2 + 10 +
  // 1 = 13, so 27 spaces follow. A name that already reaches the column gets no space at all.
  ShortString line = "  " + ShortString(name) + ":";
  while (line.size() < 40) line += " ";
  console.WriteLine(line + verdict);
}

void WriteFailureLines(const RecordFailure& failure, Console& console) {
  for (int i = 0; i < failure.line_count; ++i) console.WriteLine("      " + failure.lines[i]);
}

void WriteFields(const CapturedFields& fields, Console& console) {
  console.WriteLine("Eingelesene Felder:");
  // identifiers, values and replaced are parallel arrays: index i means the same field in all
  // three. The marker is appended only where `replaced` is set for that field.
  for (int i = 0; i < CapturedFields::kCount; ++i) {
    console.WriteLine("  " + ShortString(CapturedFields::kIdentifiers[i]) + ": " +
                      fields.values[i] + (fields.replaced[i] ? kReplacedMarker : ""));
  }
}

// The lines of `content` (CR LF after each), indented.
void WriteContent(const std::string& content, Console& console) {
  // For "AB\r\nC" the first round prints "AB" and moves `at` to 4; the second finds no CR LF,
  // prints "C" and sets `at` to 7, past the size of 5, which ends the loop. A last line without CR
  // LF is therefore printed too, and empty content prints nothing.
  size_t at = 0;
  while (at < content.size()) {
    size_t end = content.find("\r\n", at);
    if (end == std::string::npos) end = content.size();
    console.WriteLine("  " + ShortString(std::string_view(content).substr(at, end - at)));
    at = end + 2;
  }
}

// The verdict of every check; returns the first that fails and that tolerantgdt does not
// forgive (what an import stops at).
RecordFailure WriteChecks(const PatimpSettings& settings, const PatimpState& state,
                          Console& console) {
  console.WriteLine(
      "Pr\xFC"
      "fungen:");
  // Stays empty when no check fails or the only failure is forgiven; the caller tests it as a
  // bool.
  RecordFailure first;
  bool forgiven = false;
  // The loop does not stop at a failure: the report shows the verdict of every check, while only
  // the first unforgiven failure is kept for the exit code.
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
        // Tolerance counts only while no real failure is recorded, because an import would have
        // stopped there, and it is granted once. If a 91 is forgiven and a later check fails with
        // 90, the 90 is returned; if the 90 comes first, a later 91 changes nothing.
        if (!first && !forgiven && ToleratedLength(result.failure, settings, state)) {
          forgiven = true;
        } else if (!first) {
          first = result.failure;
        }
        break;
    }
  }
  const RecordLengthField stated = StatedRecordLength(settings, state);
  if (std::string_view(stated.identifier) != "8100") {
    console.WriteLine("  Die Satzl\xE4nge steht in 8004 (tolerantgdt=1, kein 8100).");
  }
  if (forgiven) {
    // The two texts separate a length that is stated but wrong from a record that states none.
    console.WriteLine(
        stated.present ? "  Die Satzl\xE4nge wird dennoch angenommen (tolerantgdt=1)."
                       : "  Der Satz ohne Satzl\xE4nge wird dennoch angenommen (tolerantgdt=1).");
  }
  return first;
}

// Whether two names name the same file by their full paths (Windows names in any letter case).
bool SameFile(const ShortString& a, const ShortString& b, FileSystem& fs) {
  const ShortString full_a = fs.FullPath(a), full_b = fs.FullPath(b);
  // A backslash that ends a directory serves as the sign of Windows path rules. Under other rules
  // "A.000" and "a.000" are two files, so the full paths must match exactly.
  if (fs.path_rules().IsDirectoryEnd('\\'))
    return SameIgnoringAsciiCase(full_a.view(), full_b.view());
  return full_a == full_b;
}

// What an import's search (sourcedir + infilename + ".000" to ".999") would find: whether this
// file is among its candidates, the others there, and the one it would take (the lowest number
// that maxgdtfileage does not pass over).
void WriteSearch(const PatimpSettings& settings, const PatimpState& state, Platform& platform,
                 Console& console) {
  const ShortString base = settings.sourcedir + settings.infilename;
  console.WriteLine("Suche eines Imports: " + base + ".000 bis .999");
  // The 4 is the length of ".000", so both settings together may take 251 bytes. Their sizes are
  // added here instead of asking `base`, because a ShortString never holds more than its capacity
  // and could not show the excess.
  if (settings.sourcedir.size() + settings.infilename.size() + 4 > ShortString::kCapacity) {
    console.WriteLine(
        "  Fehler 3, Name \xFC"
        "ber 255 Zeichen: ein Import sucht keine Datei.");
    console.WriteLine("  Ein Import f\xE4nde diese Datei nicht.");
    return;
  }
  bool found_this = false;
  int candidates = 0;
  ShortString taken;
  DirEntry entry;
  // One search by pattern comes first: when nothing begins with this name, the thousand single
  // lookups below are skipped. Finding no file is a normal result and prints no error.
  const int error = platform.fs.FindFirst(base + ".*", &entry);
  if (error != io::kOk && error != io::kFileNotFound) {
    console.WriteLine("  Fehler " + IntText(error) + " beim Suchen.");
  }
  for (int number = 0; error == io::kOk && number <= 999; ++number) {
    const ShortString candidate = base + "." + PaddedNumber(number, 3);
    if (platform.fs.FindFirst(candidate, &entry) != io::kOk) continue;
    ++candidates;
    ShortString line = "  Vorhanden: " + candidate;
    const bool this_file = SameFile(candidate, state.gdt_file_name, platform.fs);
    found_this = found_this || this_file;
    ShortString notes = this_file ? "diese Datei" : "";
    int64_t seconds = 0;
    // A file whose age cannot be determined is not passed over and may still be taken. As the
    // numbers rise, the first candidate to reach the other branch has the lowest number of those
    // left, and `taken` is not overwritten afterwards.
    if (GdtFileAgeSeconds(platform.fs, candidate, &seconds) && TooOldForImport(settings, seconds)) {
      notes += ShortString(notes.empty() ? "" : ", ") +
               "w\xFCrde \xFC"
               "bergangen, " +
               MinutesOld(seconds);
    } else if (taken.empty()) {
      taken = candidate;
    }
    console.WriteLine(notes.empty() ? line : line + " (" + notes + ")");
  }
  console.WriteLine(found_this ? "  Ein Import f\xE4nde diese Datei."
                               : "  Ein Import f\xE4nde diese Datei nicht.");
  // Which one it takes matters where there is a choice, or where it is another file.
  const bool taken_this = !taken.empty() && SameFile(taken, state.gdt_file_name, platform.fs);
  // With .001 and .003 present and .001 too old, `taken` is .003 and the line is printed because
  // there were two candidates. With this file as the only candidate it would add nothing.
  if (!taken.empty() && (candidates > 1 || !taken_this)) {
    console.WriteLine("  Ein Import n\xE4hme " + taken + " (die niedrigste Nummer)" +
                      (taken_this ? "." : ", nicht diese Datei."));
  }
  // Candidates were found, but each was too old, so `taken` stayed empty.
  if (taken.empty() && candidates > 0) {
    console.WriteLine(
        "  Ein Import \xFC"
        "berginge jede und wartete weiter.");
  }
}

// maxgdtfileage over this file: returns the failure text when an import would pass it over.
ShortString WriteAge(const PatimpSettings& settings, const PatimpState& state, Platform& platform,
                     Console& console) {
  const ShortString head = "Alter (maxgdtfileage=" + IntText(settings.maxgdtfileage) + "): ";
  int64_t seconds = 0;
  // Zero or a negative limit means that no file is too old; the age is then not even looked up.
  if (settings.maxgdtfileage <= 0) {
    console.WriteLine(head + "nicht begrenzt");
    return ShortString();
  }
  // An unknown age does not count against the file: the empty text tells the caller that an import
  // would not pass it over.
  if (!GdtFileAgeSeconds(platform.fs, state.gdt_file_name, &seconds)) {
    console.WriteLine(head + "unbekannt");
    return ShortString();
  }
  const ShortString age = MinutesOld(seconds);
  if (!TooOldForImport(settings, seconds)) {
    console.WriteLine(head + "in Ordnung, " + age);
    return ShortString();
  }
  const ShortString text =
      "w\xFCrde \xFC"
      "bergangen, " +
      age;
  console.WriteLine(head + text);
  // The console line lacks the file name, but the returned text goes to EndProgram as the failure
  // and has to name the file itself.
  return state.gdt_file_name + " " + text;
}

}  // namespace

bool IsCheckCommand(const std::vector<ShortString>& arguments) {
  // The size is tested first, so arguments[0] is never read from an empty list. "/check a.gdt
  // b.txt" is no check command, as a third argument must be a configuration file.
  if (arguments.size() < 2 || arguments.size() > 3 || !IsCheckSwitch(arguments[0])) return false;
  if (arguments.size() == 2) return true;
  const ShortString& ini = arguments[2];
  return ini.EndsWith(".ini") || ini.EndsWith(".INI");
}

void CheckGdtFile(PatimpSettings& settings, PatimpState& state, Platform& platform,
                  Console& console) {
  // Set before `state` is handed to any other function, so that reading and checking see it from
  // the start.
  state.check_only = true;
  // The whole report stays in the buffer to scroll back to: the 25 rows of the console's
  // default would keep only its end.
  console.SetBufferSize(80, kCheckBufferRows);
  console.WriteLine("patimp for Windows");
  console.WriteLine("Version 0.3");
  console.WriteLine();
  // Index 1 exists because IsCheckCommand demands at least two arguments.
  state.gdt_file_name = state.arguments[1];
  console.WriteLine(
      "Pr\xFC"
      "fung der GDT-Datei " +
      state.gdt_file_name + " ohne Import");
  // LoadConfiguration is used instead of ReadConfiguration, which would end the run through
  // FailImport before a result line could be printed.
  if (int error = LoadConfiguration(settings, state, platform); error != io::kOk) {
    const ShortString text = ConfigurationFailureText(error, state);
    console.WriteLine(text);
    EndCheck(error, text, "ein Import w\xFCrde abbrechen", console);
  }
  console.WriteLine("Konfigurationsdatei: " + state.configuration_file_name);
  // LogUnderAGdtName is asked only when a log file is configured.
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
  // The file is closed before the search and the age lookup; the sections from here on work from
  // what the reading left in `state`.
  state.gdt_file.Close();
  console.WriteLine("Zeichensatz der GDT-Datei: " +
                    GdtCharsetText(state.gdt_charset, settings, state.gdt_charset_evidence));
  console.WriteLine();
  WriteFields(state.fields, console);
  console.WriteLine();

  // A failure while reading takes the place of the checks: WriteChecks runs only on a record that
  // was read completely, otherwise its verdicts would rest on partial fields.
  RecordFailure failure = read;
  if (read) {
    console.WriteLine("Lesen: FEHLER, Exit-Code " + IntText(read.code));
    WriteFailureLines(read, console);
  } else {
    failure = WriteChecks(settings, state, console);
  }
  console.WriteLine();
  WriteSearch(settings, state, platform, console);
  // Search and age are reported even when the record has failed, so one run shows all the
  // obstacles.
  const ShortString too_old = WriteAge(settings, state, platform, console);
  console.WriteLine();

  // An import never reads a file that it passes over: it waits on, the abort content in the .pid.
  if (!too_old.empty()) {
    console.WriteLine(
        "Ein Import \xFC"
        "berginge die Datei; in der .pid-Datei st\xFC"
        "nde ab Zeile 5:");
    WriteContent(PidContent(true, settings, state), console);
    // Tested before `failure`: a file that is too old and also lacks a patient field ends with 89,
    // not with 90.
    EndCheck(patimp_exit::kCheckFileTooOld, too_old,
             "ein Import w\xFCrde die Datei \xFC"
             "bergehen und warten",
             console);
  }
  if (failure) {
    console.WriteLine(
        "Ein Import w\xFCrde abbrechen; in der .pid-Datei st\xFC"
        "nde ab Zeile 5:");
    WriteContent(PidContent(true, settings, state), console);
    // Only the first line_count entries of failure.lines belong to this failure, so the span is
    // cut to them, as in WriteFailureLines.
    EndCheck(failure.code,
             TextLines(std::span<const ShortString>(failure.lines, failure.line_count)),
             "ein Import w\xFCrde abbrechen", console);
  }
  console.WriteLine("Ein Import schriebe in die .pid-Datei ab Zeile 5:");
  // The first argument picks the content: true, as in the two branches above, gives that of an
  // abort, false that of a successful import.
  WriteContent(PidContent(false, settings, state), console);
  // The check asks nothing itself; it only notes that a real run would ask, and that the answer N
  // leads to the abort content instead.
  if (settings.askforconfirmation) {
    console.WriteLine(
        "(nach der R\xFC"
        "ckfrage J/N; nach N den Abbruch)");
  }
  EndCheck(0, "", "ein Import w\xFCrde gelingen", console);
}
