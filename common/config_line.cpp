#include "common/config_line.h"

bool SplitConfigurationLine(const ShortString& line, ShortString* key, ShortString* value) {
  size_t begin = 0;
  size_t end = line.size();
  while (begin < end && line.byte(begin) <= 32) ++begin;
  while (end > begin && line.byte(end - 1) <= 32) --end;
  const ShortString trimmed = line.Substr(begin, end - begin);
  if (trimmed.empty() || trimmed[0] == ';') return false;
  size_t equals = trimmed.Find('=');
  if (equals == ShortString::npos) return false;
  *key = trimmed.Substr(0, equals);
  *value = trimmed.Substr(equals + 1);
  return true;
}
