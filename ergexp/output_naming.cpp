#include "ergexp/output_naming.h"

#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "console/program_end.h"
#include "ergexp/ergexp.h"

ShortString OutFileName(const ErgexpSettings& settings, int number) {
  ShortString suffix = ZeroPadded(IntText(number).view(), 3);
  if (settings.synthesizeldt) return settings.outfilename.Substr(0, 5) + suffix + ".LDT";
  return settings.outfilename + "." + suffix;
}

ShortString OutFileNamePattern(const ErgexpSettings& settings) {
  if (settings.synthesizeldt) return settings.outfilename.Substr(0, 5) + "???.LDT";
  return settings.outfilename + ".???";
}

namespace {

// The number a listed name stands for: its three digits, which end the name in GDT
// ("VUDIZUVO.007") and stand before ".LDT" in LDT ("VUDIZ007.LDT"); -1 for a name without
// digits there. The rest of the name is not looked at: the listing matched it.
int ListedNumber(std::string_view name, bool ldt) {
  const size_t from_end = ldt ? 7 : 3;
  if (name.size() < from_end) return -1;
  std::string_view digits = name.substr(name.size() - from_end, 3);
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

int HighestOutputNumber(FileSystem& fs, const ErgexpSettings& s, Console* trace) {
  std::vector<std::string> names;
  // A pattern cut at 255 characters would search for something else than the names opened.
  bool try_all = s.destdir.size() + OutFileNamePattern(s).size() > ShortString::kCapacity;
  if (!try_all) {
    int search = fs.FindNames((s.destdir + OutFileNamePattern(s)).view(), &names);
    try_all = search != io::kOk && search != io::kFileNotFound && search != io::kPathNotFound;
  }
  std::bitset<kHighestOutputNumber + 1> listed;
  for (const std::string& name : names) {
    int number = ListedNumber(name, s.synthesizeldt);
    if (number >= 0) listed.set(static_cast<size_t>(number));
  }
  for (int number = kHighestOutputNumber; number >= 0; --number) {
    bool candidate = try_all || listed.test(static_cast<size_t>(number));
    if (trace == nullptr && !candidate) continue;
    ShortString path = s.destdir + OutFileName(s, number);
    if (trace != nullptr) {
      trace->CarriageReturn();
      trace->Write(path.view());
    }
    if (!candidate) continue;
    std::unique_ptr<File> probe;
    if (fs.OpenForReading(path.view(), &probe) == io::kOk) {
      probe->Close();  // a failure to close a file only looked at does not matter
      return number;
    }
  }
  return -1;
}

void Ergexp::MakeOutFileName(int number) {
  output_.finaloutfilename = OutFileName(settings_, number);
}

void Ergexp::OpenOutFile() {
  const ErgexpSettings& s = settings_;
  if (s.debug) {
    console_.WriteLine(("Searching existing file with base name " + s.outfilename +
                        " and highest suffix down from 999...")
                           .view());
  }
  int found = HighestOutputNumber(platform_.fs, s, s.debug ? &console_ : nullptr);
  if (s.debug) {
    console_.WriteLine(found >= 0 ? " found." : " no outfile with same base name found.");
  }
  if (found == kHighestOutputNumber) RefuseFullSeries();

  output_.number = found + 1;
  MakeOutFileName(output_.number);
  if (s.debug) {
    console_.WriteLine("Opening final output file:");
    console_.WriteLine((s.destdir + output_.finaloutfilename).view());
  }

  int vanished = 0;
  for (int attempt = 0;; ++attempt) {
    ShortString pending = s.destdir + "~" + output_.pending_counter.text + ".tmp";
    int error = out_writer_.CreateNew(pending.view());
    if (error == io::kOk) {
      output_.pending_path = pending;
      return;
    }
    Retry retry = attempt < 1000 ? AfterNameClash(error, pending, &vanished) : Retry::kGiveUp;
    // Any pending name serves: after a clash the next one is less contended than this one,
    // which other runs go through in the same order.
    if (retry == Retry::kSameName) retry = Retry::kNextName;
    if (retry == Retry::kNextName && !AdvanceNameCounter(&output_.pending_counter)) {
      retry = Retry::kGiveUp;
    }
    if (retry == Retry::kGiveUp) AbortOpening(error, output_.finaloutfilename);
  }
}

void Ergexp::PublishOutFile() {
  const ErgexpSettings& s = settings_;
  int vanished = 0;
  for (;;) {
    ShortString target = s.destdir + output_.finaloutfilename;
    int error = platform_.fs.RenameNoReplace(output_.pending_path.view(), target.view());
    if (error == io::kOk) {
      output_.pending_path.Clear();
      // The new name on the disk before the run reports success. Failing to write it is
      // reported as a failed close, as a failed last write of the file's data is.
      error = platform_.fs.SyncDirectoryOf(target.view());
      if (error != io::kOk) AbortClosing(error, output_.finaloutfilename);
      return;
    }
    Retry retry = AfterNameClash(error, target, &vanished);
    if (retry == Retry::kGiveUp) AbortOpening(error, output_.finaloutfilename);
    if (retry == Retry::kSameName) continue;
    // Another run took this number since the search.
    if (output_.number >= kHighestOutputNumber) RefuseFullSeries();
    ++output_.number;
    MakeOutFileName(output_.number);
    if (s.debug) {
      console_.WriteLine(
          ("Name meanwhile taken, moving on to " + s.destdir + output_.finaloutfilename).view());
    }
  }
}

void Ergexp::RefuseFullSeries() {
  Banner();
  console_.WriteLine(("Fehler: F\xFCr den Basisnamen " + settings_.outfilename +
                      " ist keine Dateinummer mehr frei.")
                         .view());
  console_.WriteLine(("Die Datei " + OutFileName(settings_, kHighestOutputNumber) +
                      " ist schon vorhanden; es wurde nichts geschrieben.")
                         .view());
  console_.WriteLine("Programm abgebrochen.");
  EndProgram(ergexp_exit::kOutputNumbersUsedUp);
}
