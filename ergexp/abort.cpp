/*
 * Ends a failed run: the two file helpers word the message and hand it to the common exit, which
 * shows it and then leaves through EndProgram, so no caller gets control back.
 */
#include "ergexp/abort.h"

#include "common/program_end.h"
#include "ergexp/console_texts.h"

void Abort(Console& console, const ShortString& message, int code) {
  Banner(console);
  console.WriteMessageLine(message.view());
  console.WriteLine("Programm abgebrochen.");
  EndProgram(code, false, message.view());
}

namespace {

// "Fehler N beim <doing> der Datei NAME."
[[noreturn]] void AbortOnFile(Console& console, int error, const char* doing,
                              const ShortString& name) {
  // The error number serves twice: error 5 gives "Fehler 5 beim ..." and exit code 5.
  Abort(console, "Fehler " + IntText(error) + " beim " + doing + " der Datei " + name + ".", error);
}

}  // namespace

void AbortOpening(Console& console, int error, const ShortString& name) {
  AbortOnFile(console, error,
              "\xD6"
              "ffnen",
              name);
}

void AbortClosing(Console& console, int error, const ShortString& name) {
  AbortOnFile(console, error,
              "Schlie\xDF"
              "en",
              name);
}
