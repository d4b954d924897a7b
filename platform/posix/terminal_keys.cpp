#include "platform/posix/terminal_keys.h"

#include <string>

#include "base/encoding.h"

namespace {

constexpr unsigned char kEscape = 27;

// The length of a UTF-8 sequence by its lead byte; 1 for a byte that leads none.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

}  // namespace

void TerminalKeys::Add(const unsigned char* bytes, size_t n, uint64_t now_ms) {
  bytes_.insert(bytes_.end(), bytes, bytes + n);
  last_add_ms_ = now_ms;
}

void TerminalKeys::EndOfInput() { ended_ = true; }

size_t TerminalKeys::SequenceLength(size_t at) const {
  const size_t n = bytes_.size();
  if (at + 1 >= n) return 0;
  unsigned char next = bytes_[at + 1];
  if (next == '[') {
    size_t i = at + 2;
    // The Linux console's function keys: ESC [ [ and one letter.
    if (i < n && bytes_[i] == '[') return i + 1 < n ? i + 2 - at : 0;
    while (i < n && bytes_[i] >= 0x20 && bytes_[i] <= 0x3F) ++i;
    if (i == n) return 0;
    // The final byte; anything else ends the sequence before it.
    return (bytes_[i] >= 0x40 && bytes_[i] <= 0x7E ? i + 1 : i) - at;
  }
  if (next == 'O') return at + 2 < n ? 3 : 0;
  if (next == kEscape) {
    // Alt with a key that itself sends ESC first.
    size_t inner = SequenceLength(at + 1);
    return inner == 0 ? 0 : inner + 1;
  }
  // Alt and a key: its character may be several UTF-8 bytes.
  size_t length = Utf8Length(next);
  return at + 1 + length <= n ? 1 + length : 0;
}

bool TerminalKeys::undecided() const {
  return terminal_ && !ended_ && !bytes_.empty() && bytes_.front() == kEscape &&
         SequenceLength(0) == 0;
}

int TerminalKeys::Next(uint64_t now_ms) {
  while (!bytes_.empty()) {
    unsigned char c = bytes_.front();
    if (!terminal_) {
      bytes_.pop_front();
      return c;
    }
    if (c == kEscape) {
      size_t length = SequenceLength(0);
      if (length == 0) {
        if (!ended_ && now_ms < decide_at()) return -1;
        // Nothing followed in time: a lone ESC is the key; the start of a sequence that was
        // never finished is dropped with the rest.
        bool alone = bytes_.size() == 1;
        bytes_.clear();
        if (alone) return kEscape;
        continue;
      }
      bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(length));
      continue;
    }
    if (c >= 0x80) {
      size_t length = Utf8Length(c);
      if (length > 1 && bytes_.size() >= length) {
        std::string sequence(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(length));
        uint32_t code;
        if (DecodeUtf8(sequence, &code) == length) {
          bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(length));
          return Windows1252FromCodePoint(code);
        }
      }
    }
    bytes_.pop_front();
    return c == '\n' ? 13 : c;
  }
  return -1;
}
