#include "ergexp/output_assembly.h"

#include <memory>
#include <string_view>

#include "common/program_end.h"
#include "ergexp/abort.h"
#include "ergexp/conversion.h"
#include "ergexp/output_naming.h"
#include "ergexp/output_publication.h"
#include "platform/paths.h"
#include "xdt/field_line.h"

namespace {

// Lengths of the fixed lines and records around the pass's record.
constexpr size_t kRecordTypeLine = xdt::LineLength(4);    // 8000 and the record type
constexpr size_t kRecordLengthLine = xdt::LineLength(5);  // 8100 and five digits
constexpr size_t kDateLine = xdt::LineLength(8);          // a date, or 9202 with eight digits
constexpr size_t kRecordStart = kRecordTypeLine + kRecordLengthLine;
constexpr size_t kRecord0020 = kRecordStart + xdt::LineLength(3);  // with 9105 "001"
constexpr size_t kRecord8221 = kRecordStart + kDateLine;           // with 9202
constexpr size_t kRecord0021 = kRecordStart;

// A fixed record length as field 8100 carries it.
ShortString FixedLengthText(size_t length) {
  return PaddedNumber(static_cast<long long>(length), 5);
}

// The configured lines of LDT record 8220, in their order, each with its setting.
struct HeaderField {
  std::string_view identifier;
  ShortString ErgexpSettings::*content;
};
constexpr HeaderField kLdtHeaderFields[] = {
    {"9212", &ErgexpSettings::ldtversion},
    {"0201", &ErgexpSettings::field0201receiverarztnummer},
    {"0203", &ErgexpSettings::field0203receiverarztname},
    {"0205", &ErgexpSettings::field0205receiverpraxisadressestrasse},
    {"0215", &ErgexpSettings::field0215receiverpraxisadresseplz},
    {"0216", &ErgexpSettings::field0216receiverpraxisort},
    {"8300", &ErgexpSettings::field8300labor},
    {"8320", &ErgexpSettings::field8320laborname},
    {"8321", &ErgexpSettings::field8321laboradressestrasse},
    {"8322", &ErgexpSettings::field8322laboradresseplz},
    {"8323", &ErgexpSettings::field8323laboradresseort},
    {"0101", &ErgexpSettings::field0101kbvpruefnummer},
    {"9106", &ErgexpSettings::field9106verwendeterzeichensatz},
    {"8312", &ErgexpSettings::field8312kundenarztnummer},
};

// The temporary file in blocks. A failed read ends the run: the copy has no message of its own.
class BlockSource {
 public:
  explicit BlockSource(File& file) : file_(file) {}

  // The next byte, or -1 at the end of the file.
  int Next() {
    if (pos_ == end_ && !Fill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_++]);
  }
  int Peek() {
    if (pos_ == end_ && !Fill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  // The bytes read ahead and not yet taken; they count as taken afterwards.
  std::string_view TakeBuffered() {
    std::string_view rest(buffer_.get() + pos_, end_ - pos_);
    pos_ = end_;
    return rest;
  }
  bool Fill() {
    size_t got = 0;
    int error = file_.Read(buffer_.get(), kBlockSize, &got);
    if (error != io::kOk) FailAtRunTime(error);
    pos_ = 0;
    end_ = got;
    return got > 0;
  }

 private:
  File& file_;
  // Only the first two lines are taken here; the file system copies the rest.
  static constexpr size_t kBlockSize = 4096;
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
  size_t pos_ = 0;
  size_t end_ = 0;
};

void WriteOrFail(TextWriter& out, std::string_view bytes) {
  int error = out.Write(bytes);
  if (error != io::kOk) FailAtRunTime(error);
}

// Passes one line (up to and including CR and the LF after it) to `out`, or drops it when
// `out` is null. Field lines are at most 264 bytes; longer ones pass in pieces, unchanged.
void PassLine(BlockSource& source, TextWriter* out) {
  char line[xdt::kMaxLine];
  size_t n = 0;
  auto put = [&](int byte) {
    if (n == sizeof line) {
      if (out != nullptr) WriteOrFail(*out, std::string_view(line, n));
      n = 0;
    }
    line[n++] = static_cast<char>(byte);
  };
  for (;;) {
    int byte = source.Next();
    if (byte < 0) break;
    put(byte);
    if (byte == '\r') {
      if (source.Peek() == '\n') put(source.Next());
      break;
    }
  }
  if (out != nullptr && n > 0) WriteOrFail(*out, std::string_view(line, n));
}

}  // namespace

ShortString RecordLengthText(int32_t counter) {
  int64_t length = counter;
  // The digits of the lines alone, then of the lines with those digits: one more at a power of
  // ten's edge, and never fewer than the five the field is padded to.
  const size_t digits_without = IntText(length).size();
  length += static_cast<int64_t>(digits_without);
  const size_t digits_with = PaddedNumber(length, 5).size();
  length += static_cast<int64_t>(digits_with) - static_cast<int64_t>(digits_without);
  return PaddedNumber(length, 5);
}

ShortString LdtHeaderLengthText(const ErgexpSettings& s) {
  // The record's 8000 and 8100 lines, its configured lines, and 9103 with today's date.
  size_t length = kRecordStart + kDateLine;
  for (const HeaderField& field : kLdtHeaderFields)
    length += xdt::LineLength((s.*field.content).size());
  return FixedLengthText(length);
}

ShortString LdtFileLengthText(int32_t outfilesize) {
  // Less the placeholder that was not copied; plus the 9202 line itself and record 0021.
  int64_t length = static_cast<int64_t>(outfilesize) - static_cast<int64_t>(xdt::LineLength(0)) +
                   static_cast<int64_t>(kDateLine + kRecord0021);
  return PaddedNumber(length, 8);
}

void OpenTempFile(FileSystem& fs, Console& console, const ErgexpSettings& settings,
                  WorkingPaths& paths, RunFiles& files, WriterCounters& counters) {
  counters.outfilesize = 0;
  counters.outcoredatasize = 0;
  counters.outcoredatacounting = false;
  // The name is free when chosen; another run may take it before the file exists, so the file
  // is created exclusively and a name taken meanwhile moves on to the next one.
  int vanished = 0;
  ShortString name = UniqueFileName(fs, paths.tempdir.view(), "tmp", &paths.tmp_counter);
  for (int attempt = 0;; ++attempt) {
    files.tempfilename = fs.path_rules().WithDirectoryEnd(paths.tempdir) + name;
    if (settings.debug) console.WriteLine(("OpenTempFile: " + files.tempfilename).view());
    // A whole copy of the survey, which stays after a failed run: for this user's eyes only.
    int error = files.temp.CreateNew(files.tempfilename.view(), FileAccess::kOwnerOnly);
    if (error == io::kOk) {
      files.temp_created = true;
      return;
    }
    NameClashRetry retry = attempt < kMaxCreateAttempts
                               ? AfterNameClash(fs, error, files.tempfilename, &vanished)
                               : NameClashRetry::kGiveUp;
    if (retry == NameClashRetry::kNextName) {
      name = UniqueFileName(fs, paths.tempdir.view(), "tmp", &paths.tmp_counter);
    }
    if (retry == NameClashRetry::kGiveUp) AbortOpening(console, error, files.tempfilename);
  }
}

void DiscardEmptyTempFile(FileSystem& fs, RunFiles& files) {
  if (!files.temp_created) return;
  if (files.temp.is_open()) files.temp.Close();  // its error no longer matters
  files.temp_in.reset();
  DirEntry entry;
  constexpr uint8_t kDirectory = 0x10;
  if (fs.FindFirst(files.tempfilename.view(), &entry) == io::kOk && entry.size == 0 &&
      (entry.attributes & kDirectory) == 0) {
    fs.Delete(files.tempfilename.view());
  }
  files.temp_created = false;
}

void CloseTempFile(Console& console, const ErgexpSettings& settings, RunFiles& files) {
  int error = io::kFileNotOpen;
  if (files.temp.is_open()) {
    error = files.temp.Close();
  } else if (files.temp_in != nullptr) {
    error = files.temp_in->Close();
    files.temp_in.reset();
  }
  if (error != io::kOk) AbortClosing(console, error, files.tempfilename);
  if (settings.debug) console.WriteLine("ClosedTempFile.");
}

void CloseOutFile(Console& console, const ErgexpSettings& settings, RunFiles& files) {
  // On the disk before it gets its number: a power cut must not leave a numbered file that
  // is empty or cut short. A failed sync is a failed last write, which the close reports.
  int error = files.out.Sync();
  int close_error = files.out.Close();
  if (error == io::kOk) error = close_error;
  if (error != io::kOk) AbortClosing(console, error, files.finaloutfilename);
  if (settings.debug) console.WriteLine("ClosedOutFile.");
}

namespace {

// Copies the temporary file into the output file: its first line, then field 8100 with the
// record's real length in place of the placeholder, then the rest unchanged.
void CopyTempRecord(Console& console, const ErgexpSettings& settings, RunFiles& files,
                    FieldWriter& writer) {
  BlockSource source(*files.temp_in);
  PassLine(source, &files.out);  // 8000 with the record type
  PassLine(source, nullptr);     // the empty 8100 placeholder

  const WriterCounters& counters = writer.counters;
  ShortString length;
  if (!settings.synthesizeldt) {
    if (settings.debug) {
      console.WriteLine();
      console.WriteLine("synthesizeldt=false  -> GDT: outfilesize nach Feld 8100 eintragen.");
      console.WriteLine();
    }
    length = RecordLengthText(counters.outfilesize);
  } else {
    if (settings.debug) {
      console.WriteLine();
      console.WriteLine("synthesizeldt=true   -> LDT: outcoredatasize nach Feld 8100 eintragen.");
      console.WriteLine();
    }
    length = RecordLengthText(counters.outcoredatasize);
  }
  WriteField(writer, files.out, "8100", length);

  if (settings.debug) {
    console.WriteLine();
    console.WriteLine(
        "Rest des Satzes mit den eigentlichen Me\xDF"
        "daten \xFC"
        "bertragen...");
    console.WriteLine();
  }
  WriteOrFail(files.out, source.TakeBuffered());
  int error = files.out.AppendRestOf(*files.temp_in);
  if (error != io::kOk) FailAtRunTime(error);
}

}  // namespace

void Make_Final_Outfile_From_Tempfile(Platform& platform, Console& console, const ErgexpSettings& s,
                                      RunFiles& files, WriterCounters& counters) {
  OpenOutFile(platform.fs, console, s, files);
  int error = platform.fs.OpenForReading(files.tempfilename.view(), &files.temp_in);
  if (error != io::kOk) FailAtRunTime(error);
  if (s.debug) {
    console.WriteLine();
    console.WriteLine("Make_Final_Outfile_From_Tempfile...");
  }

  ConsoleDebugLines debug_lines(console);
  FieldWriter writer{s, counters, WriterDebugLines(s, debug_lines)};
  auto out_field = [&](std::string_view identifier, std::string_view content) {
    WriteField(writer, files.out, identifier, content);
  };
  if (s.synthesizeldt) {
    if (s.debug) {
      console.WriteLine("synthesizeldt=true  -> Nur f\xFCr LDT: Zus\xE4tzliche Headers erzeugen.");
      console.WriteLine();
    }
    counters.outcoredatacounting = false;
    out_field("8000", "0020");
    out_field("8100", FixedLengthText(kRecord0020));
    out_field("9105", "001");
    out_field("8000", "8220");
    out_field("8100", LdtHeaderLengthText(s));
    for (const HeaderField& field : kLdtHeaderFields) out_field(field.identifier, s.*field.content);
    out_field("9103", heutedatumttmmjjjj(platform.clock.Today(), s.debug ? &debug_lines : nullptr));
  }

  if (s.debug) {
    console.WriteLine();
    console.WriteLine(
        "Den Satz (GDT 6310 / LDT 8201) mit den eigentlichen Me\xDF"
        "daten \xFC"
        "bertragen...");
    console.WriteLine();
  }
  CopyTempRecord(console, s, files, writer);

  if (s.synthesizeldt) {
    if (s.debug) {
      console.WriteLine();
      console.WriteLine("LDT: Zus\xE4tzliche Abschl\xFCsse erzeugen.");
      console.WriteLine();
    }
    out_field("8000", "8221");
    out_field("8100", FixedLengthText(kRecord8221));
    out_field("9202", LdtFileLengthText(counters.outfilesize));
    out_field("8000", "0021");
    out_field("8100", FixedLengthText(kRecord0021));
  }

  CloseOutFile(console, s, files);
  CloseTempFile(console, s, files);
  error = platform.fs.Delete(files.tempfilename.view());
  if (error != io::kOk) FailAtRunTime(error);
  files.temp_created = false;
  PublishOutFile(platform.fs, console, s, files);
}
