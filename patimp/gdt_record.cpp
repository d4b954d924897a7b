// A partial file (still being written when it was opened) cannot pass: its record length in
// 8100 counts bytes that were not there, or 8100 or 8000 itself is missing.
#include "patimp/gdt_record.h"

#include "platform/program_end.h"
#include "patimp/configuration.h"
#include "patimp/exit_codes.h"
#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "patimp/window.h"
#include "xdt/field_line.h"
#include "xdt/recode.h"

namespace {

// One line of the open GDT file.
void ReadGdtLine(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                 Console& console) {
  ShortString line;
  state.gdt_file.ReadLine(&line);
  // A read error in the middle of the record is not checked by any message of its own.
  if (int error = state.gdt_file.error(); error != io::kOk) FailAtRunTime(error);
  if (line.empty()) return;

  int32_t stated = 0;
  if (!ConvertInteger(line.Substr(0, xdt::kLengthDigits), &stated) ||
      static_cast<int64_t>(stated) != static_cast<int64_t>(line.size()) + 2) {
    console.WriteLine(
        "Fehler: angegebene und gefundene Feld\xE4nge stimmen nicht \xFC"
        "berein:");
    console.WriteLine(line);
    return;
  }
  ShortString identifier = line.Substr(xdt::kLengthDigits, xdt::kIdentifierDigits);
  int32_t number = 0;
  if (!ConvertInteger(identifier, &number) || number <= 0) {
    console.WriteLine("Fehler: kein g\xFCltiger Feldtyp angegeben:");
    console.WriteLine(line);
    return;
  }
  // Wraps like the 32-bit counter it is instead of overflowing on a giant file.
  state.processed_bytes = static_cast<int32_t>(static_cast<uint32_t>(state.processed_bytes) +
                                               static_cast<uint32_t>(stated));

  ShortString content = line.Substr(xdt::kContentStart);
  if (settings.konvertCP437toANSI) xdt::RecodeCp437ToAnsi(content);
  if (settings.replaceCharsBelow32by128) xdt::ReplaceControlChars(content, 128);
  if (settings.debug) {
    console.WriteLine("<" + line.Substr(0, xdt::kLengthDigits) + " " + identifier + " " + content +
                      ">");
  }

  int index = CapturedFields::IndexOf(identifier);
  if (index < 0) return;
  ShortString& field = state.fields.values[index];
  if (identifier == "8000" && !field.empty()) {
    FailImport(patimp_exit::kSeveralRecords,
               {"Fehler: Die Datei " + state.gdt_file_name, "enth\xE4lt mehrere GDT-S\xE4tze.",
                "patimp kann jedoch nur einen Satz pro Datei verarbeiten"},
               settings, console, platform.clock);
  }
  field = content;
}

}  // namespace

void ReadGdtRecord(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                   Console& console) {
  // The first line once as a test, so that an unreadable file gets its message.
  ShortString first;
  state.gdt_file.ReadLine(&first);
  int error = state.gdt_file.error();
  if (error == io::kOk) error = state.gdt_file.Open(state.gdt_file_name);  // back to its beginning
  if (error != io::kOk) {
    FailImport(
        error,
        {"Fehler " + IntText(error) + " beim Lesen aus der Datei " + state.gdt_file_name + "."},
        settings, console, platform.clock);
  }

  if (settings.debug) console.WriteLine("Lese GDT-Datei...");
  while (!state.gdt_file.Eof()) ReadGdtLine(settings, state, platform, console);
  // Eof() itself may have had to read.
  if (int late = state.gdt_file.error(); late != io::kOk) FailAtRunTime(late);

  if (settings.debug) DebugStop("Datei vollst\xE4ndig eingelesen.", state, console);

  const CapturedFields& f = state.fields;
  const ShortString& type = f["8000"];
  const ShortString& name = state.gdt_file_name;
  if (type.empty()) {
    FailImport(patimp_exit::kNoRecordType,
               {"Fehler: Die Datei " + name, "entspricht nicht dem erwarteten Format."}, settings,
               console, platform.clock);
  }
  const ShortString& types = settings.expectfield8000satzidentifikation;
  if (!types.empty() && !("," + types).Contains(("," + type).view())) {
    FailImport(patimp_exit::kUnexpectedRecordType,
               {"Fehler: Die Datei " + name, "enth\xE4lt den GDT-Satztyp " + type + ",",
                types.Contains(",") ? "Erwartet wird jedoch einer der GDT-Satztypen " + types + "."
                                    : "Erwartet wird jedoch der GDT-Satztyp " + types + "."},
               settings, console, platform.clock);
  }
  const ShortString& sender = settings.expectfield8316gdtidsender;
  if (!sender.empty() && sender != f["8316"]) {
    FailImport(
        patimp_exit::kUnexpectedSender,
        {"Fehler: Die Datei " + name, "enth\xE4lt die GDT-Sender-Identifikation " + f["8316"] + ",",
         "Erwartet wird jedoch die GDT-Sender-Identifikation " + sender + "."},
        settings, console, platform.clock);
  }
  const ShortString& receiver = settings.expectfield8315gdtidreceiver;
  if (!receiver.empty() && receiver != f["8315"]) {
    FailImport(patimp_exit::kUnexpectedReceiver,
               {"Fehler: Die Datei " + name,
                "enth\xE4lt die GDT-Empf\xE4nger-Identifikation " + f["8315"] + ",",
                "Erwartet wird jedoch die GDT-Empf\xE4nger-Identifikation " + receiver + "."},
               settings, console, platform.clock);
  }
  const ShortString& method = settings.expectfield8402devicemethod;
  if (type == "6302" && !method.empty() && method != f["8402"]) {
    FailImport(
        patimp_exit::kUnexpectedDeviceMethod,
        {"Fehler: Die Datei " + name, "enth\xE4lt das spezifische Kennfeld " + f["8402"] + ",",
         "Erwartet wird jedoch das spezifische Kennfeld " + method + "."},
        settings, console, platform.clock);
  }
  int32_t length = 0;
  if (!ConvertInteger(f["8100"], &length)) {
    FailImport(
        patimp_exit::kRecordLengthNotANumber,
        {"Fehler: Die angegebene Satzl\xE4nge, " + f["8100"] + ", kann nicht ausgewertet werden."},
        settings, console, platform.clock);
  }
  if (length != state.processed_bytes) {
    FailImport(
        patimp_exit::kRecordLengthMismatch,
        {"Fehler: Die angegebene Satzl\xE4nge, " + f["8100"] + ", entspricht nicht",
         "der Menge verarbeiteter Bytes aus der Datei, " + IntText(state.processed_bytes) + "."},
        settings, console, platform.clock);
  }

  if (int close_error = state.gdt_file.Close(); close_error != io::kOk) {
    FailImport(close_error,
               {"Fehler " + IntText(close_error) +
                " beim Schlie\xDF"
                "en der Datei " +
                name + "."},
               settings, console, platform.clock);
  }
  if (settings.debug) {
    console.WriteLine("Die importierte GDT-Datei " + name +
                      (settings.deleteinfile ? " wird gel\xF6scht." : " wird NICHT gel\xF6scht."));
    console.WriteLine();
  }
  if (settings.deleteinfile) {
    const int delete_error = platform.fs.Delete(name);
    // Gone for good: after a power cut the file must not come back and give the next run
    // this patient again. The flush is the best that can be done once the file is deleted:
    // failing the import for it would lose a patient whose file no longer exists.
    if (delete_error == io::kOk) platform.fs.SyncDirectoryOf(name);
    if (delete_error != io::kOk) {
      FailImport(delete_error,
                 {"Fehler " + IntText(delete_error) + " beim L\xF6schen der Datei " + name + "."},
                 settings, console, platform.clock);
    }
  }
}
