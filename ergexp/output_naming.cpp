/*
 * Turns the configured base name into numbered output names and finds how far the series in
 * destdir has got. A search marks candidate numbers, and opening them from 999 downwards settles
 * the answer, from which OpenOutFile takes the next number. Names that are too long and a series
 * with no number left end the run here.
 */
#include "ergexp/output_naming.h"

#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "base/path_text.h"
#include "common/program_end.h"
#include "ergexp/abort.h"
#include "ergexp/console_texts.h"
#include "ergexp/exit_codes.h"

ShortString OutFileName(const ErgexpSettings& settings, int number) {
  ShortString suffix = PaddedNumber(number, 3);
  // Base names that agree in their first five characters share one LDT series.
  if (settings.synthesizeldt) return settings.outfilename.Substr(0, 5) + suffix + ".LDT";
  return settings.outfilename + "." + suffix;
}

ShortString OutFileNamePattern(const ErgexpSettings& settings) {
  if (settings.synthesizeldt) return settings.outfilename.Substr(0, 5) + "???.LDT";
  return settings.outfilename + ".???";
}

ShortString PendingOutputName(const NameCounter& counter) { return "~" + counter.text + ".tmp"; }

namespace {

// The number a listed name stands for: its three digits, which end the name in GDT
// ("VUDIZUVO.007") and stand before ".LDT" in LDT ("VUDIZ007.LDT"); -1 for a name without
// digits there. The rest of the name is not looked at: the listing matched it.
int ListedNumber(std::string_view name, bool ldt) {
  // Three digits plus the four characters of ".LDT" make 7: in "VUDIZ007.LDT", 12 long, the digits
  // start at index 5.
  const size_t from_end = ldt ? 7 : 3;
  if (name.size() < from_end) return -1;
  uint64_t number = 0;
  if (!ParseUnsigned(name.substr(name.size() - from_end, 3), 999, &number)) return -1;
  return static_cast<int>(number);
}

}  // namespace

int HighestOutputNumber(FileSystem& fs, const ErgexpSettings& s, Console* trace) {
  std::vector<std::string> names;
  // A pattern cut at 255 characters would search for something else than the names opened.
  bool try_all = s.destdir.size() + OutFileNamePattern(s).size() > ShortString::kCapacity;
  if (!try_all) {
    int search = fs.FindNames((s.destdir + OutFileNamePattern(s)).view(), &names);
    // A missing file or directory means an empty series, so nothing is opened and the result is
    // -1; after another error the listing proves nothing and all numbers are tried.
    try_all = search != io::kOk && search != io::kFileNotFound && search != io::kPathNotFound;
  }
  // One bit per number orders the listing and merges names with the same digits; the limit of 999
  // in ListedNumber keeps the index in range.
  std::bitset<kHighestOutputNumber + 1> listed;
  for (const std::string& name : names) {
    int number = ListedNumber(name, s.synthesizeldt);
    if (number >= 0) listed.set(static_cast<size_t>(number));
  }
  for (int number = kHighestOutputNumber; number >= 0; --number) {
    bool candidate = try_all || listed.test(static_cast<size_t>(number));
    // With a trace, unlisted numbers go on to have their names shown, but are not opened.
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
  // OpenOutFile adds one, so an empty series starts at 000.
  return -1;
}

void RefuseNamesThatDoNotFit(Console& console, ErgexpSettings& s) {
  const ShortString longest = OutFileName(s, kHighestOutputNumber);
  const ShortString pending = PendingOutputName(NameCounter());
  constexpr size_t kCapacity = ShortString::kCapacity;
  // A log name of 253 bytes just fits, as ".1" brings it to 255; one of 254 is refused.
  if (JoinedSize({s.logfile, ".1"}) > kCapacity) {
    const std::string whole = std::string(s.logfile) + ".1";
    // Cleared only once the message has its own copy of the name.
    s.logfile.Clear();
    Abort(console, PathTooLongMessage({whole}), ergexp_exit::kPathTooLong);
  }
  for (const ShortString& name : {longest, pending}) {
    if (JoinedSize({s.destdir, name}) > kCapacity) {
      Abort(console, PathTooLongMessage({s.destdir, name}), ergexp_exit::kPathTooLong);
    }
  }
}

void MakeOutFileName(const ErgexpSettings& settings, RunFiles& files, int number) {
  files.finaloutfilename = OutFileName(settings, number);
}

void RefuseFullSeries(Console& console, const ErgexpSettings& settings) {
  Banner(console);
  const ShortString refusal =
      "Fehler: F\xFCr den Basisnamen " + settings.outfilename + " ist keine Dateinummer mehr frei.";
  const ShortString reason = "Die Datei " + OutFileName(settings, kHighestOutputNumber) +
                             " ist schon vorhanden; es wurde nichts geschrieben.";
  console.WriteLine(refusal.view());
  console.WriteLine(reason.view());
  console.WriteLine("Programm abgebrochen.");
  EndProgram(ergexp_exit::kOutputNumbersUsedUp, false, {refusal.view(), reason.view()});
}
