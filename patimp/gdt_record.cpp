#include "patimp/gdt_record.h"

#include <algorithm>

#include "base/number_text.h"
#include "common/program_end.h"
#include "patimp/exit_codes.h"
#include "patimp/gdt_charset.h"
#include "patimp/import_abort.h"
#include "patimp/refused_retry.h"
#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "text/text_file.h"
#include "xdt/field_line.h"
#include "xdt/recode.h"

namespace {

RecordFailure Failure(int code, std::initializer_list<ShortString> lines) {
  RecordFailure failure;
  failure.code = code;
  for (const ShortString& line : lines) failure.lines[failure.line_count++] = line;
  return failure;
}

// Why a line is skipped, if it is.
enum class LineFault { kNone, kLength, kIdentifier };

LineFault CheckFieldLine(const ShortString& line, int32_t* stated) {
  if (!ConvertInteger(line.Substr(0, xdt::kLengthDigits), stated) ||
      static_cast<int64_t>(*stated) != static_cast<int64_t>(line.size()) + 2) {
    return LineFault::kLength;
  }
  int32_t number = 0;
  if (!ConvertInteger(line.Substr(xdt::kLengthDigits, xdt::kIdentifierDigits), &number) ||
      number <= 0) {
    return LineFault::kIdentifier;
  }
  return LineFault::kNone;
}

// Where the lines of a reading go: to the console, or held for it.
struct ReadingOutput {
  Console& console;
  std::vector<ShortString>* held;
  void WriteLine(const ShortString& line) {
    if (held != nullptr) {
      held->push_back(line);
    } else {
      console.WriteLine(line);
    }
  }
};

// One line of the GDT file, its messages to `out`. Returns the failure of a second record
// type, or none.
RecordFailure HandleGdtLine(const ShortString& line, const PatimpSettings& settings,
                            PatimpState& state, ReadingOutput& out) {
  if (line.empty()) return {};
  int32_t stated = 0;
  if (LineFault fault = CheckFieldLine(line, &stated); fault != LineFault::kNone) {
    out.WriteLine(fault == LineFault::kLength
                      ? "Fehler: angegebene und gefundene Feld\xE4nge stimmen nicht \xFC"
                        "berein:"
                      : "Fehler: kein g\xFCltiger Feldtyp angegeben:");
    out.WriteLine(line);
    ++state.skipped_lines;
    return {};
  }
  ShortString identifier = line.Substr(xdt::kLengthDigits, xdt::kIdentifierDigits);
  // Wraps like the 32-bit counter it is instead of overflowing on a giant file.
  state.processed_bytes = static_cast<int32_t>(static_cast<uint32_t>(state.processed_bytes) +
                                               static_cast<uint32_t>(stated));

  ShortString content = line.Substr(xdt::kContentStart);
  const bool replaced = RecodeGdtContent(state.gdt_charset, content);
  if (settings.replaceCharsBelow32by128) xdt::ReplaceControlChars(content, 128);
  int index = CapturedFields::IndexOf(identifier);
  if (settings.debug) {
    out.WriteLine("<" + line.Substr(0, xdt::kLengthDigits) + " " + identifier + " " + content +
                  ">");
    if (replaced && index >= 0) {
      out.WriteLine("Hinweis: Zeichen ohne Entsprechung in Windows-1252 in " + identifier +
                    " ersetzt.");
    }
  }

  if (identifier == "8004") {
    state.field_8004 = content;
    state.has_8004 = true;
  }
  if (index < 0) return {};
  ShortString& field = state.fields.values[index];
  if (identifier == "8000" && !field.empty()) {
    return Failure(patimp_exit::kSeveralRecords,
                   {"Fehler: Die Datei " + state.gdt_file_name, "enth\xE4lt mehrere GDT-S\xE4tze.",
                    "patimp kann jedoch nur einen Satz pro Datei verarbeiten"});
  }
  field = content;
  state.fields.present[index] = true;
  state.fields.replaced[index] = replaced;
  return {};
}

// The first line without a byte-order mark in front, and whether it had one.
bool DropByteOrderMark(ShortString& first) {
  if (!first.StartsWith(kUtf8ByteOrderMark)) return false;
  first.Erase(0, kUtf8ByteOrderMark.size());
  return true;
}

// Reads the rest of the file after `first` for what tells its character set. A read error
// here is one after the first line: a run-time failure, as in the reading proper.
CharsetEvidence ScanForCharset(ShortString first, TextReader& file) {
  CharsetEvidence evidence;
  evidence.byte_order_mark = DropByteOrderMark(first);
  AddCharsetEvidence(evidence, first.view());
  while (!file.Eof()) {
    ShortString line;
    file.ReadLine(&line);
    if (int error = file.error(); error != io::kOk) FailAtRunTime(error);
    AddCharsetEvidence(evidence, line.view());
  }
  if (int error = file.error(); error != io::kOk) FailAtRunTime(error);
  return evidence;
}

// A captured field compared with the setting that names what it must hold. The message says
// what the file holds ("enthält " + found) and what was expected ("Erwartet wird jedoch " +
// expected, or expected_one_of when the setting is a list).
struct FieldCheck {
  const char* identifier;
  ShortString PatimpSettings::*setting;
  int code;
  const char* found;
  const char* expected;
  const char* expected_one_of;  // nullptr: the setting is one value, compared whole
  const char* only_in_type;     // nullptr: every record type
};

constexpr FieldCheck kFieldChecks[] = {
    {"8000", &PatimpSettings::expectfield8000satzidentifikation, patimp_exit::kUnexpectedRecordType,
     "den GDT-Satztyp", "der GDT-Satztyp", "einer der GDT-Satztypen", nullptr},
    {"8316", &PatimpSettings::expectfield8316gdtidsender, patimp_exit::kUnexpectedSender,
     "die GDT-Sender-Identifikation", "die GDT-Sender-Identifikation", nullptr, nullptr},
    {"8315", &PatimpSettings::expectfield8315gdtidreceiver, patimp_exit::kUnexpectedReceiver,
     "die GDT-Empf\xE4nger-Identifikation", "die GDT-Empf\xE4nger-Identifikation", nullptr,
     nullptr},
    {"8402", &PatimpSettings::expectfield8402devicemethod, patimp_exit::kUnexpectedDeviceMethod,
     "das spezifische Kennfeld", "das spezifische Kennfeld", nullptr, "6302"},
};

// Whether `value` passes `check` against `setting`. A list accepts a value that one of its
// comma-separated elements begins with.
bool Passes(const FieldCheck& check, const ShortString& setting, const ShortString& value) {
  if (check.expected_one_of == nullptr) return setting == value;
  return ("," + setting).Contains(("," + value).view());
}

// A field of the patient that the .pid file names: required where the settings write it.
struct PatientFieldCheck {
  const char* identifier;
  const char* missing;   // "enthält " + this + ","; nullptr: the record may lack it
  const char* empty;     // the same for a line without content (or only blanks)
  const char* found;     // "enthält " + this + " " + value + ",": a value in another form
                         // (the date of birth only: the others take any text)
  const char* expected;  // "Erwartet wird jedoch " + this + "."
};

constexpr PatientFieldCheck kPatientFieldChecks[] = {
    {"3000", "keine Patientennummer (3000)", "eine leere Patientennummer (3000)", nullptr,
     "eine Patientennummer"},
    {"3101", "keinen Nachnamen (3101)", "einen leeren Nachnamen (3101)", nullptr, "ein Nachname"},
    {"3103", nullptr, "ein leeres Geburtsdatum (3103)", "das Geburtsdatum (3103)",
     "ein Geburtsdatum TTMMJJJJ oder TT.MM.JJJJ"},
};

bool Digits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whether the .pid file writes this field with these settings.
bool Written(const PatientFieldCheck& check, const PatimpSettings& settings) {
  const std::string_view id = check.identifier;
  if (id == "3000") return settings.writeout3000pid;
  if (id == "3101")
    return settings.writeout3101lastnameinline || settings.writeout3101lastnameseparate;
  return settings.writeout3103dob;
}

// The failure of `value` in `check`, or none. A date of birth may be missing (the .pid gets an
// empty date), but when it is there it must be a date.
RecordFailure CheckPatientField(const PatientFieldCheck& check, const CapturedFields& fields,
                                const ShortString& gdt_file_name) {
  const ShortString& value = fields[check.identifier];
  ShortString what;
  if (!fields.Has(check.identifier)) {
    if (check.missing == nullptr) return {};
    what = check.missing;
  } else if (TrimBlanks(value).empty()) {
    what = check.empty;
  } else if (check.found == nullptr || IsDateOfBirth(value)) {
    return {};
  } else {
    what = ShortString(check.found) + " " + value;
  }
  return Failure(patimp_exit::kPatientFieldUnusable,
                 {"Fehler: Die Datei " + gdt_file_name, "enth\xE4lt " + what + ",",
                  "Erwartet wird jedoch " + ShortString(check.expected) + "."});
}

}  // namespace

RecordFailure ReadGdtLines(const PatimpSettings& settings, PatimpState& state, Console& console,
                           std::vector<ShortString>* held) {
  ReadingOutput out{console, held};
  state.fields = CapturedFields();
  state.processed_bytes = 0;
  state.skipped_lines = 0;
  state.field_8004.Clear();
  state.has_8004 = false;
  state.gdt_file.SetExchangeKind(settings.tolerantgdt);
  // The first line once as a test, so that an unreadable file gets its message; where the
  // file's own set is looked for, the rest with it (9206 may come after the names).
  ShortString first;
  state.gdt_file.ReadLine(&first);
  int error = state.gdt_file.error();
  CharsetEvidence evidence;
  if (error == io::kOk && GdtCharsetNeedsScan(settings)) {
    evidence = ScanForCharset(first, state.gdt_file);
  }
  if (error == io::kOk) error = state.gdt_file.Open(state.gdt_file_name);  // back to its beginning
  if (error != io::kOk) {
    return Failure(error, {"Fehler " + IntText(error) + " beim Lesen aus der Datei " +
                           state.gdt_file_name + "."});
  }
  state.gdt_charset = ChooseGdtCharset(settings, evidence);
  state.gdt_charset_evidence = evidence;

  if (settings.debug) {
    out.WriteLine("Zeichensatz der GDT-Datei: " +
                  GdtCharsetText(state.gdt_charset, settings, evidence));
    out.WriteLine("Lese GDT-Datei...");
  }
  bool first_line = true;
  while (!state.gdt_file.Eof()) {
    ShortString line;
    state.gdt_file.ReadLine(&line);
    // A read error in the middle of the record is not checked by any message of its own.
    if (int late = state.gdt_file.error(); late != io::kOk) FailAtRunTime(late);
    // The mark is no part of the first line: its stated length counts what follows.
    if (first_line && evidence.byte_order_mark) DropByteOrderMark(line);
    first_line = false;
    if (RecordFailure failure = HandleGdtLine(line, settings, state, out)) return failure;
  }
  // Eof() itself may have had to read.
  if (int late = state.gdt_file.error(); late != io::kOk) FailAtRunTime(late);
  return {};
}

const char* RecordCheckName(int index) {
  static constexpr const char* kNames[kRecordCheckCount] = {
      "Satztyp vorhanden (8000)",
      "Satztyp (8000)",
      "Sender-Identifikation (8316)",
      "Empf\xE4nger-Identifikation (8315)",
      "Ger\xE4t und Verfahren (8402)",
      "Satzl\xE4nge ist eine Zahl (8100)",
      "Satzl\xE4nge gleich gelesenen Bytes",
      "Patientennummer (3000)",
      "Nachname (3101)",
      "Geburtsdatum (3103)",
  };
  return index >= 0 && index < kRecordCheckCount ? kNames[index] : "";
}

RecordCheckResult RunRecordCheck(int index, const PatimpSettings& settings,
                                 const PatimpState& state) {
  const CapturedFields& f = state.fields;
  const ShortString& name = state.gdt_file_name;
  RecordCheckResult result;
  auto fail = [&result](RecordFailure failure) {
    result.verdict = CheckVerdict::kFailed;
    result.failure = failure;
    return result;
  };
  if (index == 0) {
    if (!f["8000"].empty()) return result;
    return fail(Failure(patimp_exit::kNoRecordType,
                        {"Fehler: Die Datei " + name, "entspricht nicht dem erwarteten Format."}));
  }
  if (index >= 1 && index <= 4) {
    const FieldCheck& check = kFieldChecks[index - 1];
    const ShortString& setting = settings.*check.setting;
    const ShortString& value = f[check.identifier];
    if (setting.empty()) {
      result.verdict = CheckVerdict::kSwitchedOff;
      return result;
    }
    if (check.only_in_type != nullptr && f["8000"] != check.only_in_type) {
      result.verdict = CheckVerdict::kNotApplicable;
      return result;
    }
    if (Passes(check, setting, value)) return result;
    const char* expected = check.expected_one_of != nullptr && setting.Contains(",")
                               ? check.expected_one_of
                               : check.expected;
    return fail(Failure(
        check.code,
        {"Fehler: Die Datei " + name, "enth\xE4lt " + ShortString(check.found) + " " + value + ",",
         "Erwartet wird jedoch " + ShortString(expected) + " " + setting + "."}));
  }
  if (index >= kFirstPatientFieldCheck) {
    const PatientFieldCheck& check = kPatientFieldChecks[index - kFirstPatientFieldCheck];
    if (!Written(check, settings)) {
      result.verdict = CheckVerdict::kNotApplicable;
      return result;
    }
    if (RecordFailure failure = CheckPatientField(check, f, name)) return fail(failure);
    return result;
  }
  const RecordLengthField stated = StatedRecordLength(settings, state);
  int32_t length = 0;
  const bool number = ConvertInteger(stated.value, &length);
  if (index == 5) {
    if (number) return result;
    return fail(Failure(patimp_exit::kRecordLengthNotANumber,
                        {"Fehler: Die angegebene Satzl\xE4nge, " + stated.value +
                         ", kann nicht ausgewertet werden."}));
  }
  if (!number) {
    result.verdict = CheckVerdict::kNotApplicable;
    return result;
  }
  if (length == state.processed_bytes) return result;
  return fail(Failure(
      patimp_exit::kRecordLengthMismatch,
      {"Fehler: Die angegebene Satzl\xE4nge, " + stated.value + ", entspricht nicht",
       "der Menge verarbeiteter Bytes aus der Datei, " + IntText(state.processed_bytes) + "."}));
}

RecordLengthField StatedRecordLength(const PatimpSettings& settings, const PatimpState& state) {
  RecordLengthField stated;
  if (!settings.tolerantgdt || state.fields.Has("8100") || !state.has_8004) {
    stated.value = state.fields["8100"];
    stated.present = state.fields.Has("8100");
    return stated;
  }
  stated.identifier = "8004";
  stated.value = state.field_8004;
  stated.present = true;
  return stated;
}

RecordFailure CheckGdtRecord(const PatimpSettings& settings, const PatimpState& state, int first) {
  for (int i = first; i < kRecordCheckCount; ++i) {
    RecordCheckResult result = RunRecordCheck(i, settings, state);
    if (result.verdict == CheckVerdict::kFailed) return result.failure;
  }
  return {};
}

bool ToleratedLength(const RecordFailure& failure, const PatimpSettings& settings,
                     const PatimpState& state) {
  if (!settings.tolerantgdt || state.skipped_lines != 0) return false;
  if (failure.code == patimp_exit::kRecordLengthMismatch) return true;
  return failure.code == patimp_exit::kRecordLengthNotANumber &&
         !StatedRecordLength(settings, state).present;
}

bool IsDateOfBirth(const ShortString& value) {
  const std::string_view v = value.view();
  if (v.size() == 8) return Digits(v);
  return v.size() == 10 && v[2] == '.' && v[5] == '.' && Digits(v.substr(0, 2)) &&
         Digits(v.substr(3, 2)) && Digits(v.substr(6));
}

ShortString DateOfBirthText(const ShortString& value) {
  if (value.size() != 8 || !Digits(value.view())) return value;
  return value.Substr(0, 2) + "." + value.Substr(2, 2) + "." + value.Substr(4, 4);
}

[[noreturn]] void FailRecord(const RecordFailure& failure, const PatimpSettings& settings,
                             Console& console, Clock& clock) {
  FailImport(failure.code, std::span<const ShortString>(failure.lines, failure.line_count),
             settings, console, clock);
}
