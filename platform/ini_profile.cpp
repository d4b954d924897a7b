/*
 * Reads an INI file into trimmed lines once and answers lookups by scanning those lines from the
 * top. Read must come before Lookup, which sees only the lines kept then and not later changes to
 * the file. Both the value found and the fallback pass through CutToBuffer, so the size limit
 * holds for either.
 */
#include "platform/ini_profile.h"

#include <string>

#include "platform/text_file.h"

namespace {

std::string_view TrimBlanks(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

ShortString CutToBuffer(std::string_view text, size_t buffer_size) {
  // Without this, 0 - 1 would wrap to the largest size_t and the text would not be cut at all.
  if (buffer_size == 0) return ShortString();
  return ShortString(text.substr(0, buffer_size - 1));
}

void ProfileFile::Read(FileSystem& fs, std::string_view file) {
  lines_.clear();
  TextReader reader(fs, TextKind::kLocal);
  // The old lines are already gone here, so after a failed open every lookup gives its fallback.
  if (reader.Open(file) != io::kOk) return;
  // Lines are read whole: a value may be as long as the buffer however long its key is.
  std::string line;
  while (!reader.Eof()) {
    reader.ReadLine(&line);
    std::string_view text = TrimBlanks(line);
    // Lookup reads text[0] of each line unchecked and relies on empty lines being dropped here.
    if (text.empty() || text[0] == ';') continue;
    lines_.emplace_back(text);
  }
}

ShortString ProfileFile::Lookup(std::string_view section, std::string_view key,
                                std::string_view fallback, size_t buffer_size) const {
  std::string_view wanted_section = TrimBlanks(section);
  std::string_view wanted_key = TrimBlanks(key);
  bool in_section = false;
  for (std::string_view text : lines_) {
    if (text[0] == '[') {
      size_t close = text.find(']');
      // A "[" line without "]" is skipped and leaves the current section open.
      if (close == std::string_view::npos) continue;
      // Only the first section of that name is searched.
      if (in_section) break;
      in_section = SameIgnoringCase(TrimBlanks(text.substr(1, close - 1)), wanted_section);
      continue;
    }
    if (!in_section) continue;
    // The first "=" splits the line: "a=b=c" has the key "a" and the value "b=c".
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (SameIgnoringCase(TrimBlanks(text.substr(0, equals)), wanted_key)) {
      return CutToBuffer(TrimBlanks(text.substr(equals + 1)), buffer_size);
    }
  }
  return CutToBuffer(fallback, buffer_size);
}

ShortString LookupProfileString(FileSystem& fs, std::string_view file, std::string_view section,
                                std::string_view key, std::string_view fallback,
                                size_t buffer_size) {
  ProfileFile profile;
  profile.Read(fs, file);
  return profile.Lookup(section, key, fallback, buffer_size);
}
