// The INI profile lookup over a FileSystem, for platforms without one of their own, and the
// rules every side's profile lookup shares.
#ifndef PLATFORM_INTERNAL_INI_PROFILE_H_
#define PLATFORM_INTERNAL_INI_PROFILE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/platform.h"

// `text` cut to `buffer_size` - 1 bytes, as a profile lookup into a buffer of that size gives
// it (a buffer size of 0 or 1 gives an empty text).
ShortString CutToBuffer(std::string_view text, size_t buffer_size);

// Looks `key` up in `[section]` of the local text file `file`: section and key names compare
// without regard to ASCII letter case, blanks around keys and values are dropped, the first
// matching key of the section wins. Returns `fallback` when the file, the section or the key
// is missing; a present key with an empty value gives an empty text. The text is cut to
// `buffer_size` - 1 bytes (so a buffer size of 1 always gives an empty text).
ShortString LookupProfileString(FileSystem& fs, std::string_view file, std::string_view section,
                                std::string_view key, std::string_view fallback,
                                size_t buffer_size);

// One profile file read once, for many lookups: a catalogue of 184 texts then reads its file
// once instead of 184 times. Lookup answers as LookupProfileString does on the file as it
// was when it was read.
class ProfileFile {
 public:
  // Reads `file`; a file that cannot be opened holds nothing (every lookup gives its
  // fallback). A read failure keeps the lines read before it.
  void Read(FileSystem& fs, std::string_view file);
  ShortString Lookup(std::string_view section, std::string_view key, std::string_view fallback,
                     size_t buffer_size) const;

 private:
  using Keys = std::unordered_map<std::string, std::string>;
  // What a lookup going through the lines from the top finds: the first section of each name,
  // and in it the first value of each key; names and keys in lower case, as they compare.
  std::unordered_map<std::string, Keys> sections_;
};

#endif  // PLATFORM_INTERNAL_INI_PROFILE_H_
