#include "ergexp/result_file.h"

#include <iterator>

#include "base/path_text.h"
#include "common/program_end.h"
#include "ergexp/abort.h"
#include "ergexp/conversion.h"
#include "ergexp/exit_codes.h"
#include "ergexp/field_output.h"
#include "ergexp/patient_mapping.h"
#include "ergexp/result_line.h"
#include "ergexp/result_mapping.h"

namespace {

// The mapping of each section kind (SectionKind numbers); the lines of a section without one
// go nowhere.
constexpr SectionMapper kMappers[] = {
    nullptr,                   // kNoSection
    MapPatientIdentification,  // kPatientIdentification
    MapTimeStamp,              // kTimeStamp
    nullptr,                   // kSessionLog
    MapMetaInformation,        // kMetaInformation
    nullptr,                   // kRawData
    MapAdditionalText,         // kAdditionalText
    MapTestResult,             // kTestResults
    MapStringResult,           // kStringResults
    nullptr,                   // kOtherSection
};
static_assert(std::size(kMappers) == kOtherSection + 1);

}  // namespace

void ChooseResultFile(Console& console, const CommandLine& command_line, RunFiles& files) {
  files.infilename = command_line.infilename;
  if (!files.infilename.Contains(".frb") && !files.infilename.Contains(".FRB")) {
    static constexpr std::string_view kRefusal =
        "Nur Dateinamen mit der Endung *.frb oder *.FRB k\xF6nnen verarbeitet werden.";
    console.WriteLine(kRefusal);
    console.WriteLine("Programm abgebrochen");
    EndProgram(ergexp_exit::kNoResultFileName, false, kRefusal);
  }
}

void OpenInFile(Console& console, const ErgexpSettings& settings, RunFiles& files,
                ResultValues& values) {
  TextReader& in = files.in;
  const ShortString& name = files.infilename;
  ShortString path;
  if (!JoinPath({settings.sourcedir, name}, &path)) {
    Abort(console, PathTooLongMessage({settings.sourcedir, name}), ergexp_exit::kPathTooLong);
  }
  if (settings.debug) console.WriteLine(("OpenInFile:   " + path).view());
  int error = in.Open(path.view());
  ShortString line;
  if (error == io::kOk) {
    in.ReadLine(&line);
    error = in.error();
  }
  if (error != io::kOk) AbortOpening(console, error, name);
  if (!line.StartsWith(kResultSignature)) {
    Abort(console, "Fehler: Die Datei " + name + " wurde nicht von Frabina for Windows erstellt.",
          ergexp_exit::kNotAResultFile);
  }

  bool patient = false, time_stamp = false, raw_data = false, results = false, end = false;
  // Lines are looked at where the reader holds them: this pass reads the whole file before
  // the conversion reads it again.
  std::string_view text;
  auto starts_with = [&text](std::string_view mark) { return text.starts_with(mark); };
  auto contains = [&text](std::string_view mark) {
    return text.find(mark) != std::string_view::npos;
  };
  while (!in.Eof()) {
    // Once both marks that may stand anywhere in a line are seen, only lines that begin with
    // "[" can still count.
    if (raw_data && results) {
      in.SkipToLineStartingWith('[');
      if (in.Eof()) break;
    }
    in.ReadLineView(&text);
    // A mark once seen stays seen, so its test is not made again; three of them need a "["
    // in front.
    const bool bracket = !text.empty() && text[0] == '[';
    if (bracket && !patient && starts_with("[patient identification]")) patient = true;
    // The pre-read's last line, kept: the reader's Eof() may refill the buffer under a view.
    ShortString last_pre_read;
    if (bracket && starts_with("[time stamp]")) {
      // Pre-read of date and time; the last line it reads is tested for the later marks only.
      do {
        in.ReadLineView(&text);
        last_pre_read = text;
        if (text.empty()) continue;
        LineParts parts = SplitLine(text, kNoSection);
        if (parts.label == "date of test") values.date_of_test = DateFromResultText(parts.value);
        if (parts.label == "start time") values.start_time = TimeFromResultText(parts.value);
      } while (!in.Eof() && !(values.date_of_test > ShortString(kNoDate) &&
                              values.start_time > ShortString(kNoTime)));
      text = last_pre_read.view();
      time_stamp = true;
    }
    if (!raw_data && contains("raw data]")) raw_data = true;
    if (!results && contains("computed test results]")) results = true;
    if (!end && !text.empty() && text[0] == '[' && starts_with("[end of file]")) end = true;
  }
  // A read that failed on the way would otherwise pass for a file of the wrong format.
  error = in.error();
  if (error != io::kOk) AbortOpening(console, error, name);

  if (!(patient && time_stamp && raw_data && results && end)) {
    Abort(console, "Fehler: Die Datei " + name + " entspricht nicht dem erwarteten Format.",
          ergexp_exit::kResultFileFormat);
  }
  error = in.Open(path.view());
  if (error != io::kOk) AbortOpening(console, error, name);
}

void ConvertFile(Console& console, Clock& clock, const ErgexpSettings& settings, RunFiles& files,
                 ResultValues& values, WriterCounters& counters) {
  TextReader& in = files.in;
  if (settings.debug) {
    console.WriteLine();
    console.WriteLine("ConvertFile: Converting preliminary xDT file to desired format...");
  }
  ConsoleDebugLines debug_lines(console);
  FieldWriter writer{settings, counters, WriterDebugLines(settings, debug_lines)};
  Conversion c{settings, values, writer, files.temp, console, clock};

  if (!settings.synthesizeldt) {
    if (settings.debug) {
      console.WriteLine("ConvertFile: synthesizeldt=false ->");
      console.WriteLine(
          "             Erzeuge Header GDT: Daten einer Untersuchung \xFC"
          "bermitteln.");
      console.WriteLine();
    }
    c.Field("8000", "6310");
    c.Field("8100", "");
    c.Field("8315", settings.field8315gdtidreceiver);
    c.Field("8316", settings.field8316gdtidsender);
    c.Field("9218", settings.gdtversion);
  } else {
    if (settings.debug) {
      console.WriteLine("ConvertFile: synthesizeldt=true  ->");
      console.WriteLine("             Erzeuge Header LDT: Labor-Facharzt-Bericht.");
      console.WriteLine();
    }
    counters.outcoredatacounting = true;
    c.Field("8000", "8201");
    c.Field("8100", "");
    c.Field("8301", values.date_of_test);
    c.Field("8302", heutedatumttmmjjjj(clock.Today(), settings.debug ? &debug_lines : nullptr));
  }

  std::string_view text;
  while (!in.Eof()) {
    const SectionMapper map = kMappers[values.section_kind];
    // The lines of a section without a mapping go nowhere; only a header can end it.
    if (map == nullptr) {
      in.SkipToLineStartingWith('[');
      if (in.Eof()) break;
    }
    // Looked at where the reader holds it; copied only when a mapping takes it.
    in.ReadLineView(&text);
    if (text.empty()) continue;
    if (IsSectionHeader(text)) {
      FlushLanguageVersion(c);
      values.section_kind = ClassifySection(ShortString(text));
      values.section_line_count = 0;
      continue;
    }
    if (map == nullptr) continue;
    if (text.find_first_not_of(' ') == std::string_view::npos) continue;  // spaces only
    LineParts parts = SplitLine(text, values.section_kind);
    ApplyRecoding(settings, &parts);
    map(c, parts, text);
  }

  int error = in.error();
  if (error != io::kOk) {
    // The output file has no name yet; the record so far is in the temporary file.
    Abort(console,
          "Fehler " + IntText(error) + " beim Konvertieren von " + files.infilename + " nach " +
              files.tempfilename + ".",
          error);
  }
}

void CloseInFile(Console& console, const ErgexpSettings& settings, RunFiles& files) {
  int error = files.in.Close();
  if (error != io::kOk) AbortClosing(console, error, files.infilename);
  if (settings.debug) console.WriteLine("ClosedInFile.");
}
