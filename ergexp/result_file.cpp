#include "ergexp/result_file.h"

#include "console/program_end.h"
#include "platform/byte_search.h"
#include "ergexp/ergexp.h"

bool IsSectionHeader(std::string_view line) {
  return !line.empty() && line[0] == '[' && line.back() == ']';
}

int ClassifySection(const ShortString& header) {
  if (header == "[patient identification]") return kPatientIdentification;
  if (header == "[time stamp]") return kTimeStamp;
  if (header == "[session log]") return kSessionLog;
  if (header.Contains(" raw data]")) return kRawData;
  if (header.Contains(" additional text information]")) return kAdditionalText;
  if (header.Contains(" computed test results]")) return kTestResults;
  if (header.Contains(" computed test string results]")) return kStringResults;
  if (header.Contains(" meta information]")) return kMetaInformation;
  return kOtherSection;
}

LineParts SplitLine(std::string_view line, int section_kind) {
  line = line.substr(0, ShortString::kCapacity);
  size_t colon = FindByte(line.data(), line.size(), ':');
  if (colon == line.size()) return LineParts{};
  size_t begin = colon + 1;
  while (begin < line.size() && line[begin] == ' ') ++begin;
  // Each part is made once, in its place.
  if (begin >= line.size()) return LineParts{line.substr(0, colon), {}, {}};
  if (section_kind == kTestResults) {
    // The rest begins with a non-space, so any space of it stands at its second position or
    // later. A result without any space ("42") has no unit.
    size_t space = line.rfind(' ');
    if (space != std::string_view::npos && space >= begin) {
      return LineParts{line.substr(0, colon), line.substr(begin, space - begin),
                       line.substr(space + 1)};
    }
  }
  return LineParts{line.substr(0, colon), line.substr(begin), {}};
}

void ApplyRecoding(const ErgexpSettings& settings, LineParts* parts) {
  const std::vector<ShortString>& sources = settings.recodesource.entries;
  const std::vector<ShortString>& targets = settings.recodetarget.entries;
  for (size_t j = 0; j < sources.size() && j < targets.size(); ++j) {
    if (parts->value == sources[j]) parts->value = targets[j];
    if (parts->unit == sources[j]) parts->unit = targets[j];
    if (parts->label == sources[j]) parts->label = targets[j];
  }
}

ShortString DateFromResultText(const ShortString& value) {
  return value.Substr(0, 2) + value.Substr(3, 2) + value.Substr(6, 4);
}

ShortString TimeFromResultText(const ShortString& value) {
  return value.Substr(0, 2) + value.Substr(3, 2) + value.Substr(6, 2);
}

namespace {

}  // namespace

void Ergexp::ChooseResultFile() {
  for (size_t i = 1; i <= 2 && i < args_.size(); ++i) {
    if (EndsWith(args_[i], ".frb") || EndsWith(args_[i], ".FRB")) {
      driver_.infilename = ShortString(args_[i]);
    }
  }
  if (!driver_.infilename.Contains(".frb") && !driver_.infilename.Contains(".FRB")) {
    console_.WriteLine(
        "Nur Dateinamen mit der Endung *.frb oder *.FRB k\xF6nnen verarbeitet werden.");
    console_.WriteLine("Programm abgebrochen");
    EndProgram(ergexp_exit::kNoResultFileName);
  }
}

void Ergexp::OpenInFile() {
  ShortString path = settings_.sourcedir + driver_.infilename;
  if (settings_.debug) console_.WriteLine(("OpenInFile:   " + path).view());
  int error = in_reader_.Open(path.view());
  ShortString line;
  if (error == io::kOk) {
    in_reader_.ReadLine(&line);
    error = in_reader_.error();
  }
  if (error != io::kOk) AbortOpening(error, driver_.infilename);
  if (!line.StartsWith(kResultSignature)) {
    Abort("Fehler: Die Datei " + driver_.infilename +
              " wurde nicht von Frabina for Windows erstellt.",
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
  while (!in_reader_.Eof()) {
    // Once both marks that may stand anywhere in a line are seen, only lines that begin with
    // "[" can still count.
    if (raw_data && results) {
      in_reader_.SkipToLineStartingWith('[');
      if (in_reader_.Eof()) break;
    }
    in_reader_.ReadLineView(&text);
    // A mark once seen stays seen, so its test is not made again; three of them need a "["
    // in front.
    const bool bracket = !text.empty() && text[0] == '[';
    if (bracket && !patient && starts_with("[patient identification]")) patient = true;
    if (bracket && starts_with("[time stamp]")) {
      // Pre-read of date and time; the last line it reads is tested for the later marks only.
      do {
        in_reader_.ReadLineView(&text);
        if (text.empty()) continue;
        LineParts parts = SplitLine(text, kNoSection);
        if (parts.label == "date of test") values_.date_of_test = DateFromResultText(parts.value);
        if (parts.label == "start time") values_.start_time = TimeFromResultText(parts.value);
      } while (!in_reader_.Eof() && !(values_.date_of_test > ShortString("00000000") &&
                                      values_.start_time > ShortString("000000")));
      time_stamp = true;
    }
    if (!raw_data && contains("raw data]")) raw_data = true;
    if (!results && contains("computed test results]")) results = true;
    if (!end && !text.empty() && text[0] == '[' && starts_with("[end of file]")) end = true;
  }
  // A read that failed on the way would otherwise pass for a file of the wrong format.
  error = in_reader_.error();
  if (error != io::kOk) AbortOpening(error, driver_.infilename);

  if (!(patient && time_stamp && raw_data && results && end)) {
    Abort("Fehler: Die Datei " + driver_.infilename + " entspricht nicht dem erwarteten Format.",
          ergexp_exit::kResultFileFormat);
  }
  error = in_reader_.Open(path.view());
  if (error != io::kOk) AbortOpening(error, driver_.infilename);
}

void Ergexp::ConvertFile() {
  if (settings_.debug) {
    console_.WriteLine();
    console_.WriteLine("ConvertFile: Converting preliminary xDT file to desired format...");
  }
  Conversion c{settings_, values_, field_writer_, temp_writer_, console_, platform_.clock};

  if (!settings_.synthesizeldt) {
    if (settings_.debug) {
      console_.WriteLine("ConvertFile: synthesizeldt=false ->");
      console_.WriteLine(
          "             Erzeuge Header GDT: Daten einer Untersuchung \xFC"
          "bermitteln.");
      console_.WriteLine();
    }
    c.Field("8000", "6310");
    c.Field("8100", "");
    c.Field("8315", settings_.field8315gdtidreceiver);
    c.Field("8316", settings_.field8316gdtidsender);
    c.Field("9218", settings_.gdtversion);
  } else {
    if (settings_.debug) {
      console_.WriteLine("ConvertFile: synthesizeldt=true  ->");
      console_.WriteLine("             Erzeuge Header LDT: Labor-Facharzt-Bericht.");
      console_.WriteLine();
    }
    counters_.outcoredatacounting = true;
    c.Field("8000", "8201");
    c.Field("8100", "");
    c.Field("8301", values_.date_of_test);
    c.Field("8302", heutedatumttmmjjjj(platform_.clock.Today(), settings_.debug, console_));
  }

  std::string_view text;
  while (!in_reader_.Eof()) {
    int kind = values_.section_kind;
    const bool mapped = kind == kPatientIdentification || kind == kTimeStamp ||
                        kind == kMetaInformation || kind == kAdditionalText ||
                        kind == kTestResults || kind == kStringResults;
    // The lines of a section without a mapping go nowhere; only a header can end it.
    if (!mapped) {
      in_reader_.SkipToLineStartingWith('[');
      if (in_reader_.Eof()) break;
    }
    // Looked at where the reader holds it; copied only when a mapping takes it.
    in_reader_.ReadLineView(&text);
    if (text.empty()) continue;
    if (IsSectionHeader(text)) {
      FlushLanguageVersion(c);
      values_.section_kind = ClassifySection(ShortString(text));
      values_.section_line_count = 0;
      continue;
    }
    if (!mapped) continue;
    if (text.find_first_not_of(' ') == std::string_view::npos) continue;  // spaces only
    LineParts parts = SplitLine(text, kind);
    ApplyRecoding(settings_, &parts);
    switch (kind) {
      case kPatientIdentification:
        MapPatientIdentification(c, parts, text);
        break;
      case kTimeStamp:
        MapTimeStamp(c, parts, text);
        break;
      case kMetaInformation:
        MapMetaInformation(c, parts, text);
        break;
      case kAdditionalText:
        MapAdditionalText(c, parts, text);
        break;
      case kTestResults:
        MapTestResult(c, parts, text);
        break;
      case kStringResults:
        MapStringResult(c, parts, text);
        break;
      default:
        break;
    }
  }

  int error = in_reader_.error();
  if (error != io::kOk) {
    // The output file has no name yet; the record so far is in the temporary file.
    Abort("Fehler " + IntText(error) + " beim Konvertieren von " + driver_.infilename + " nach " +
              output_.tempfilename + ".",
          error);
  }
}

void Ergexp::CloseInFile() {
  int error = in_reader_.Close();
  if (error != io::kOk) AbortClosing(error, driver_.infilename);
  if (settings_.debug) console_.WriteLine("ClosedInFile.");
}
