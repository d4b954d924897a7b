// Keys from the bytes that a terminal sends.
//
// A terminal sends some keys as several bytes at once. A UTF-8 character becomes its
// Windows-1252 byte, the LF of Enter becomes 13. An ESC that comes together with further bytes
// (within kEscapeMs: Alt+key as ESC and the key, cursor and function keys as ESC [ ... or
// ESC O x) is such a key and is dropped as one without a character; only an ESC that no
// further byte follows within kEscapeMs is the key ESC (27).
//
// Input that is no terminal (a pipe, a file) is a script's: each byte is one key.
#ifndef PLATFORM_POSIX_TERMINAL_KEYS_H_
#define PLATFORM_POSIX_TERMINAL_KEYS_H_

#include <cstddef>
#include <cstdint>
#include <deque>

class TerminalKeys {
 public:
  static constexpr uint64_t kEscapeMs = 30;

  // `terminal`: the bytes come from a terminal; otherwise each byte is one key.
  explicit TerminalKeys(bool terminal) : terminal_(terminal) {}

  // The bytes of one read, which arrived at `now_ms`.
  void Add(const unsigned char* bytes, size_t n, uint64_t now_ms);
  // No more bytes will come: an ESC still undecided is ESC, an unfinished sequence is dropped.
  void EndOfInput();
  // The next key at `now_ms` (0..255), or -1 when none is complete yet.
  int Next(uint64_t now_ms);
  // Whether an ESC at the front waits to be told apart from a sequence; it is decided at
  // decide_at() (in milliseconds, the clock of Add).
  bool undecided() const;
  uint64_t decide_at() const { return last_add_ms_ + kEscapeMs; }
  // Drops every byte waiting.
  void Clear() { bytes_.clear(); }

 private:
  // The length of the escape sequence that starts at `at` (an ESC), 0 when it is not
  // complete yet.
  size_t SequenceLength(size_t at) const;

  bool terminal_;
  bool ended_ = false;
  std::deque<unsigned char> bytes_;
  uint64_t last_add_ms_ = 0;
};

#endif  // PLATFORM_POSIX_TERMINAL_KEYS_H_
