// Patient identification mapping (not yet built).
#include "ergexp/conversion.h"

void MapPatientIdentification(Conversion&, const LineParts&, const ShortString&) {}
