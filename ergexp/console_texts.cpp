/*
 * Writes the fixed German and English texts of the program and holds it until a key is pressed.
 * The functions build on each other: the help opens with the banner, and the debug pause is the
 * general key request behind a setting. Nothing is stored here, so they can be called in any order
 * and as often as needed.
 */
#include "ergexp/console_texts.h"

void Banner(Console& console) {
  console.WriteLine("ergexp for Windows");
  console.WriteLine("Version 1.8 (GDT/LDT-Export)");
  console.WriteLine();
}

void Help(Console& console) {
  Banner(console);
  // The umlauts are single bytes given as escapes. A hex escape takes in every hex digit that
  // follows, so a literal is split where the next letter is one, as before the "f" of "fen".
  static constexpr const char* kLines[] = {
      "ergexp ist ein Konvertierungsprogramm, welches Dateien, die von",
      "Frabina for Windows erzeugt wurden, ins GDT-Format umsetzt. Dieses",
      "Format kann von Praxis-Management-Programmen gelesen werden.",
      "",
      "Aufruf: ergexp [konfigurationsdatei.ini] quelldatei.frb [/debug]",
      "Pr\xFC"
      "fen: ergexp /check quelldatei.frb [konfigurationsdatei.ini]",
      "        (zeigt nur, was geschrieben w\xFC"
      "rde; schreibt, benennt und l\xF6scht nichts)",
      "",
      "Die umzusetzende Quelldatei mu\xDF beim Aufruf angegeben werden.",
      "",
      "Wenn keine Konfigurationsdatei angegeben wird, wird ergexp.ini",
      "im aktuellen Verzeichnis gesucht und verwendet. Die Konfigurationsdatei",
      "kann mit einem Text-Editor gelesen und ver\xE4ndert werden.",
      "",
      // Octal for the u-umlaut: a hex escape would swallow the "be" that follows.
      "Eine tempor\xE4re Datei wird im aktuellen Verzeichnis vor\374bergehend erstellt.",
      "Die Ergebnisdatei im GDT-Format wird ins aktuelle Verzeichnis geschrieben,",
      "oder alternativ in ein in der Konfigurationsdatei angegebenes Verzeichnis.",
      "",
      "ergexp kann von Frabina for Windows aus auch automatisch nach jeder",
      "Patientenbefragung aufgerufen werden. Weitere Informationen hierzu sind",
      "in der on-line-Hilfe von Frabina for Windows enthalten.",
      "",
      "Weitere Informationen zu Frabina for Windows: https://www.velmar.example",
  };
  for (const char* line : kLines) console.WriteLine(line);
}

void AskForAnyKey(Console& console) {
  console.WriteLine();
  console.WriteLine("Press any key to continue...");
  console.ReadKey();
  console.WriteLine();
}

// The setting is tested here, so the driver can call this between all its steps; with debug_pause
// off it returns at once and writes nothing.
void DebugPause(Console& console, const ErgexpSettings& settings) {
  if (settings.debug_pause) AskForAnyKey(console);
}
