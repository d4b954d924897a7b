// The end of a failed import: the abort text and its wait, then the window is closed and the
// run ends with its code (through EndProgram, common/program_end.h, which only RunPatimp
// catches).
#ifndef PATIMP_IMPORT_ABORT_H_
#define PATIMP_IMPORT_ABORT_H_

#include <initializer_list>
#include <span>
#include <string_view>

#include "base/short_string.h"
#include "base/text_lines.h"
#include "console/console.h"
#include "patimp/settings.h"
#include "platform/platform.h"

// The common end of every failed import: the abort text and its wait as errorwaitingtime says,
// then the window is closed and the run ends with `code`. `failure`: the failure's text, for
// the run log; without one (ESC) the abort text stands in.
[[noreturn]] void AbortImport(int code, const PatimpSettings& settings, Console& console,
                              Clock& clock, const TextLines& failure = {});

// A failed import: the banner, `message` when failures are shown (errorwaitingtime not 0),
// then AbortImport(code).
[[noreturn]] void FailImport(int code, std::initializer_list<std::string_view> message,
                             const PatimpSettings& settings, Console& console, Clock& clock);
[[noreturn]] void FailImport(int code, std::span<const ShortString> message,
                             const PatimpSettings& settings, Console& console, Clock& clock);

#endif  // PATIMP_IMPORT_ABORT_H_
