// A message of a few lines, as the console shows it: each line one ShortString.
#ifndef BASE_TEXT_LINES_H_
#define BASE_TEXT_LINES_H_

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "base/short_string.h"

// At most kMaxLines lines (no message of the programs has more); a line added beyond them is
// dropped.
struct TextLines {
  static constexpr int kMaxLines = 4;
  // The most that Joined() gives: every line full, one blank between them.
  static constexpr size_t kMaxJoined = kMaxLines * ShortString::kCapacity + (kMaxLines - 1);

  TextLines() = default;
  // One line; an empty text gives no line at all.
  TextLines(std::string_view line) { Add(line); }           // NOLINT: implicit by design
  TextLines(const char* line) { Add(line); }                // NOLINT
  TextLines(const ShortString& line) { Add(line.view()); }  // NOLINT
  TextLines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) Add(line);
  }
  explicit TextLines(std::span<const ShortString> lines) {
    for (const ShortString& line : lines) Add(line.view());
  }

  void Add(std::string_view line) {
    if (count < kMaxLines) lines[count++] = ShortString(line);
  }
  bool empty() const { return count == 0; }
  void Clear() { count = 0; }

  // The lines in one text, each empty one left out, the others joined by one blank.
  std::string Joined() const {
    std::string text;
    for (int i = 0; i < count; ++i) {
      if (lines[i].empty()) continue;
      if (!text.empty()) text.push_back(' ');
      text.append(lines[i].view());
    }
    return text;
  }

  int count = 0;
  ShortString lines[kMaxLines];
};

#endif  // BASE_TEXT_LINES_H_
