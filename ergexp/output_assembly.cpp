#include "ergexp/output_assembly.h"

#include <memory>
#include <string_view>

#include "console/program_end.h"
#include "ergexp/ergexp.h"
#include "platform/paths.h"
#include "xdt/field_line.h"

namespace {

size_t DecimalDigits(int64_t value) { return IntText(value).size(); }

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
  size_t d0 = DecimalDigits(length);
  length += static_cast<int64_t>(d0);
  size_t d1 = ZeroPadded(IntText(length).view(), 5).size();
  length += static_cast<int64_t>(d1) - static_cast<int64_t>(d0);
  return ZeroPadded(IntText(length).view(), 5);
}

ShortString LdtHeaderLengthText(const ErgexpSettings& s) {
  size_t contents =
      s.ldtversion.size() + s.field0201receiverarztnummer.size() +
      s.field0203receiverarztname.size() + s.field0205receiverpraxisadressestrasse.size() +
      s.field0215receiverpraxisadresseplz.size() + s.field0216receiverpraxisort.size() +
      s.field8300labor.size() + s.field8320laborname.size() +
      s.field8321laboradressestrasse.size() + s.field8322laboradresseplz.size() +
      s.field8323laboradresseort.size() + s.field0101kbvpruefnummer.size() +
      s.field9106verwendeterzeichensatz.size() + s.field8312kundenarztnummer.size();
  // 13 for the 8000 line, 14 for the 8100 line, 9 for each of the fourteen lines above,
  // 17 for the 9103 line with today's date.
  return ZeroPadded(IntText(static_cast<long long>(contents) + 170).view(), 5);
}

ShortString LdtFileLengthText(int32_t outfilesize) {
  // Less the placeholder that was not copied; plus the 9202 line itself and record 0021.
  int64_t length = static_cast<int64_t>(outfilesize) - 9 + 17 + 27;
  return ZeroPadded(IntText(length).view(), 8);
}

void Ergexp::OpenTempFile() {
  SyncWriterSettings();
  counters_.outfilesize = 0;
  counters_.outcoredatasize = 0;
  counters_.outcoredatacounting = false;
  // The name is free when chosen; another run may take it before the file exists, so the file
  // is created exclusively and a name taken meanwhile moves on to the next one.
  int vanished = 0;
  ShortString name =
      UniqueFileName(platform_.fs, paths_.tempdir.view(), "tmp", &paths_.tmp_counter);
  for (int attempt = 0;; ++attempt) {
    output_.tempfilename = platform_.fs.path_rules().WithDirectoryEnd(paths_.tempdir) + name;
    if (settings_.debug) console_.WriteLine(("OpenTempFile: " + output_.tempfilename).view());
    int error = temp_writer_.CreateNew(output_.tempfilename.view());
    if (error == io::kOk) return;
    Retry retry =
        attempt < 1000 ? AfterNameClash(error, output_.tempfilename, &vanished) : Retry::kGiveUp;
    if (retry == Retry::kNextName) {
      name = UniqueFileName(platform_.fs, paths_.tempdir.view(), "tmp", &paths_.tmp_counter);
    }
    if (retry == Retry::kGiveUp) AbortOpening(error, output_.tempfilename);
  }
}

void Ergexp::CloseTempFile() {
  int error = io::kFileNotOpen;
  if (temp_writer_.is_open()) {
    error = temp_writer_.Close();
  } else if (temp_in_ != nullptr) {
    error = temp_in_->Close();
    temp_in_.reset();
  }
  if (error != io::kOk) AbortClosing(error, output_.tempfilename);
  if (settings_.debug) console_.WriteLine("ClosedTempFile.");
}

void Ergexp::CloseOutFile() {
  // On the disk before it gets its number: a power cut must not leave a numbered file that
  // is empty or cut short. A failed sync is a failed last write, which the close reports.
  int error = out_writer_.Sync();
  int close_error = out_writer_.Close();
  if (error == io::kOk) error = close_error;
  if (error != io::kOk) AbortClosing(error, output_.finaloutfilename);
  if (settings_.debug) console_.WriteLine("ClosedOutFile.");
}

void Ergexp::OutField(const ShortString& identifier, const ShortString& content) {
  SchreibeFeld(field_writer_, out_writer_, identifier, content);
}

void Ergexp::CopyTempRecord() {
  BlockSource source(*temp_in_);
  PassLine(source, &out_writer_);  // 8000 with the record type
  PassLine(source, nullptr);       // the empty 8100 placeholder

  ShortString length;
  if (!settings_.synthesizeldt) {
    if (settings_.debug) {
      console_.WriteLine();
      console_.WriteLine("synthesizeldt=false  -> GDT: outfilesize nach Feld 8100 eintragen.");
      console_.WriteLine();
    }
    length = RecordLengthText(counters_.outfilesize);
  } else {
    if (settings_.debug) {
      console_.WriteLine();
      console_.WriteLine("synthesizeldt=true   -> LDT: outcoredatasize nach Feld 8100 eintragen.");
      console_.WriteLine();
    }
    length = RecordLengthText(counters_.outcoredatasize);
  }
  OutField("8100", length);

  if (settings_.debug) {
    console_.WriteLine();
    console_.WriteLine(
        "Rest des Satzes mit den eigentlichen Me\xDF"
        "daten \xFC"
        "bertragen...");
    console_.WriteLine();
  }
  WriteOrFail(out_writer_, source.TakeBuffered());
  int error = out_writer_.AppendRestOf(*temp_in_);
  if (error != io::kOk) FailAtRunTime(error);
}

void Ergexp::Make_Final_Outfile_From_Tempfile() {
  OpenOutFile();
  int error = platform_.fs.OpenForReading(output_.tempfilename.view(), &temp_in_);
  if (error != io::kOk) FailAtRunTime(error);
  if (settings_.debug) {
    console_.WriteLine();
    console_.WriteLine("Make_Final_Outfile_From_Tempfile...");
  }

  const ErgexpSettings& s = settings_;
  if (s.synthesizeldt) {
    if (s.debug) {
      console_.WriteLine("synthesizeldt=true  -> Nur f\xFCr LDT: Zus\xE4tzliche Headers erzeugen.");
      console_.WriteLine();
    }
    counters_.outcoredatacounting = false;
    OutField("8000", "0020");
    OutField("8100", "00039");
    OutField("9105", "001");
    OutField("8000", "8220");
    OutField("8100", LdtHeaderLengthText(s));
    OutField("9212", s.ldtversion);
    OutField("0201", s.field0201receiverarztnummer);
    OutField("0203", s.field0203receiverarztname);
    OutField("0205", s.field0205receiverpraxisadressestrasse);
    OutField("0215", s.field0215receiverpraxisadresseplz);
    OutField("0216", s.field0216receiverpraxisort);
    OutField("8300", s.field8300labor);
    OutField("8320", s.field8320laborname);
    OutField("8321", s.field8321laboradressestrasse);
    OutField("8322", s.field8322laboradresseplz);
    OutField("8323", s.field8323laboradresseort);
    OutField("0101", s.field0101kbvpruefnummer);
    OutField("9106", s.field9106verwendeterzeichensatz);
    OutField("8312", s.field8312kundenarztnummer);
    OutField("9103", heutedatumttmmjjjj(platform_.clock.Today(), s.debug, console_));
  }

  if (s.debug) {
    console_.WriteLine();
    console_.WriteLine(
        "Den Satz (GDT 6310 / LDT 8201) mit den eigentlichen Me\xDF"
        "daten \xFC"
        "bertragen...");
    console_.WriteLine();
  }
  CopyTempRecord();

  if (s.synthesizeldt) {
    if (s.debug) {
      console_.WriteLine();
      console_.WriteLine("LDT: Zus\xE4tzliche Abschl\xFCsse erzeugen.");
      console_.WriteLine();
    }
    OutField("8000", "8221");
    OutField("8100", "00044");
    OutField("9202", LdtFileLengthText(counters_.outfilesize));
    OutField("8000", "0021");
    OutField("8100", "00027");
  }

  CloseOutFile();
  CloseTempFile();
  error = platform_.fs.Delete(output_.tempfilename.view());
  if (error != io::kOk) FailAtRunTime(error);
  PublishOutFile();
}
