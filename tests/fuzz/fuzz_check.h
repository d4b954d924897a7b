// What the fuzz targets share: a check that stops the run with a readable report, and small
// helpers to take a fuzz input apart.
#ifndef TESTS_FUZZ_FUZZ_CHECK_H_
#define TESTS_FUZZ_FUZZ_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A broken oracle is a finding: print what and where, then abort so that libFuzzer keeps the
// input as a crash artefact.
#define FUZZ_CHECK(condition, what)                                                      \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "FUZZ_CHECK failed at %s:%d: %s\n  %s\n", __FILE__, __LINE__, \
                   #condition, std::string(what).c_str());                               \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

namespace fuzz {

// Bytes shown with C escapes, for reports.
inline std::string Escaped(std::string_view bytes, size_t limit = 400) {
  std::string out;
  for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (bytes.size() > limit) out += "...";
  return out;
}

// Reads a fuzz input from the front: control bytes first, the rest is the payload.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // The next byte, or 0 when the input is used up.
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Everything not taken yet.
  std::string_view Rest() const {
    return std::string_view(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
  }
  // Up to the next `separator` (taken, not returned), or everything that is left.
  std::string_view Until(char separator) {
    std::string_view rest = Rest();
    size_t end = rest.find(separator);
    if (end == std::string_view::npos) {
      pos_ = size_;
      return rest;
    }
    pos_ += end + 1;
    return rest.substr(0, end);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace fuzz

#endif  // TESTS_FUZZ_FUZZ_CHECK_H_
