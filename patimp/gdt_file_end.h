// The GDT file's end after its reading: ReadGdtRecord reads and checks the record, reads a file
// still being written again until it has settled, and closes it; DeleteGdtFile deletes it once
// its outcome is durable.
#ifndef PATIMP_GDT_FILE_END_H_
#define PATIMP_GDT_FILE_END_H_

#include <string_view>

class Console;
struct PatimpSettings;
struct PatimpState;
struct Platform;

// Closes the GDT file; a failure ends the run through FailImport with its I/O error number.
void CloseGdtFile(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                  Console& console);

// What the run log's line says of a request that DeleteGdtFile left where it was.
inline constexpr std::string_view kKeptRequestNote =
    "Neue Anforderung behalten: GDT-Datei nach dem Lesen ersetzt oder ge\xE4ndert";

// With deleteinfile, deletes the closed GDT file and makes the deletion durable; in debug mode
// says first whether it is deleted. The file is the practice system's
// request: the driver calls this only once the .pid durably holds the outcome it asked for
// (the patient, or the abort content after a "no"), so that a run that fails or dies before
// leaves it for the next import. It is deleted only while its name still leads to the file
// that was read, unchanged (state.gdt_identity): a request written meanwhile under that name
// is a new one and stays (the debug trace and the run log say so), and one that is gone
// already is no failure (a debug line). Returns 0 or the error number of the delete.
int DeleteGdtFile(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                  Console& console);

// Ends the run through FailImport after DeleteGdtFile returned `error`, with its message.
[[noreturn]] void FailGdtDelete(int error, const PatimpSettings& settings, PatimpState& state,
                                Platform& platform, Console& console);

// The whole step: reads the record and checks it; a failing check of a file that is not yet
// settled (two looks at least foundwaitingtime apart, at least 500 ms, saw the same file, size
// and time) is read again, for up to about 3 s in all, and only the last read's messages are
// shown. Then it closes the file (DeleteGdtFile deletes it later).
// Returns when the record was accepted; every failure ends the run through FailImport, a read
// error after the first line as a run-time failure.
void ReadGdtRecord(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                   Console& console);

#endif  // PATIMP_GDT_FILE_END_H_
