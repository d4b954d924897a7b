// A partial file (still being written when it was opened) cannot pass: its record length in
// 8100 counts bytes that were not there, or 8100 or 8000 itself is missing. Such a failure
// on a file that has not yet settled is read again before it stands.
#include "patimp/gdt_file_end.h"

#include <algorithm>

#include "common/program_end.h"
#include "patimp/exit_codes.h"
#include "patimp/gdt_record.h"
#include "patimp/gdt_wait.h"
#include "patimp/import_abort.h"
#include "patimp/refused_retry.h"
#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "patimp/window.h"

void CloseGdtFile(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                  Console& console) {
  if (int error = state.gdt_file.Close(); error != io::kOk) {
    FailImport(error,
               {"Fehler " + IntText(error) +
                " beim Schlie\xDF"
                "en der Datei " +
                state.gdt_file_name + "."},
               settings, console, platform.clock);
  }
}

int DeleteGdtFile(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                  Console& console) {
  const ShortString& name = state.gdt_file_name;
  if (settings.debug) {
    if (console.Column() != 1) console.WriteLine();  // after the key prompt, on a line of its own
    console.WriteLine("Die importierte GDT-Datei " + name +
                      (settings.deleteinfile ? " wird gel\xF6scht." : " wird NICHT gel\xF6scht."));
    console.WriteLine();
  }
  if (!settings.deleteinfile) return io::kOk;
  DeleteVerdict verdict = DeleteVerdict::kChanged;
  // A scanner or backup may hold the file for a moment.
  const int error = RetryWhileRefused(platform.clock, [&] {
    return platform.fs.DeleteIfUnchanged(name, state.gdt_identity, &verdict);
  });
  if (error != io::kOk) return error;
  if (verdict == DeleteVerdict::kChanged) {
    if (settings.debug) {
      console.WriteLine("Die GDT-Datei " + name +
                        " wurde nach dem Lesen ersetzt oder ge\xE4ndert;");
      console.WriteLine("sie bleibt als neue Anforderung liegen.");
    }
    state.log_note = ShortString(kKeptRequestNote);
  } else if (verdict == DeleteVerdict::kGone) {
    if (settings.debug) {
      console.WriteLine("Die GDT-Datei " + name +
                        " ist nicht mehr vorhanden; es gibt nichts zu l\xF6schen.");
    }
  } else {
    // Gone for good: after a power cut the file must not come back and give the next run
    // this patient again. The flush is the best that can be done once the file is deleted:
    // failing the import for it would withdraw a patient whose file no longer exists.
    platform.fs.SyncDirectoryOf(name);
  }
  return io::kOk;
}

void FailGdtDelete(int error, const PatimpSettings& settings, PatimpState& state,
                   Platform& platform, Console& console) {
  FailImport(
      error,
      {"Fehler " + IntText(error) + " beim L\xF6schen der Datei " + state.gdt_file_name + "."},
      settings, console, platform.clock);
}

namespace {

// A file found while its writer is still at it lacks its later fields: it fails a check of
// the record (91 to 97) as often as the length. Such a file is read again until it has
// settled, for this long at most after the first read.
constexpr uint32_t kRereadingMs = 3000;
constexpr int32_t kShortestSettlingMs = 500;

bool IsRecordCheck(int code) {
  return code >= patimp_exit::kFirstRecordCheckCode && code <= patimp_exit::kLastRecordCheckCode;
}

// How long the file must look the same to count as settled.
uint32_t SettlingMs(const PatimpSettings& settings) {
  return static_cast<uint32_t>(std::max(settings.foundwaitingtime, kShortestSettlingMs));
}

// A look at the GDT file through the open file and by its name. The file as it is now is the
// one its record was read from; a name that leads elsewhere (or nowhere) is no settled file.
void LookAtGdtFile(PatimpState& state, Platform& platform) {
  File* file = state.gdt_file.file();
  FileIdentity opened, named;
  if (file == nullptr || file->Identify(&opened) != io::kOk) {
    state.gdt_looks.Forget();
    return;
  }
  state.gdt_identity = opened;
  if (platform.fs.Identify(state.gdt_file_name, &named) != io::kOk || !(named == opened)) {
    state.gdt_looks.Forget();
    return;
  }
  state.gdt_looks.Look(opened, platform.clock.Milliseconds());
}

// `ms` whole: a key does not cut it short.
void WaitBeforeRereading(uint32_t ms, const PatimpSettings& settings, PatimpState& state,
                         Platform& platform, Console& console) {
  const uint32_t start = platform.clock.Milliseconds();
  for (uint32_t spent = 0; spent < ms; spent = platform.clock.Milliseconds() - start) {
    WaitOrKey(static_cast<int32_t>(ms - spent), settings, state, platform.clock, console);
  }
}

// One read of the open file and the checks, its console lines held in `held`; a failure of
// the reading itself ends the run (with the lines of this read shown first).
RecordFailure ReadAndCheck(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                           Console& console, std::vector<ShortString>& held) {
  held.clear();
  RecordFailure failure;
  try {
    failure = ReadGdtLines(settings, state, console, &held);
  } catch (const RunTimeFailure&) {
    for (const ShortString& line : held) console.WriteLine(line);
    throw;
  }
  if (failure) {
    for (const ShortString& line : held) console.WriteLine(line);
    FailRecord(failure, settings, console, platform.clock);
  }
  LookAtGdtFile(state, platform);
  return CheckGdtRecord(settings, state);
}

// tolerantgdt: a record whose lines were all right, but whose 8100 counts otherwise (line ends
// of one byte, a writer that counts differently) or that states no length at all, is taken
// when its patient's fields pass, and the console says so. A failure of those fields ends the
// run with their message.
bool ForgivenLength(const RecordFailure& failure, const PatimpSettings& settings,
                    const PatimpState& state, Console& console, Clock& clock) {
  if (!ToleratedLength(failure, settings, state)) return false;
  if (RecordFailure later = CheckGdtRecord(settings, state, kFirstPatientFieldCheck)) {
    FailRecord(later, settings, console, clock);
  }
  const RecordLengthField stated = StatedRecordLength(settings, state);
  if (!stated.present) {
    console.WriteLine("Hinweis: Der Satz nennt keine Satzl\xE4nge (8100 oder 8004).");
  } else {
    console.WriteLine("Hinweis: Die angegebene Satzl\xE4nge, " + stated.value +
                      ", entspricht nicht");
    console.WriteLine("der Menge verarbeiteter Bytes aus der Datei, " +
                      IntText(state.processed_bytes) + ".");
  }
  console.WriteLine("Der Satz wird dennoch angenommen (tolerantgdt=1).");
  return true;
}

}  // namespace

void ReadGdtRecord(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                   Console& console) {
  const ShortString& name = state.gdt_file_name;
  const uint32_t settling = SettlingMs(settings);
  const uint32_t start = platform.clock.Milliseconds();
  std::vector<ShortString> held;
  LookAtGdtFile(state, platform);  // as opened
  RecordFailure failure = ReadAndCheck(settings, state, platform, console, held);
  bool settled = state.gdt_looks.SettledFor(platform.clock.Milliseconds(), settling);
  // Only a failure on a settled file stands; only the last read speaks.
  while (failure && IsRecordCheck(failure.code) && !settled) {
    const uint32_t now = platform.clock.Milliseconds();
    const uint32_t spent = now - start;
    if (spent >= kRereadingMs) break;
    if (settings.debug) {
      console.WriteLine("Die GDT-Datei " + name +
                        " wird noch geschrieben; sie wird erneut gelesen.");
    }
    // Until it could have settled, as far as the time for rereading goes.
    uint32_t wait = settling;
    if (state.gdt_looks.seen) wait = settling - (now - state.gdt_looks.since_ms);
    WaitBeforeRereading(std::min(wait, kRereadingMs - spent), settings, state, platform, console);
    if (state.gdt_file.Open(name) != io::kOk) break;  // gone or locked: the last read stands
    LookAtGdtFile(state, platform);
    failure = ReadAndCheck(settings, state, platform, console, held);
    settled = state.gdt_looks.SettledFor(platform.clock.Milliseconds(), settling);
  }
  for (const ShortString& line : held) console.WriteLine(line);
  if (settings.debug) DebugStop("Datei vollst\xE4ndig eingelesen.", state, console);
  if (failure && !(settled && ForgivenLength(failure, settings, state, console, platform.clock))) {
    FailRecord(failure, settings, console, platform.clock);
  }
  CloseGdtFile(settings, state, platform, console);
}
