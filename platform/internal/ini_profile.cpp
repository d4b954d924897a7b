#include "platform/internal/ini_profile.h"

#include <string>

#include "base/letter_case.h"
#include "text/text_file.h"

namespace {

std::string_view TrimBlanks(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

}  // namespace

ShortString CutToBuffer(std::string_view text, size_t buffer_size) {
  if (buffer_size == 0) return ShortString();
  return ShortString(text.substr(0, buffer_size - 1));
}

void ProfileFile::Read(FileSystem& fs, std::string_view file) {
  sections_.clear();
  TextReader reader(fs, TextKind::kLocal);
  if (reader.Open(file) != io::kOk) return;
  // The section being read when it is the first of its name; the keys of a later section of
  // that name, and those before any section, are never looked at.
  Keys* keys = nullptr;
  // Lines are read whole: a value may be as long as the buffer however long its key is.
  std::string line;
  while (!reader.Eof()) {
    reader.ReadLine(&line);
    std::string_view text = TrimBlanks(line);
    if (text.empty() || text[0] == ';') continue;
    if (text[0] == '[') {
      size_t close = text.find(']');
      if (close == std::string_view::npos) continue;  // neither a section nor a key
      auto [section, first] =
          sections_.try_emplace(LowerAscii(TrimBlanks(text.substr(1, close - 1))));
      keys = first ? &section->second : nullptr;
      continue;
    }
    if (keys == nullptr) continue;
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    keys->try_emplace(LowerAscii(TrimBlanks(text.substr(0, equals))),
                      TrimBlanks(text.substr(equals + 1)));
  }
}

ShortString ProfileFile::Lookup(std::string_view section, std::string_view key,
                                std::string_view fallback, size_t buffer_size) const {
  auto found_section = sections_.find(LowerAscii(TrimBlanks(section)));
  if (found_section == sections_.end()) return CutToBuffer(fallback, buffer_size);
  auto found_key = found_section->second.find(LowerAscii(TrimBlanks(key)));
  if (found_key == found_section->second.end()) return CutToBuffer(fallback, buffer_size);
  return CutToBuffer(found_key->second, buffer_size);
}

ShortString LookupProfileString(FileSystem& fs, std::string_view file, std::string_view section,
                                std::string_view key, std::string_view fallback,
                                size_t buffer_size) {
  ProfileFile profile;
  profile.Read(fs, file);
  return profile.Lookup(section, key, fallback, buffer_size);
}
