// A text of at most 255 single-byte characters (Windows-1252), stored inline.
//
// Every text value of both programs is a ShortString: file names, lines read from files,
// field contents, settings. Cutting at 255 bytes is the system's rule, so assignment and
// append cut silently instead of failing. No operation allocates.
#ifndef BASE_SHORT_STRING_H_
#define BASE_SHORT_STRING_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class ShortString {
 public:
  static constexpr size_t kCapacity = 255;
  static constexpr size_t npos = std::string_view::npos;

  ShortString() = default;
  // Copies only the bytes in use: most texts are short, the buffer is always 255 bytes.
  ShortString(const ShortString& other) : len_(other.len_) { CopyIn(other.buf_, len_, kCapacity); }
  ShortString& operator=(const ShortString& other) {
    if (this == &other) return *this;
    len_ = other.len_;
    CopyIn(other.buf_, len_, kCapacity);
    return *this;
  }
  ShortString(std::string_view text) { Assign(text); }               // NOLINT: implicit by design
  ShortString(const char* text) { Assign(std::string_view(text)); }  // NOLINT
  ShortString(size_t count, char c) { Assign(count, c); }

  // Replaces the text; keeps the first 255 bytes of a longer one.
  void Assign(std::string_view text) {
    size_t n = text.size() < kCapacity ? text.size() : kCapacity;
    if (n > 0) std::memmove(buf_, text.data(), n);
    len_ = static_cast<uint8_t>(n);
  }
  void Assign(size_t count, char c) {
    size_t n = count < kCapacity ? count : kCapacity;
    std::memset(buf_, c, n);
    len_ = static_cast<uint8_t>(n);
  }

  // Appends as much of `text` as still fits.
  ShortString& Append(std::string_view text) {
    size_t room = kCapacity - len_;
    size_t n = text.size() < room ? text.size() : room;
    if (n > 0) std::memmove(buf_ + len_, text.data(), n);
    len_ = static_cast<uint8_t>(len_ + n);
    return *this;
  }
  ShortString& Append(char c) {
    if (len_ < kCapacity) buf_[len_++] = c;
    return *this;
  }
  ShortString& Append(const ShortString& other) { return Append(other.view()); }
  ShortString& operator+=(std::string_view text) { return Append(text); }
  ShortString& operator+=(const ShortString& other) { return Append(other.view()); }
  ShortString& operator+=(const char* text) { return Append(std::string_view(text)); }
  ShortString& operator+=(char c) { return Append(c); }

  // Puts `text` in front; the end of the result is cut at 255 bytes.
  void Prepend(std::string_view text) {
    ShortString joined(text);
    joined.Append(view());
    *this = joined;
  }

  // Keeps the first `n` bytes ("cut to n characters"); a shorter text stays as it is.
  void Truncate(size_t n) {
    if (n < len_) len_ = static_cast<uint8_t>(n);
  }
  void Clear() { len_ = 0; }

  // Removes `count` bytes starting at `pos` (as far as they exist).
  void Erase(size_t pos, size_t count = npos) {
    if (pos >= len_) return;
    size_t end = (count == npos || count >= len_ - pos) ? len_ : pos + count;
    std::memmove(buf_ + pos, buf_ + end, len_ - end);
    len_ = static_cast<uint8_t>(len_ - (end - pos));
  }

  size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  const char* data() const { return buf_; }
  char* data() { return buf_; }
  char operator[](size_t i) const { return buf_[i]; }
  char& operator[](size_t i) { return buf_[i]; }
  unsigned char byte(size_t i) const { return static_cast<unsigned char>(buf_[i]); }
  char back() const { return buf_[len_ - 1]; }

  std::string_view view() const { return std::string_view(buf_, len_); }
  operator std::string_view() const { return view(); }  // NOLINT: implicit by design

  // The bytes from `pos` on, at most `count` of them; empty when `pos` is past the end.
  ShortString Substr(size_t pos, size_t count = npos) const {
    ShortString part;
    if (pos >= len_) return part;
    const size_t n = count < static_cast<size_t>(len_ - pos) ? count : len_ - pos;
    part.CopyIn(buf_ + pos, n, kCapacity - pos);
    part.len_ = static_cast<uint8_t>(n);
    return part;
  }

  size_t Find(char c, size_t from = 0) const { return view().find(c, from); }
  size_t Find(std::string_view text, size_t from = 0) const { return view().find(text, from); }
  bool Contains(std::string_view text) const { return view().find(text) != npos; }
  bool StartsWith(std::string_view text) const { return view().substr(0, text.size()) == text; }
  bool EndsWith(std::string_view text) const {
    return text.size() <= len_ && view().substr(len_ - text.size()) == text;
  }

  friend bool operator==(const ShortString& a, const ShortString& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortString& a, const char* b) {
    return a.view() == std::string_view(b);
  }
  // Plain byte-by-byte comparison, as the system compares texts ("greater than '00000000'").
  friend bool operator<(const ShortString& a, const ShortString& b) { return a.view() < b.view(); }
  friend bool operator>(const ShortString& a, const ShortString& b) { return a.view() > b.view(); }

 private:
  // Copies the first `n` bytes of `from`, another text's buffer with `room` bytes from there
  // on (n <= room <= kCapacity), to the start of buf_. Texts are copied on every field line,
  // and most are short: a fixed block of 32 bytes is a few vector moves, where a copy of
  // variable length becomes a string instruction that takes longer to start than a short text
  // takes to copy. A block may carry bytes beyond the text, never beyond either buffer.
  void CopyIn(const char* from, size_t n, size_t room) {
    constexpr size_t kBlock = 32;
    size_t i = 0;
    for (; i < n && i + kBlock <= room; i += kBlock) std::memcpy(buf_ + i, from + i, kBlock);
    if (i < n) std::memcpy(buf_ + i, from + i, n - i);  // the end of the buffer
  }

  uint8_t len_ = 0;
  char buf_[kCapacity];
};

inline ShortString operator+(ShortString a, std::string_view b) { return a.Append(b); }
inline ShortString operator+(ShortString a, const ShortString& b) { return a.Append(b.view()); }
inline ShortString operator+(ShortString a, const char* b) { return a.Append(std::string_view(b)); }
inline ShortString operator+(ShortString a, char b) { return a.Append(b); }
inline ShortString operator+(std::string_view a, const ShortString& b) {
  return ShortString(a).Append(b.view());
}
inline ShortString operator+(const char* a, const ShortString& b) {
  return ShortString(a).Append(b.view());
}

// Decimal text of `value` ("-12", "0").
inline ShortString IntText(long long value) {
  char digits[24];
  int n = 0;
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  ShortString text;
  if (value < 0) text.Append('-');
  while (n > 0) text.Append(digits[--n]);
  return text;
}

// `text` with "0" put in front until it has at least `width` characters.
inline ShortString ZeroPadded(std::string_view text, size_t width) {
  ShortString result;
  for (size_t i = text.size(); i < width; ++i) result.Append('0');
  result.Append(text);
  return result;
}

// A number in decimal with leading zeros up to `width` digits ("007"); more digits stay.
inline ShortString PaddedNumber(long long value, size_t width) {
  return ZeroPadded(IntText(value).view(), width);
}

// `text` without its leading and trailing blanks (code 32 only; tabs and other bytes stay).
inline ShortString TrimBlanks(const ShortString& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return text.Substr(begin, end - begin);
}

// Whether `text` ends with `suffix`, exactly (letter case counts).
inline bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

#endif  // BASE_SHORT_STRING_H_
