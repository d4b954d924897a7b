/*
 * Answers a program's questions about its surroundings from values a test sets. Profile lookups go
 * through the file system given at construction, while the system-wide profile and the variables
 * come from maps. Section and key names of the system-wide profile match without regard to ASCII
 * case, variable names exactly.
 */
#include "platform/fake/fake_environment.h"

#include "base/letter_case.h"
#include "platform/internal/ini_profile.h"

ShortString FakeEnvironment::ProgramPath(std::string_view /*argv0*/) {
  return ShortString(program_path);
}

ShortString FakeEnvironment::ProfileString(std::string_view file, std::string_view section,
                                           std::string_view key, std::string_view fallback,
                                           size_t buffer_size) {
  return LookupProfileString(fs_, file, section, key, fallback, buffer_size);
}

ShortString FakeEnvironment::SystemProfileString(std::string_view section, std::string_view key,
                                                 std::string_view fallback, size_t buffer_size) {
  for (const auto& [section_name, keys] : system_profile) {
    if (!SameIgnoringAsciiCase(section_name, section)) continue;
    for (const auto& [key_name, value] : keys) {
      if (SameIgnoringAsciiCase(key_name, key)) return CutToBuffer(value, buffer_size);
    }
    // Only the first section whose name matches is searched; a key missing there gives the
    // fallback.
    break;
  }
  return CutToBuffer(fallback, buffer_size);
}

bool FakeEnvironment::Variable(std::string_view name, ShortString* value) {
  auto it = variables.find(name);
  if (it == variables.end()) return false;
  *value = ShortString(it->second);
  return true;
}
