#include "platform/posix/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// All keys complete at `now_ms`.
std::vector<int> Keys(TerminalKeys& keys, uint64_t now_ms) {
  std::vector<int> got;
  for (int key; (key = keys.Next(now_ms)) >= 0;) got.push_back(key);
  return got;
}

void Add(TerminalKeys& keys, const std::string& bytes, uint64_t now_ms) {
  keys.Add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), now_ms);
}

TEST(TerminalKeysTest, KeysThatComeWithEscapeAreDropped) {
  struct Row {
    const char* name;
    std::string bytes;  // in one read
    std::vector<int> keys;
  } rows[] = {
      {"letters, Enter as CR or LF", "j\r\n", {'j', 13, 13}},
      {"UTF-8", "\xC3\xBC\xE2\x82\xAC", {0xFC, 0x80}},
      {"cursor up", "a\x1b[Ab", {'a', 'b'}},
      {"F5 with parameters", "\x1b[15~x", {'x'}},
      {"modified cursor key", "\x1b[1;5Cx", {'x'}},
      // Private parameters, up to '?' (0x3F) the last parameter byte: a terminal's answers
      // (device attributes, a mode report) are no keys either.
      {"device attributes", "\x1b[?62;22cj", {'j'}},
      {"mode report", "\x1b[?1049;1$yj", {'j'}},
      {"parameter bytes < = > ?", "\x1b[<=>?0;1Mj", {'j'}},
      {"F1 in application mode", "\x1bOPx", {'x'}},
      {"F1 of the Linux console", "\x1b[[Ax", {'x'}},
      {"Alt+x", "\x1bxy", {'y'}},
      {"Alt+u-umlaut", "\x1b\xC3\xBCy", {'y'}},
      {"Alt+cursor up", "\x1b\x1b[Ay", {'y'}},
      {"Ctrl+C without the break check", "\x03", {3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TerminalKeys keys(true);
    Add(keys, row.bytes, 100);
    EXPECT_EQ(Keys(keys, 100), row.keys);
    EXPECT_FALSE(keys.undecided());
  }
}

TEST(TerminalKeysTest, LoneEscapeIsEscapeOnlyWhenNothingFollowsIn30Ms) {
  TerminalKeys keys(true);
  Add(keys, "\x1b", 1000);
  EXPECT_TRUE(keys.undecided());
  EXPECT_EQ(keys.decide_at(), 1030u);
  EXPECT_EQ(Keys(keys, 1029), std::vector<int>{});
  EXPECT_EQ(Keys(keys, 1030), std::vector<int>{27});

  // The rest of a sequence may come in a later read within the time.
  Add(keys, "\x1b", 2000);
  Add(keys, "[", 2010);
  EXPECT_EQ(Keys(keys, 2020), std::vector<int>{});
  Add(keys, "Bq", 2020);
  EXPECT_EQ(Keys(keys, 2020), std::vector<int>{'q'});

  // A sequence that is never finished is dropped once nothing more comes.
  Add(keys, "\x1b[1;", 3000);
  EXPECT_EQ(Keys(keys, 3029), std::vector<int>{});
  EXPECT_EQ(Keys(keys, 3030), std::vector<int>{});
  EXPECT_FALSE(keys.undecided());
  // Were the unfinished sequence still held, z would count as its last byte and vanish.
  Add(keys, "z", 3100);
  EXPECT_EQ(Keys(keys, 3100), std::vector<int>{'z'});

  // At the end of input an ESC waits no longer.
  Add(keys, "\x1b", 4000);
  keys.EndOfInput();
  // The time is still 4000, 30 ms before the ESC would count as a key by waiting.
  EXPECT_EQ(Keys(keys, 4000), std::vector<int>{27});
}

TEST(TerminalKeysTest, InputThatIsNoTerminalIsOneKeyPerByte) {
  TerminalKeys keys(false);
  Add(keys, "\x1b[A\n\xC3\xBC", 0);
  // LF stays 10 instead of becoming 13, and the two bytes of the UTF-8 letter come singly.
  EXPECT_EQ(Keys(keys, 0), (std::vector<int>{27, '[', 'A', 10, 0xC3, 0xBC}));
  Add(keys, "\x1b", 0);
  EXPECT_FALSE(keys.undecided());
  EXPECT_EQ(Keys(keys, 0), std::vector<int>{27});
}

}  // namespace
