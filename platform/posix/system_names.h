// Names between the programs, where every text is Windows-1252, and the POSIX system, whose
// names are bytes that by convention hold UTF-8. Every path the POSIX side gives to the system
// goes through SystemName, every name or path it reads back through NameFromSystem: so that
// "Müller/" in a setting, an argument and a directory listing is one folder.
//
// The rule works on each part of a name between two '/':
// - From the system: a part that is well-formed UTF-8 made only of characters Windows-1252 has
//   becomes those characters. Any other part (Latin-1 bytes, broken UTF-8, a character the code
//   page lacks such as "Ł") is taken byte for byte, as Windows-1252: a Latin-1 "M\xFCller"
//   reads as "Müller", a UTF-8 "Łódź" as the six bytes "\xC5\x81\xC3\xB3d\xC5\xBA".
// - To the system: each part that holds a byte from 0x80 on is written in UTF-8, unless no
//   entry of that UTF-8 name exists and one exists under the part's bytes as they are, which
//   read back as this same part; then those bytes are taken (the entry that a search reported
//   under this name). A new name is always UTF-8.
// So every entry that a search reports opens under the reported name, except where one
// directory holds the same name twice, in UTF-8 and in other bytes (a Latin-1 "M\xFCller"
// beside a UTF-8 "Müller"): both read as "Müller", and that name means the UTF-8 one.
#ifndef PLATFORM_POSIX_SYSTEM_NAMES_H_
#define PLATFORM_POSIX_SYSTEM_NAMES_H_

#include <string>
#include <string_view>

// `name` (Windows-1252) as the system's bytes. Looks at the directory entries on the way
// (lstat) only for parts beyond ASCII. A part whose UTF-8 form is too long for the system is
// left so: the call that gets it fails with ENAMETOOLONG (error 3).
std::string SystemName(std::string_view name);

// The system's bytes `name` (a name, a path) in Windows-1252.
std::string NameFromSystem(std::string_view name);

#endif  // PLATFORM_POSIX_SYSTEM_NAMES_H_
