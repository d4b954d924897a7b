// What of the console buffer a person must see when a key is asked for, for a device that
// shows the prompt somewhere other than the window (the window's output redirected to a file
// while the keys come from a terminal).
#ifndef PLATFORM_INTERNAL_PROMPT_ROWS_H_
#define PLATFORM_INTERNAL_PROMPT_ROWS_H_

#include <string>
#include <vector>

#include "platform/internal/screen_buffer.h"

// The rows `keep_first` to `keep_last` (those kept in view, when they lie above the cursor's
// row; 0 for none), then the prompt: the rows from the last empty row above the cursor's up to
// it (at most kPromptRows), the cursor's row up to the cursor and left out when nothing stands
// there (a prompt written as a whole line). Windows-1252, rows without their trailing blanks.
std::vector<std::string> PromptRows(const ScreenBuffer& buffer, int keep_first, int keep_last);
constexpr int kPromptRows = 4;

#endif  // PLATFORM_INTERNAL_PROMPT_ROWS_H_
