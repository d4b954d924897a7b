// A failed write or close of the patient content takes it back again (the abort content goes
// in as far as the file allows): after a failure the file never offers patient data.
//
// The whole new content is built in memory and handed to the file system in one go, which
// replaces the file whole (FileSystem::ReplaceContent): a sibling file, synced and renamed
// over it. An interruption or a power cut at any moment leaves the old content or the new
// one, never an empty or partial file, and every content is on the disk before the run goes
// on or reports success.
#include "patimp/pid_file.h"

#include "common/program_end.h"
#include "patimp/gdt_record.h"
#include "patimp/window.h"

namespace {

void AppendLine(std::string& out, std::string_view text) {
  out.append(text);
  out.append("\r\n");
}

// A labelled line: pieces are appended as they are, so a long label and a long value are
// both kept whole.
void AppendItem(std::string& out, std::string_view label, std::string_view separator,
                std::string_view value) {
  out.append(label);
  out.append(separator);
  out.append(value);
  out.append("\r\n");
}

// The kept lines and the empty line in front of either content.
std::string PidHead(const PatimpState& state) {
  std::string head;
  for (const ShortString& line : state.saved_lines) AppendLine(head, line);
  AppendLine(head, "");
  return head;
}

// After a failed write or close of the patient content: some or all of the patient's lines
// may be in the file (a file rewritten in place, a replacement whose name was not made
// durable), and a partial patient number could pass for another patient. Puts the abort
// content back as far as the file lets it (errors ignored: the first one is reported).
void WithdrawPatientContent(const PatimpSettings& settings, PatimpState& state,
                            Platform& platform) {
  state.pid_holds_patient = false;
  std::string content = PidHead(state) + PidContent(true, settings, state);
  ReplaceStep failed = ReplaceStep::kNone;
  platform.fs.ReplaceContent(settings.destdir + state.target_file_name, content, &failed);
}

[[noreturn]] void OpenFailure(int error, const PatimpSettings& settings, const PatimpState& state,
                              Console& console) {
  PidFailure("Fehler " + IntText(error) +
                 " beim \xD6"
                 "ffnen der Datei " +
                 state.target_file_name + ".",
             error, settings, console);
}

}  // namespace

void PidFailure(const ShortString& text, int code, const PatimpSettings& settings,
                Console& console) {
  ShowBanner(settings, console);
  ShowConsoleWindow(console);
  console.WriteMessageLine(text);
  console.WriteLine("Programm abgebrochen.");
  console.WriteLine();
  console.WriteLine("Achtung!");
  console.WriteLine("Falls Frabina die Befragung nun ohne g\xFCltige Patienten-ID");
  console.WriteLine("fortf\xFChrt, brechen Sie diese Befragungssitzung bitte sofort ab!");
  EndProgram(code, false, text.view());
}

void OpenPidFile(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                 Console& console) {
  const ShortString full_name = settings.destdir + state.target_file_name;
  TextReader reader(platform.fs, TextKind::kExchange);
  int error = reader.Open(full_name);
  if (error == io::kOk) {
    for (ShortString& line : state.saved_lines) {
      reader.ReadLine(&line);
      if (error == io::kOk) error = reader.error();
    }
    int close_error = reader.Close();
    if (error == io::kOk) error = close_error;
  }
  if (error != io::kOk) OpenFailure(error, settings, state, console);
}

std::string PidContent(bool abort, const PatimpSettings& settings, PatimpState& state) {
  std::string out;
  if (abort) {
    AppendItem(out, "group/pid:     ", "", kAbortMarker);
    AppendItem(out, "name:          ", "", kAbortMarker);
    AppendItem(out, "date of birth: ", "", kAbortMarker);
    return out;
  }
  const PatimpSettings& s = settings;
  CapturedFields& f = state.fields;

  AppendItem(out, s.label3000, ": ", s.writeout3000pid ? f["3000"].view() : "");

  std::string name;
  if (s.writeout3104titleinline) name.append(" ").append(f["3104"]);
  if (s.writeout3102firstnameinline) name.append(" ").append(f["3102"]);
  if (s.writeout3100nameprefixinline) name.append(" ").append(f["3100"]);
  if (s.writeout3101lastnameinline) name.append(" ").append(f["3101"]);
  AppendItem(out, s.label3104_3102_3100_3101_inline, ": ", name);

  // The record's checks let only a date through that is eight digits, TT.MM.JJJJ or absent.
  AppendItem(out, s.label3103dob, ": ",
             s.writeout3103dob ? DateOfBirthText(f["3103"]).view() : std::string_view());

  if (s.writeout3100nameprefixseparate)
    AppendItem(out, s.label3100nameprefixseparate, ": ", f["3100"]);
  if (s.writeout3101lastnameseparate) AppendItem(out, s.label3101lastnameseparate, ": ", f["3101"]);
  if (s.writeout3102firstnameseparate) {
    AppendItem(out, s.label3102firstnameseparate, ": ", f["3102"]);
  }
  if (s.writeout3104titleseparate) AppendItem(out, s.label3104titleseparate, ": ", f["3104"]);

  f["3106"] = TrimBlanks(f["3106"]);
  const ShortString& place = f["3106"];
  ShortString zip, city;
  size_t blank = place.Find(' ');
  if (blank == ShortString::npos) {
    city = place;
  } else {
    zip = place.Substr(0, blank);
    city = place.Substr(blank + 1);
  }
  if (s.writeout3106zipinline || s.writeout3106cityinline) {
    std::string value;
    if (s.writeout3106zipinline) value.append(" ").append(zip);
    if (s.writeout3106cityinline) value.append(" ").append(city);
    AppendItem(out, s.label3106zipcityinline, ":", value);
  }
  if (s.writeout3106zipseparate) AppendItem(out, s.label3106zipseparate, ": ", zip);
  if (s.writeout3106citiyseparate) AppendItem(out, s.label3106citiyseparate, ": ", city);
  if (s.writeout3107address) AppendItem(out, s.label3107address, ": ", f["3107"]);
  if (s.writeout3105insurednumber) AppendItem(out, s.label3105insurednumber, ": ", f["3105"]);
  if (s.writeout3108insuredtype) AppendItem(out, s.label3108insuredtype, ": ", f["3108"]);
  if (s.writeout3110sex) AppendItem(out, s.label3110sex, ": ", f["3110"]);
  if (s.writeout3622size) AppendItem(out, s.label3622size, ": ", f["3622"]);
  if (s.writeout3623weight) AppendItem(out, s.label3623weight, ": ", f["3623"]);
  if (s.writeout3628mothertongue) AppendItem(out, s.label3628mothertongue, ": ", f["3628"]);
  if (s.writeout8402devicemethod) AppendItem(out, "devicemethod", ": ", f["8402"]);
  if (s.writeout8410testident) AppendItem(out, "testident", ": ", f["8410"]);
  return out;
}

void WritePidFile(bool abort, const PatimpSettings& settings, PatimpState& state,
                  Platform& platform, Console& console) {
  std::string content = PidHead(state) + PidContent(abort, settings, state);

  ReplaceStep failed = ReplaceStep::kNone;
  const int error =
      platform.fs.ReplaceContent(settings.destdir + state.target_file_name, content, &failed);
  if (error != io::kOk && failed == ReplaceStep::kOpen) {
    OpenFailure(error, settings, state, console);
  }
  // Past the writing the patient may be in the file, even when a later step failed.
  state.pid_holds_patient = !abort && (error == io::kOk || failed == ReplaceStep::kFinish);
  if (!abort && error != io::kOk && failed == ReplaceStep::kWrite) {
    WithdrawPatientContent(settings, state, platform);
    PidFailure("Fehler " + IntText(error) + " beim Schreiben nach " + state.target_file_name + ".",
               error, settings, console);
  }
  // A failed write of the abort content, and the failed close or rename of either, are
  // reported as the file's close.
  state.pid_write_error = error;
}

void ClosePidFile(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                  Console& console) {
  const int error = state.pid_write_error;
  state.pid_write_error = io::kOk;
  if (error != io::kOk) {
    if (state.pid_holds_patient) WithdrawPatientContent(settings, state, platform);
    PidFailure("Fehler " + IntText(error) +
                   " beim Schlie\xDF"
                   "en der Datei " +
                   state.target_file_name + ".",
               error, settings, console);
  }
}
