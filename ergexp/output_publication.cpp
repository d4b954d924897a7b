#include "ergexp/output_publication.h"

#include "ergexp/abort.h"
#include "ergexp/output_naming.h"

NameClashRetry AfterNameClash(FileSystem& fs, int error, const ShortString& path, int* vanished) {
  // Many runs at once on one directory can take and free the same name several times while
  // one run looks; a refusal that is not a clash keeps coming back every time.
  constexpr int kMaxVanishedInARow = 8;
  if (error != io::kAccessDenied) return NameClashRetry::kGiveUp;
  DirEntry entry;
  if (fs.FindFirst(path.view(), &entry) == io::kOk) {
    *vanished = 0;
    return NameClashRetry::kNextName;
  }
  if (++*vanished > kMaxVanishedInARow) return NameClashRetry::kGiveUp;
  return NameClashRetry::kSameName;
}

void CreatePendingOutput(FileSystem& fs, Console& console, const ErgexpSettings& s,
                         RunFiles& files) {
  int vanished = 0;
  for (int attempt = 0;; ++attempt) {
    ShortString pending = s.destdir + PendingOutputName(files.pending_counter);
    int error = files.out.CreateNew(pending.view());
    if (error == io::kOk) {
      files.pending_path = pending;
      files.out.SyncWhileWriting();
      return;
    }
    NameClashRetry retry = attempt < kMaxCreateAttempts
                               ? AfterNameClash(fs, error, pending, &vanished)
                               : NameClashRetry::kGiveUp;
    // Any pending name serves: after a clash the next one is less contended than this one,
    // which other runs go through in the same order.
    if (retry == NameClashRetry::kSameName) retry = NameClashRetry::kNextName;
    if (retry == NameClashRetry::kNextName && !AdvanceNameCounter(&files.pending_counter)) {
      retry = NameClashRetry::kGiveUp;
    }
    if (retry == NameClashRetry::kGiveUp) AbortOpening(console, error, files.finaloutfilename);
  }
}

void OpenOutFile(FileSystem& fs, Console& console, const ErgexpSettings& s, RunFiles& files) {
  if (s.debug) {
    console.WriteLine(("Searching existing file with base name " + s.outfilename +
                       " and highest suffix down from 999...")
                          .view());
  }
  int found = HighestOutputNumber(fs, s, s.debug ? &console : nullptr);
  if (s.debug) {
    console.WriteLine(found >= 0 ? " found." : " no outfile with same base name found.");
  }
  if (found == kHighestOutputNumber) RefuseFullSeries(console, s);

  files.number = found + 1;
  MakeOutFileName(s, files, files.number);
  if (s.debug) {
    console.WriteLine("Opening final output file:");
    console.WriteLine((s.destdir + files.finaloutfilename).view());
  }

  CreatePendingOutput(fs, console, s, files);
}

void PublishOutFile(FileSystem& fs, Console& console, const ErgexpSettings& s, RunFiles& files) {
  int vanished = 0;
  for (;;) {
    ShortString target = s.destdir + files.finaloutfilename;
    int error = fs.RenameNoReplace(files.pending_path.view(), target.view());
    if (error == io::kOk) {
      files.pending_path.Clear();
      // The new name on the disk before the run reports success. Failing to write it is
      // reported as a failed close, as a failed last write of the file's data is.
      error = fs.SyncDirectoryOf(target.view());
      if (error != io::kOk) AbortClosing(console, error, files.finaloutfilename);
      return;
    }
    NameClashRetry retry = AfterNameClash(fs, error, target, &vanished);
    if (retry == NameClashRetry::kGiveUp) AbortOpening(console, error, files.finaloutfilename);
    if (retry == NameClashRetry::kSameName) continue;
    // Another run took this number since the search.
    if (files.number >= kHighestOutputNumber) RefuseFullSeries(console, s);
    ++files.number;
    MakeOutFileName(s, files, files.number);
    if (s.debug) {
      console.WriteLine(
          ("Name meanwhile taken, moving on to " + s.destdir + files.finaloutfilename).view());
    }
  }
}

void DiscardPendingOutput(FileSystem& fs, RunFiles& files) {
  if (files.out.is_open()) files.out.Close();  // its error no longer matters
  if (!files.pending_path.empty()) {
    fs.Delete(files.pending_path.view());
    files.pending_path.Clear();
  }
}
