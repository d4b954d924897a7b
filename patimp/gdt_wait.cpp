#include "patimp/gdt_wait.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/path_text.h"
#include "patimp/exit_codes.h"
#include "patimp/import_abort.h"
#include "patimp/refused_retry.h"
#include "patimp/window.h"

namespace {

// The time a debug spinner shows one character: a debug pause wakes this often to turn it.
constexpr uint32_t kSpinnerStepMs = 20;
// The shortest pause between two passes, also when waitingtime asks for none: about a hundred
// searches a second instead of a busy loop.
constexpr int32_t kShortestPassMs = 10;

// The notice as it fits one row of `columns`, short of the last column so that it never
// wraps: `tail` (a directory) is cut in the middle where it does not fit, its start and its
// end kept (MiddleCut).
ShortString FittedNotice(const ShortString& head, const ShortString& tail, int columns) {
  const size_t room = columns > 1 ? static_cast<size_t>(columns - 1) : 0;
  if (head.size() + tail.size() <= room) return head + tail;
  if (head.size() + 3 >= room) return ShortString(head.view().substr(0, room));
  return head + MiddleCut(tail, room - head.size());
}

// Sets the notice of this pass (the first one wins) and traces it.
void SetNotice(const ShortString& head, const ShortString& tail, const PatimpSettings& settings,
               PatimpState& state, Console& console) {
  if (settings.debug) {
    if (console.Column() != 1) console.WriteLine();
    console.WriteLine(head + tail);
  }
  if (!state.wait_notice.empty() || !state.wait_notice_tail.empty()) return;
  state.wait_notice = head;
  state.wait_notice_tail = tail;
}

const char* DosErrorText(int error) {
  switch (error) {
    case 2:
      return "File not found";
    case 3:
      return "Path not found";
    case 5:
      return "Access denied";
    case 6:
      return "Invalid handle";
    case 8:
      return "Not enough memory";
    case 10:
      return "Invalid environment";
    case 11:
      return "Invalid format";
    case 18:
      return "No more files";
    default:
      return nullptr;
  }
}

}  // namespace

ShortString OtherRequestsNote(const ShortString& others) {
  return (others.Contains(",") ? "Weitere Anforderungen warten: "
                               : "Weitere Anforderung wartet: ") +
         others;
}

void WaitOrKey(int32_t ms, const PatimpSettings& settings, PatimpState& state, Clock& clock,
               Console& console) {
  const uint32_t duration = ms > 0 ? static_cast<uint32_t>(ms) : 0;
  const uint32_t start = clock.Milliseconds();
  unsigned spinner = 0;
  for (;;) {
    uint32_t elapsed = clock.Milliseconds() - start;
    if (elapsed >= duration) break;
    uint32_t left = duration - elapsed;
    if (settings.debug) {
      console.CarriageReturn();
      console.Write(std::string_view(&"\\|/-"[spinner % 4], 1));
      ++spinner;
      if (left > kSpinnerStepMs) left = kSpinnerStepMs;
    }
    // Blocks until a key is waiting or the time is up; never spins.
    if (console.WaitForKeyPressed(static_cast<int>(left))) break;
  }
  if (settings.debug) {
    console.CarriageReturn();
    console.ClearToEndOfLine();
  }
  if (console.KeyPressed()) state.last_key = console.ReadKey();
}

void DrawWaitingDisplay(const PatimpSettings& settings, PatimpState& state, Console& console) {
  if (!settings.debug && !state.display_prepared) {
    console.SetTitle("PATIMP - Import von Patientendaten aus GDT-Datei");
    if (settings.reducescreensize) {
      if (settings.errorwaitingtime == 0) {
        console.SetBufferSize(49, 4);
      } else {
        // Room below the display for the failure messages and the abort text.
        console.SetBufferSize(70, 9);
        console.WriteLine();
        console.WriteLine();
      }
    }
    console.WriteLine();
    ShowConsoleWindow(console);
    state.display_prepared = true;
  }

  // The display draws itself anew over the rows it drew before.
  console.ForgetTransientRows();
  int saved_column = 0, saved_row = 0;
  if (settings.debug) {
    saved_column = console.Column();
    saved_row = console.Row();
    console.GotoXY(1, 1);
  }
  auto draw = [&console](PatimpState::BouncingText& bounce, std::string_view text) {
    console.Write(ShortString(static_cast<size_t>(bounce.indent), ' '));
    console.Write(text);
    // At the right edge the console has wrapped to the next line by itself.
    if (console.Column() == 1 || bounce.indent >= 120) {
      bounce.step = -1;
    } else {
      console.WriteLine();
    }
    bounce.indent += bounce.step;
    if (bounce.indent <= 0) bounce.step = 1;
  };
  draw(state.waiting_text, " Warte auf GDT-Datei. ");
  draw(state.escape_hint, " Programm kann mit ESC abgebrochen werden... ");
  // The notice stands on the row below the two texts; the debug trace has it as a line.
  const bool notice =
      !settings.debug && (!state.wait_notice.empty() || !state.wait_notice_tail.empty());
  if (notice || (!settings.debug && state.wait_notice_shown)) {
    console.ClearToEndOfLine();
    if (notice) {
      console.Write(FittedNotice(state.wait_notice, state.wait_notice_tail, console.columns()));
      console.CarriageReturn();
    }
    state.wait_notice_shown = notice;
  }
  if (settings.debug) {
    console.GotoXY(saved_column, saved_row);
  } else {
    console.GotoXY(1, console.Row() - 2);
    // Whatever comes next (the abort text, a message about the record) starts on these rows
    // and must not be read together with the display's remains.
    console.MarkTransientRows(console.Row(), notice ? 3 : 2);
  }
}

bool GdtFileAgeSeconds(FileSystem& fs, std::string_view name, int64_t* seconds) {
  if (fs.ModifiedSecondsAgo(name, seconds) != io::kOk) return false;
  if (*seconds < 0) *seconds = 0;
  return true;
}

ShortString MinutesOld(int64_t seconds) {
  const int64_t minutes = seconds / 60;
  return IntText(minutes) + (minutes == 1 ? " Minute alt" : " Minuten alt");
}

bool TooOldForImport(const PatimpSettings& settings, int64_t seconds) {
  return settings.maxgdtfileage > 0 && seconds > static_cast<int64_t>(settings.maxgdtfileage) * 60;
}

namespace {

// Whether maxgdtfileage passes over the candidate, found as `entry`; it is then named in the
// notice and left where it is.
bool IsTooOld(const ShortString& candidate, const DirEntry& entry, const PatimpSettings& settings,
              PatimpState& state, Platform& platform, Console& console) {
  if (settings.maxgdtfileage <= 0) return false;
  int64_t seconds = 0;
  // An age that cannot be had (no regular file) leaves the candidate to the open, as before.
  if (!GdtFileAgeSeconds(platform.fs, candidate, &seconds)) return false;
  if (!TooOldForImport(settings, seconds)) return false;
  SetNotice(entry.name +
                " \xFC"
                "bergangen, " +
                MinutesOld(seconds),
            "", settings, state, console);
  return true;
}

// The candidates other than number `taken` that the search finds now, in the order of their
// numbers ("VIREDUZE.001, VIREDUZE.002"); empty when there are none.
ShortString OtherCandidates(int taken, const PatimpState& state, Platform& platform) {
  const std::string_view base = state.gdt_base_name.view();
  const std::string_view stem = base.substr(platform.fs.path_rules().NameStart(base));
  std::vector<std::string> names;
  if (platform.fs.FindNames(state.gdt_base_name + ".*", &names) != io::kOk) return {};
  std::vector<std::pair<int, std::string>> others;
  for (const std::string& name : names) {
    if (name.size() != stem.size() + 4 || name[stem.size()] != '.') continue;
    int number = 0;
    bool digits = true;
    for (size_t i = stem.size() + 1; i < name.size(); ++i) {
      digits = digits && name[i] >= '0' && name[i] <= '9';
      number = number * 10 + (name[i] - '0');
    }
    if (digits && number != taken) others.emplace_back(number, name);
  }
  std::sort(others.begin(), others.end());
  others.erase(std::unique(others.begin(), others.end()), others.end());
  ShortString list;
  for (const auto& [number, name] : others) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

// Names the other requests that wait beside the one about to be taken: on the waiting
// display's notice row (drawn once more for it), in the debug trace and, later, in the log.
void NameOtherRequests(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                       Console& console) {
  state.other_requests = OtherCandidates(state.candidate_number, state, platform);
  if (state.other_requests.empty()) return;
  SetNotice(OtherRequestsNote(state.other_requests), "", settings, state, console);
  if (!settings.debug && settings.displaywaitingmessage) {
    DrawWaitingDisplay(settings, state, console);
  }
}

}  // namespace

bool OpenFirstCandidate(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                        Console& console) {
  for (; state.candidate_number <= 999; ++state.candidate_number) {
    ShortString candidate = state.gdt_base_name + "." + PaddedNumber(state.candidate_number, 3);
    if (settings.debug) console.WriteLine("Suche " + candidate + "...");
    // A lookup of exactly this name; no directory listing per candidate.
    DirEntry entry;
    if (platform.fs.FindFirst(candidate, &entry) != io::kOk) continue;
    if (IsTooOld(candidate, entry, settings, state, platform, console)) continue;
    if (settings.debug) {
      console.WriteLine("Datei " + entry.name + " gefunden. Ich warte kurz, um");
      console.WriteLine("sicherzustellen, da\xDF diese nicht mehr beschrieben wird.");
    }
    NameOtherRequests(settings, state, platform, console);
    // The first look of those that tell whether its writer is done with it.
    FileIdentity found;
    state.gdt_looks.Forget();
    if (platform.fs.Identify(candidate, &found) == io::kOk) {
      state.gdt_looks.Look(found, platform.clock.Milliseconds());
    }
    // The writer may still be busy with the file: this pause, and the reading again of a
    // record that fails before the file has settled (ReadGdtRecord).
    WaitOrKey(settings.foundwaitingtime, settings, state, platform.clock, console);
    if (settings.debug) {
      console.WriteLine("Versuche, die Datei " + candidate +
                        " zu \xF6"
                        "ffnen...");
    }
    // The writer, or a scanner, may still hold the file for a moment.
    if (RetryWhileRefused(platform.clock, [&] { return state.gdt_file.Open(candidate); }) ==
        io::kOk) {
      state.gdt_file_name = candidate;
      return true;
    }
  }
  state.candidate_number = 0;
  return false;
}

void WaitForGdtFile(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                    Console& console) {
  state.gdt_base_name = settings.sourcedir + settings.infilename;
  const ShortString pattern = state.gdt_base_name + ".*";
  // A candidate's name is the base name and four more characters.
  const bool cut =
      settings.sourcedir.size() + settings.infilename.size() + 4 > ShortString::kCapacity;
  const std::string_view base = state.gdt_base_name.view();
  ShortString directory(base.substr(0, platform.fs.path_rules().NameStart(base)));
  if (directory.empty()) directory = platform.fs.CurrentDirectory();
  bool open = false;

  while (!open && state.last_key != PatimpState::kEscape) {
    if (settings.debug) {
      console.WriteLine("Suche nach GDT-Quelldatei...");
      console.WriteLine("<" + pattern + ">");
      console.WriteLine(IntText(state.last_entry.attributes));
      console.WriteLine(IntText(state.last_entry.packed_time));
      console.WriteLine(IntText(state.last_entry.size));
      console.WriteLine(state.last_entry.name);
    }

    state.wait_notice.Clear();
    state.wait_notice_tail.Clear();
    // One search for the whole pattern first: in the usual pass nothing has arrived yet. A
    // name cut at 255 would name another file: never searched, never opened.
    int error = cut ? io::kPathNotFound : platform.fs.FindFirst(pattern, &state.last_entry);
    if (error != io::kOk) {
      if (settings.debug) {
        console.Write("DOS error " + IntText(error) + ": ");
        if (const char* text = DosErrorText(error)) console.WriteLine(text);
      }
      // Nothing there yet (2) is the usual wait; anything else means that the directory
      // cannot be searched, which the share coming back may mend.
      if (cut) {
        SetNotice(
            "Fehler 3, Name \xFC"
            "ber 255 Zeichen: ",
            directory, settings, state, console);
      } else if (error != io::kFileNotFound) {
        SetNotice("Fehler " + IntText(error) + " beim Suchen in ", directory, settings, state,
                  console);
      }
    } else {
      if (settings.debug) {
        console.WriteLine("Mindestens eine Datei " + state.gdt_base_name + ".* ist vorhanden.");
      }
      open = OpenFirstCandidate(settings, state, platform, console);
    }

    if (!open) {
      // The drawing counts into the pause: it is measured from before the drawing.
      const uint32_t start = platform.clock.Milliseconds();
      if (settings.debug || settings.displaywaitingmessage) {
        DrawWaitingDisplay(settings, state, console);
      }
      uint32_t spent = platform.clock.Milliseconds() - start;
      const int32_t pass = std::max(settings.waitingtime, kShortestPassMs);
      WaitOrKey(spent >= static_cast<uint32_t>(pass) ? 0 : pass - static_cast<int32_t>(spent),
                settings, state, platform.clock, console);
    }
  }

  if (state.last_key == PatimpState::kEscape) {
    AbortImport(patimp_exit::kEscapePressed, settings, console, platform.clock);
  }

  if (settings.debug) DebugStop("Datei kann gelesen werden.", state, console);
}
