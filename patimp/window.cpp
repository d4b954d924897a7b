// The console window of patimp: banner, help, confirmation and key stops.
#include "patimp/window.h"

#include <cstring>

void ShowHelp(const PatimpSettings& settings, Console& console) {
  // The configuration is not read yet: errorwaitingtime has its default, so the banner shows.
  ShowBanner(settings, console);
  static constexpr const char* kHelp[] = {
      "patimp ist ein Konvertierungsprogramm, welches Dateien, die von einem",
      "Praxis-Management-Program im GDT-Format bereitgestellt wurden, in ein f\xFCr",
      "Frabina for Windows lesbares Format umsetzt.",
      "",
      "Aufruf: patimp [konfigurationsdatei.ini] zieldatei.pid",
      "Pr\xFC"
      "fen: patimp /check gdt-datei [konfigurationsdatei.ini]",
      "        (pr\xFC"
      "ft nur diese Datei; l\xF6scht nichts, schreibt keine .pid-Datei)",
      "",
      "Das Programm wird in Frabina's Konfigurationsdatei eingetragen und",
      "durchsucht dann das angegebene Quelldirectory nach eingegangenen GDT-Dateien",
      "mit den ID-Daten des Patienten, f\xFCr den die n\xE4"
      "chste Untersuchung angefordert",
      "wurde. Frabina \xFC"
      "bergibt dabei den Namen der Zieldatei f\xFCr die Konvertierung.",
      "Weitere Informationen hierzu sind in der on-line-Hilfe von Frabina enthalten.",
      "",
      "Wenn keine Konfigurationsdatei angegeben wird, wird patimp.ini",
      "im aktuellen Verzeichnis gesucht und verwendet. Die Konfigurationsdatei",
      "kann mit einem Text-Editor gelesen und ver\xE4ndert werden.",
      "",
      "Weitere Informationen zu Frabina for Windows: https://frabina.example.org/",
  };
  for (const char* line : kHelp) console.WriteLine(line);
}

void ShowBanner(const PatimpSettings& settings, Console& console) {
  if (settings.errorwaitingtime == 0 && !settings.debug) return;
  console.WriteLine("patimp for Windows");
  console.WriteLine("Version 0.3");
  console.WriteLine();
  ShowConsoleWindow(console);
}

void ShowConsoleWindow(Console& console) { console.ShowCentred(); }

void PressKeyToContinue(PatimpState& state, Console& console) {
  console.WriteLine();
  console.WriteLine(
      "Bitte dr\xFC"
      "cken Sie eine Taste, um fortzufahren...");
  console.DiscardKeys();
  state.last_key = console.ReadKey();
}

// Unlike PressKeyToContinue this does not discard waiting keys first, so a key typed ahead can
// answer the stop.
void DebugStop(std::string_view line, PatimpState& state, Console& console) {
  console.WriteLine(line);
  console.Write(
      "Bitte dr\xFC"
      "cken Sie eine Taste...");
  state.last_key = console.ReadKey();
  console.WriteLine();
  console.WriteLine();
}

int AskForConfirmation(const CapturedFields& fields, Console& console) {
  // The reduced buffer of the waiting display holds a few lines only: the patient's number,
  // name and date of birth would scroll away before the question. The whole patient is shown.
  if (console.columns() < 80 || console.rows() < 25) console.SetBufferSize(80, 25);
  console.ClearScreen();
  ShowConsoleWindow(console);
  console.WriteLine("Anzeige der eingelesenen Daten:");
  console.WriteLine();
  // Whom the answer confirms: the patient's number, name and date of birth stay in view with
  // the question in a terminal of any size.
  // Marked as they are written, so that a long value that scrolls the buffer moves them too.
  for (int i = 0; i < CapturedFields::kCount; ++i) {
    const std::string_view identifier = CapturedFields::kIdentifiers[i];
    if (identifier == "3000") console.KeepRowsInView(console.Row(), console.Row());
    console.WriteLine(ShortString(identifier) + ": " + fields.values[i] +
                      (fields.replaced[i] ? kReplacedMarker : ""));
    if (identifier == "3103") console.KeepRowsInView(console.kept_first_row(), console.Row() - 1);
  }
  console.WriteLine();
  console.Write("Soll die Befragung f\xFCr diesen Patienten durchgef\xFChrt werden? (J/N) ");
  static constexpr const char* kAnswers = "yYjJnNtTfF";
  int key;
  do {
    key = console.ReadKey();
  } while (key <= 0 || key > 255 || std::strchr(kAnswers, key) == nullptr);
  console.KeepRowsInView(0, 0);
  console.WriteLine(ShortString(1, static_cast<char>(key)));
  return key;
}
