// ReadGdtRecord / ReadGdtLine: reads the one record of the GDT file, keeps its 21 known fields,
// checks it and closes and deletes the file.
//
// A partial file (still being written when it was opened) cannot pass: its record length in
// 8100 counts bytes that were not there, or 8100 or 8000 itself is missing.
#include "console/program_end.h"
#include "patimp/patimp.h"
#include "xdt/field_line.h"
#include "xdt/recode.h"

void Patimp::ReadGdtLine() {
  ShortString line;
  gdt_.ReadLine(&line);
  // A read error in the middle of the record is not checked by any message of its own.
  if (int error = gdt_.TakeError(); error != io::kOk) FailAtRunTime(error);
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
    ShowBanner();
    FailureLine("Fehler: Die Datei " + state.gdt_file_name);
    FailureLine("enth\xE4lt mehrere GDT-S\xE4tze.");
    FailureLine("patimp kann jedoch nur einen Satz pro Datei verarbeiten");
    AbortImport(99);
  }
  field = content;
}

void Patimp::ReadGdtRecord() {
  // The first line once as a test, so that an unreadable file gets its message.
  ShortString first;
  gdt_.ReadLine(&first);
  int error = gdt_.TakeError();
  if (error == io::kOk) error = gdt_.Open(state.gdt_file_name);  // back to its beginning
  if (error != io::kOk) {
    ShowBanner();
    FailureLine("Fehler " + IntText(error) + " beim Lesen aus der Datei " + state.gdt_file_name +
                ".");
    AbortImport(error);
  }

  if (settings.debug) console.WriteLine("Lese GDT-Datei...");
  while (!gdt_.Eof()) ReadGdtLine();
  // Eof() itself may have had to read.
  if (int late = gdt_.TakeError(); late != io::kOk) FailAtRunTime(late);

  if (settings.debug) {
    console.WriteLine("Datei vollst\xE4ndig eingelesen.");
    console.Write(
        "Bitte dr\xFC"
        "cken Sie eine Taste...");
    state.last_key = console.ReadKey();
    console.WriteLine();
    console.WriteLine();
  }

  const CapturedFields& f = state.fields;
  const ShortString& type = f["8000"];
  const ShortString& name = state.gdt_file_name;
  if (type.empty()) {
    ShowBanner();
    FailureLine("Fehler: Die Datei " + name);
    FailureLine("entspricht nicht dem erwarteten Format.");
    AbortImport(97);
  }
  const ShortString& types = settings.expectfield8000satzidentifikation;
  if (!types.empty() && !("," + types).Contains(("," + type).view())) {
    ShowBanner();
    FailureLine("Fehler: Die Datei " + name);
    FailureLine("enth\xE4lt den GDT-Satztyp " + type + ",");
    if (types.Contains(",")) {
      FailureLine("Erwartet wird jedoch einer der GDT-Satztypen " + types + ".");
    } else {
      FailureLine("Erwartet wird jedoch der GDT-Satztyp " + types + ".");
    }
    AbortImport(96);
  }
  const ShortString& sender = settings.expectfield8316gdtidsender;
  if (!sender.empty() && sender != f["8316"]) {
    ShowBanner();
    FailureLine("Fehler: Die Datei " + name);
    FailureLine("enth\xE4lt die GDT-Sender-Identifikation " + f["8316"] + ",");
    FailureLine("Erwartet wird jedoch die GDT-Sender-Identifikation " + sender + ".");
    AbortImport(95);
  }
  const ShortString& receiver = settings.expectfield8315gdtidreceiver;
  if (!receiver.empty() && receiver != f["8315"]) {
    ShowBanner();
    FailureLine("Fehler: Die Datei " + name);
    FailureLine("enth\xE4lt die GDT-Empf\xE4nger-Identifikation " + f["8315"] + ",");
    FailureLine("Erwartet wird jedoch die GDT-Empf\xE4nger-Identifikation " + receiver + ".");
    AbortImport(94);
  }
  const ShortString& method = settings.expectfield8402devicemethod;
  if (type == "6302" && !method.empty() && method != f["8402"]) {
    ShowBanner();
    FailureLine("Fehler: Die Datei " + name);
    FailureLine("enth\xE4lt das spezifische Kennfeld " + f["8402"] + ",");
    FailureLine("Erwartet wird jedoch das spezifische Kennfeld " + method + ".");
    AbortImport(93);
  }
  int32_t length = 0;
  if (!ConvertInteger(f["8100"], &length)) {
    ShowBanner();
    FailureLine("Fehler: Die angegebene Satzl\xE4nge, " + f["8100"] +
                ", kann nicht ausgewertet werden.");
    AbortImport(92);
  }
  if (length != state.processed_bytes) {
    ShowBanner();
    FailureLine("Fehler: Die angegebene Satzl\xE4nge, " + f["8100"] + ", entspricht nicht");
    FailureLine("der Menge verarbeiteter Bytes aus der Datei, " + IntText(state.processed_bytes) +
                ".");
    AbortImport(91);
  }

  if (int close_error = gdt_.Close(); close_error != io::kOk) {
    ShowBanner();
    FailureLine("Fehler " + IntText(close_error) +
                " beim Schlie\xDF"
                "en der Datei " +
                name + ".");
    AbortImport(close_error);
  }
  if (settings.debug) {
    console.WriteLine("Die importierte GDT-Datei " + name +
                      (settings.deleteinfile ? " wird gel\xF6scht." : " wird NICHT gel\xF6scht."));
    console.WriteLine();
  }
  if (settings.deleteinfile) {
    if (int delete_error = platform_.fs.Delete(name); delete_error != io::kOk) {
      ShowBanner();
      FailureLine("Fehler " + IntText(delete_error) + " beim L\xF6schen der Datei " + name + ".");
      AbortImport(delete_error);
    }
  }
}
