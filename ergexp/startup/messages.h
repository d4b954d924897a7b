// The message catalogue of the questionnaire program's user interface and the locale's
// number separators. Both are loaded at every start and kept for the run.
#ifndef ERGEXP_STARTUP_MESSAGES_H_
#define ERGEXP_STARTUP_MESSAGES_H_

#include <array>
#include <string_view>

#include "base/short_string.h"
#include "platform/platform.h"

struct MessageCatalogue {
  static constexpr size_t kEntries = 184;
  std::array<ShortString, kEntries> texts;
  // The text of `key`; empty for a key that is not in the catalogue.
  ShortString Text(std::string_view key) const;
};

// Fills every entry from section "FrabwinMessages" of `msgfilename`, or with its built-in
// default. Never fails.
void LoadMessages(Environment& env, std::string_view msgfilename, MessageCatalogue* catalogue);

struct LocaleSeparators {
  char decimalseparator = ',';
  char thousandseparator = '.';
};

// Reads "sDecimal" and "sThousand" of the system profile section "Intl". Never fails.
void ReadLocaleSeparators(Environment& env, LocaleSeparators* separators);

#endif  // ERGEXP_STARTUP_MESSAGES_H_
