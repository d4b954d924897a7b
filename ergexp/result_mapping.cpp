// Examination and test-result mapping (not yet built).
#include "ergexp/conversion.h"

void MapTimeStamp(Conversion&, const LineParts&, const ShortString&) {}
void MapMetaInformation(Conversion&, const LineParts&, const ShortString&) {}
void MapAdditionalText(Conversion&, const LineParts&, const ShortString&) {}
void MapTestResult(Conversion&, const LineParts&, const ShortString&) {}
void MapStringResult(Conversion&, const LineParts&, const ShortString&) {}
void FlushLanguageVersion(Conversion&) {}
