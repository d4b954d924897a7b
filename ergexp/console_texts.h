// The console texts of ergexp that several steps write: the banner, the help, the pauses.
#ifndef ERGEXP_CONSOLE_TEXTS_H_
#define ERGEXP_CONSOLE_TEXTS_H_

#include "console/console.h"
#include "ergexp/settings.h"

// The program's two banner lines and an empty line.
void Banner(Console& console);
// The banner and the help text (a wrong number of arguments).
void Help(Console& console);
// An empty line, the request for a key, the key, an empty line.
void AskForAnyKey(Console& console);
// AskForAnyKey() when debug_pause is on.
void DebugPause(Console& console, const ErgexpSettings& settings);

#endif  // ERGEXP_CONSOLE_TEXTS_H_
