// Message catalogue and locale separators (not yet built).
#include "ergexp/environment/messages.h"

ShortString MessageCatalogue::Text(std::string_view) const { return ShortString(); }

void LoadMessages(Environment&, std::string_view, MessageCatalogue*) {}

void ReadLocaleSeparators(Environment&, LocaleSeparators*) {}
