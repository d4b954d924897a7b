/*
 * Splits configuration lines at their first "=", and for path settings too long for a ShortString
 * recovers the uncut text: the cut line is split first to learn the key, then the whole line is
 * trimmed and split the same way.
 */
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

bool CutPathSetting(std::string_view line, std::initializer_list<std::string_view> path_keys,
                    std::string* key, std::string* value) {
  if (line.size() <= ShortString::kCapacity) return false;
  ShortString cut_key, cut_value;
  if (!SplitConfigurationLine(ShortString(line), &cut_key, &cut_value)) return false;
  bool path = false;
  for (std::string_view name : path_keys) path = path || cut_key.view() == name;
  if (!path) return false;
  size_t begin = 0;
  size_t end = line.size();
  while (begin < end && static_cast<unsigned char>(line[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(line[end - 1]) <= 32) --end;
  const std::string_view trimmed = line.substr(begin, end - begin);
  // Needs no check for npos: the split of the cut line succeeded, so an "=" stands within its
  // first 255 bytes, and both trims begin at the same byte.
  const size_t equals = trimmed.find('=');
  *key = std::string(trimmed.substr(0, equals));
  *value = std::string(trimmed.substr(equals + 1));
  return true;
}
