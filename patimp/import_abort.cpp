/*
 * Both forms of FailImport show the banner, print their lines unless errorwaitingtime is 0, and
 * hand the same lines on to AbortImport, so the run log gets the text even when the screen shows
 * none of it. AbortImport then prints its own text, waits and leaves through EndProgram.
 */
#include "patimp/import_abort.h"

#include "common/program_end.h"
#include "patimp/window.h"

void FailImport(int code, std::initializer_list<std::string_view> message,
                const PatimpSettings& settings, Console& console, Clock& clock) {
  ShowBanner(settings, console);
  if (settings.errorwaitingtime != 0) {
    for (std::string_view line : message) console.WriteMessageLine(line);
  }
  AbortImport(code, settings, console, clock, TextLines(message));
}

void FailImport(int code, std::span<const ShortString> message, const PatimpSettings& settings,
                Console& console, Clock& clock) {
  ShowBanner(settings, console);
  if (settings.errorwaitingtime != 0) {
    for (const ShortString& line : message) console.WriteMessageLine(line);
  }
  AbortImport(code, settings, console, clock, TextLines(message));
}

void AbortImport(int code, const PatimpSettings& settings, Console& console, Clock& clock,
                 const TextLines& failure) {
  static constexpr std::string_view kAbortText =
      "GDT-Import abgebrochen. Frabina for Windows wird dar\xFC"
      "ber";
  static constexpr std::string_view kAbortTextEnd =
      "informiert, da\xDF keine g\xFCltige Patienten-ID vorliegt.";
  // Zero skips text and wait, a positive value is a limit in milliseconds, a negative one waits
  // for a key without limit.
  const int32_t wait = settings.errorwaitingtime;
  if (wait != 0) {
    ShowConsoleWindow(console);
    console.WriteLine();
    console.WriteLine(kAbortText);
    console.WriteLine(kAbortTextEnd);
    console.WriteLine();
    // A key typed before the text appeared would otherwise end the wait at once.
    console.DiscardKeys();
    if (wait > 0) {
      // Whole seconds, rounded down: 1500 shows "1 Sekunde", yet the loop still waits 1500 ms.
      const int32_t seconds = wait / 1000;
      console.Write("Dieses Fenster schlie\xDFt sich nach " + IntText(seconds) +
                    (seconds == 1 ? " Sekunde" : " Sekunden") + " oder auf Tastendruck.");
      const uint32_t start = clock.Milliseconds();
      for (;;) {
        // Unsigned subtraction stays right when the counter wraps: from 4294967290 to 10 gives 16.
        uint32_t elapsed = clock.Milliseconds() - start;
        if (elapsed >= static_cast<uint32_t>(wait)) break;
        if (console.WaitForKeyPressed(static_cast<int>(static_cast<uint32_t>(wait) - elapsed))) {
          console.ReadKey();
          break;
        }
      }
    } else {
      console.Write(
          "Bitte dr\xFC"
          "cken Sie eine Taste...");
      console.ReadKey();
    }
  }
  EndProgram(code, true, failure.empty() ? TextLines{kAbortText, kAbortTextEnd} : failure);
}
