// The first byte of a value in a short run of bytes, searched eight bytes at a time inline.
//
// The lines and labels of a result file are a few dozen bytes long, and the pass looks for a
// line end, a colon or a space in each of them: for runs that short, the call and set-up of
// the library's memchr cost more than the search.
#ifndef BASE_BYTE_SEARCH_H_
#define BASE_BYTE_SEARCH_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The position of the first byte `c` in data[0, n), or n when there is none. Past the first
// 64 bytes the library's search takes over: it is the faster one over long runs.
inline size_t FindByte(const char* data, size_t n, char c) {
  constexpr size_t kShortRun = 64;
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    const uint64_t pattern = kOnes * static_cast<unsigned char>(c);
    for (; i + 8 <= n; i += 8) {
      if (i == kShortRun) {
        const void* found = std::memchr(data + i, c, n - i);
        return found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - data) : n;
      }
      uint64_t word;
      std::memcpy(&word, data + i, 8);
      const uint64_t x = word ^ pattern;  // a zero byte where `c` is
      // The lowest marked byte is always a real zero byte (a borrow only marks bytes above).
      const uint64_t zero = (x - kOnes) & ~x & kHigh;
      if (zero != 0) return i + static_cast<size_t>(std::countr_zero(zero) / 8);
    }
  }
  for (; i < n; ++i) {
    if (data[i] == c) return i;
  }
  return n;
}

#endif  // BASE_BYTE_SEARCH_H_
