// Paths in texts: a path formed from settings that does not fit the 255 bytes of a text, and a
// long path shown in a narrow place.
//
// A name cut at 255 bytes names another file (or a file in another directory), so a path is
// joined only when it fits whole; one that does not is refused with PathTooLongMessage.
#ifndef BASE_PATH_TEXT_H_
#define BASE_PATH_TEXT_H_

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "base/short_string.h"

// "…" in Windows-1252: where MiddleCut left bytes out.
constexpr char kEllipsis = '\x85';

// `text` whole when it has at most `width` bytes; else its start, "…" and its end, `width`
// bytes in all, the end one byte longer than the start when they differ (the end holds the
// file name). A width below 3 gives the first `width` bytes.
ShortString MiddleCut(std::string_view text, size_t width);

// The number of bytes of `parts` joined.
size_t JoinedSize(std::initializer_list<std::string_view> parts);

// Joins `parts` into `*path` and returns true when the whole fits 255 bytes; returns false and
// leaves `*path` alone when it does not.
bool JoinPath(std::initializer_list<std::string_view> parts, ShortString* path);

// How many bytes of a too long path PathTooLongMessage shows.
constexpr size_t kShownPathWidth = 80;

// "Fehler 3, Pfad länger als 255 Zeichen: " and the joined `parts`, cut in the middle to
// kShownPathWidth bytes.
ShortString PathTooLongMessage(std::initializer_list<std::string_view> parts);

// Where a message line of `width` columns that does not fit is best broken: after the last
// "\" or "/" in the last quarter of the row, so that a path wraps between its parts; `width`
// when there is none (the row is broken where it is full). Returns text.size() when the text
// fits.
size_t WrapPoint(std::string_view text, size_t width);

#endif  // BASE_PATH_TEXT_H_
