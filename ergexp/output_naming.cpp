#include "ergexp/output_naming.h"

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
  // One search for any name of the series first: in a directory without one (the common case
  // of a PMS that takes its files away) no number can be in use, and the thousand attempts to
  // open would only cost time. Any other outcome of the search, an unreadable directory
  // included, leaves the attempts to decide.
  DirEntry entry;
  int series = platform_.fs.FindFirst((s.destdir + OutFileNamePattern(s)).view(), &entry);
  bool may_be_in_use = series != io::kFileNotFound && series != io::kPathNotFound;
  int found = -1;
  for (int number = kHighestOutputNumber; number >= 0; --number) {
    MakeOutFileName(number);
    if (s.debug) {
      console_.CarriageReturn();
      console_.Write((s.destdir + output_.finaloutfilename).view());
    }
    if (!may_be_in_use) continue;
    std::unique_ptr<File> probe;
    if (platform_.fs.OpenForReading((s.destdir + output_.finaloutfilename).view(), &probe) ==
        io::kOk) {
      probe->Close();  // a failure to close a file only looked at does not matter
      found = number;
      break;
    }
  }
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
