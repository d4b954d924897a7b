#include "platform/internal/interrupt_cleanup.h"

#include <windows.h>

// The files are opened with FILE_SHARE_DELETE, so this works while the program still holds
// them open; the name goes when the process ends and its handles close.
void RemoveFileNow(const char* path) { DeleteFileA(path); }

void ParkUntilTheEnd() { Sleep(INFINITE); }
