// FindByte against every position in runs around the word and short-run boundaries, among
// neighbouring bytes that a word-wise search could take for the one looked for.
#include "base/byte_search.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FindByteTest, FirstPositionOrLength) {
  for (char c : {'\r', ':', ' ', '\x80', '\xFF', '\0'}) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes one bit or one step away from `c`, and `c` with its high bit flipped.
    const std::string fillers[] = {std::string(1, static_cast<char>(u ^ 1)),
                                   std::string(1, static_cast<char>(u + 1)),
                                   std::string(1, static_cast<char>(u - 1)),
                                   std::string(1, static_cast<char>(u ^ 0x80)), "ab"};
    for (const std::string& filler : fillers) {
      for (size_t n : {0, 1, 7, 8, 9, 15, 16, 63, 64, 65, 72, 100, 300}) {
        std::string run;
        while (run.size() < n) run += filler;
        run.resize(n);
        SCOPED_TRACE(testing::Message() << "byte " << int(u) << " length " << n);
        EXPECT_EQ(FindByte(run.data(), n, c), n);
        for (size_t at = 0; at < n; ++at) {
          std::string with = run;
          with[at] = c;
          if (at + 1 < n) with[at + 1] = c;  // a second one right behind does not count
          ASSERT_EQ(FindByte(with.data(), n, c), at) << "at " << at;
        }
      }
    }
  }
}

TEST(FindByteTest, LooksOnlyWithinTheLength) {
  const std::string text = "abc:def";
  EXPECT_EQ(FindByte(text.data(), 3, ':'), 3u);
  EXPECT_EQ(FindByte(text.data(), 4, ':'), 3u);
}

}  // namespace
