// The patient identification file (.pid): three kept lines, an empty line, then the abort
// content or the patient content.
//
// A failed write or close of the patient content takes it back again (the abort content goes
// in as far as the file allows): after a failure the file never offers patient data.
//
// The whole new content is built in memory before the file is recreated, and written in one
// go, so the file is incomplete only for as long as the platform needs for that one write.
// Every content is synced to the disk right after it is written (a failed sync is a failed
// write), so it is on the disk before the run goes on or reports success.
#include "console/program_end.h"
#include "patimp/patimp.h"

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

}  // namespace

void Patimp::PidFailure(const ShortString& text, int code) {
  ShowBanner();
  ShowConsoleWindow();
  console.WriteLine(text);
  console.WriteLine("Programm abgebrochen.");
  console.WriteLine();
  console.WriteLine("Achtung!");
  console.WriteLine("Falls Frabina die Befragung nun ohne g\xFCltige Patienten-ID");
  console.WriteLine("fortf\xFChrt, brechen Sie diese Befragungssitzung bitte sofort ab!");
  EndProgram(code);
}

void Patimp::WithdrawPatientContent() {
  pid_holds_patient_ = false;
  pid_.Close();  // released even when it fails; its error is already being reported
  std::string content;
  for (const ShortString& line : state.saved_lines) AppendLine(content, line);
  AppendLine(content, "");
  content += PidContent(true);
  TextWriter writer(platform_.fs);
  if (writer.Create(settings.destdir + state.target_file_name) != io::kOk) return;
  writer.Write(content);
  writer.Sync();
  writer.Close();
}

void Patimp::OpenPidFile() {
  const ShortString full_name = settings.destdir + state.target_file_name;
  TextReader reader(platform_.fs, TextKind::kExchange);
  int error = reader.Open(full_name);
  if (error == io::kOk) {
    for (ShortString& line : state.saved_lines) {
      reader.ReadLine(&line);
      if (error == io::kOk) error = reader.error();
    }
    int close_error = reader.Close();
    if (error == io::kOk) error = close_error;
  }
  if (error != io::kOk) {
    PidFailure("Fehler " + IntText(error) +
                   " beim \xD6"
                   "ffnen der Datei " +
                   state.target_file_name + ".",
               error);
  }
}

std::string Patimp::PidContent(bool abort) {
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

  std::string dob;
  if (s.writeout3103dob) {
    const ShortString& d = f["3103"];
    dob.append(d.Substr(0, 2))
        .append(".")
        .append(d.Substr(2, 2))
        .append(".")
        .append(d.Substr(4, 4));
  }
  AppendItem(out, s.label3103dob, ": ", dob);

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

void Patimp::WritePidFile(bool abort) {
  std::string content;
  for (const ShortString& line : state.saved_lines) AppendLine(content, line);
  AppendLine(content, "");
  content += PidContent(abort);

  const ShortString full_name = settings.destdir + state.target_file_name;
  if (int error = pid_.Create(full_name); error != io::kOk) {
    PidFailure("Fehler " + IntText(error) +
                   " beim \xD6"
                   "ffnen der Datei " +
                   state.target_file_name + ".",
               error);
  }
  pid_holds_patient_ = !abort;
  pid_write_error_ = pid_.Write(content);
  if (pid_write_error_ == io::kOk) pid_write_error_ = pid_.Sync();
  if (!abort && pid_write_error_ != io::kOk) {
    WithdrawPatientContent();
    PidFailure("Fehler " + IntText(pid_write_error_) + " beim Schreiben nach " +
                   state.target_file_name + ".",
               pid_write_error_);
  }
}

void Patimp::ClosePidFile() {
  int error = pid_.Close();
  // An error while writing the abort content shows here, as the file's close reports it.
  if (pid_write_error_ != io::kOk) error = pid_write_error_;
  pid_write_error_ = io::kOk;
  if (error != io::kOk) {
    if (pid_holds_patient_) WithdrawPatientContent();
    PidFailure("Fehler " + IntText(error) +
                   " beim Schlie\xDF"
                   "en der Datei " +
                   state.target_file_name + ".",
               error);
  }
}
