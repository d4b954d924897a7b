/*
 * Fits paths into ShortString, whose Append cuts silently: JoinPath refuses what is too long,
 * PathTooLongMessage shows it shortened by MiddleCut, and WrapPoint finds where a message line
 * breaks.
 */
#include "base/path_text.h"

#include <string>

ShortString MiddleCut(std::string_view text, size_t width) {
  if (width > ShortString::kCapacity) width = ShortString::kCapacity;
  if (text.size() <= width) return ShortString(text);
  if (width < 3) return ShortString(text.substr(0, width));
  const size_t kept = width - 1;
  // Width 80 leaves 79 bytes beside the ellipsis: 39 from the start and 40 from the end.
  const size_t head = kept / 2;
  const size_t tail = kept - head;
  ShortString cut(text.substr(0, head));
  cut.Append(kEllipsis);
  cut.Append(text.substr(text.size() - tail));
  return cut;
}

size_t JoinedSize(std::initializer_list<std::string_view> parts) {
  size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  return size;
}

bool JoinPath(std::initializer_list<std::string_view> parts, ShortString* path) {
  // Checked before joining, since Append would drop the excess unnoticed.
  if (JoinedSize(parts) > ShortString::kCapacity) return false;
  ShortString joined;
  for (std::string_view part : parts) joined.Append(part);
  *path = joined;
  return true;
}

ShortString PathTooLongMessage(std::initializer_list<std::string_view> parts) {
  // A std::string, since a ShortString would lose the end of the path before MiddleCut sees it.
  std::string whole;
  for (std::string_view part : parts) whole.append(part);
  ShortString message(
      "Fehler 3, Pfad l\xE4"
      "nger als 255 Zeichen: ");
  message.Append(MiddleCut(whole, kShownPathWidth));
  return message;
}

size_t WrapPoint(std::string_view text, size_t width) {
  if (text.size() <= width) return text.size();
  if (width == 0) return 0;
  // Width 80 tries the breaks from 80 down to 60.
  const size_t earliest = width - width / 4;
  for (size_t i = width; i >= earliest && i > 0; --i) {
    const char c = text[i - 1];
    if (c == '\\' || c == '/') return i;
  }
  return width;
}
