// One set of tests for the terminal's key waits and the clock, instantiated for the fake
// (fake_platform_test.cpp) and the POSIX side over a pipe (posix_services_test.cpp), so that
// the fake waits and ends as the real terminal does.
//
// A backend provides kName, the name in the tests' names, and
//   std::string Run(const std::string& keys, bool input_ends, const Body& body)
// which runs `body` over a fresh terminal whose input holds the bytes of `keys`, then ends
// (`input_ends`) or stays open, with the clock of the same side, and returns what `body`
// wrote (plain ASCII, which every side writes as it is).
#ifndef TESTS_PLATFORM_TERMINAL_CLOCK_CONTRACT_H_
#define TESTS_PLATFORM_TERMINAL_CLOCK_CONTRACT_H_

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "base/short_string.h"
#include "platform/platform.h"

using TerminalClockBody = std::function<void(Terminal&, Clock&)>;

// The backend's kName in the tests' names.
struct TerminalClockBackendName {
  template <typename T>
  static std::string GetName(int) {
    return T::kName;
  }
};

template <typename Backend>
class TerminalClockContractTest : public ::testing::Test {
 protected:
  std::string Run(const std::string& keys, bool input_ends, const TerminalClockBody& body) {
    return backend_.Run(keys, input_ends, body);
  }

 private:
  Backend backend_;
};

TYPED_TEST_SUITE_P(TerminalClockContractTest);

// Each input byte is one key (0..255), in order; after the last one, the end of input.
TYPED_TEST_P(TerminalClockContractTest, EachInputByteIsOneKeyThenInputEnds) {
  std::string output = this->Run("a\r\n\x1b\xFC", true, [](Terminal& t, Clock&) {
    for (int i = 0; i < 7; ++i) t.Write(IntText(t.WaitForKey(i < 5 ? 5000 : 1)) + " ");
  });
  EXPECT_EQ(output, "97 13 10 27 252 -2 -2 ");
}

// The wait that finds the end of input tells it at once (a key read ends the run then); every
// later one waits out its time, by the clock of the same side.
TYPED_TEST_P(TerminalClockContractTest, EndedInputStillWaitsTheTimeout) {
  std::string output = this->Run("", true, [](Terminal& t, Clock& clock) {
    uint32_t start = clock.Milliseconds();
    int first = t.WaitForKey(5000);
    bool at_once = clock.Milliseconds() - start < 2500;
    start = clock.Milliseconds();
    int second = t.WaitForKey(60);
    int third = t.WaitForKey(60);
    uint32_t waited = clock.Milliseconds() - start;
    t.Write(IntText(first) + (at_once ? " at once " : " late ") + IntText(second) + " " +
            IntText(third) + (waited >= 120 ? " waited" : " spun"));
  });
  EXPECT_EQ(output, "-2 at once -2 -2 waited");
}

// While the input stays open and gives nothing, a wait ends with no key after its time.
TYPED_TEST_P(TerminalClockContractTest, NoKeyWhileInputIsOpen) {
  std::string output = this->Run("", false, [](Terminal& t, Clock& clock) {
    uint32_t start = clock.Milliseconds();
    int key = t.WaitForKey(30);
    uint32_t waited = clock.Milliseconds() - start;
    t.Write(IntText(key) + (waited >= 30 ? " waited" : " spun"));
  });
  EXPECT_EQ(output, "-1 waited");
}

// Keys that are there are read without waiting, also with a long timeout.
TYPED_TEST_P(TerminalClockContractTest, WaitingKeysComeAtOnce) {
  std::string output = this->Run("jn", false, [](Terminal& t, Clock& clock) {
    uint32_t start = clock.Milliseconds();
    int first = t.WaitForKey(10000);
    int second = t.WaitForKey(10000);
    bool at_once = clock.Milliseconds() - start < 5000;
    t.Write(IntText(first) + " " + IntText(second) + (at_once ? " at once" : " late"));
  });
  EXPECT_EQ(output, "106 110 at once");
}

// Today's date is a real one, its weekday is the calendar's, and the time of day is in range
// and on the same day.
TYPED_TEST_P(TerminalClockContractTest, TodayAndNowAreACalendarDateAndATime) {
  std::string output = this->Run("", true, [](Terminal& t, Clock& clock) {
    // Asked twice around the time of day: a run across midnight tries again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      SystemDate today = clock.Today();
      SystemTime now = clock.Now();
      if (clock.Today().day != today.day) continue;
      namespace chrono = std::chrono;
      const chrono::year_month_day date{chrono::year(today.year),
                                        chrono::month(static_cast<unsigned>(today.month)),
                                        chrono::day(static_cast<unsigned>(today.day))};
      const bool valid = date.ok() && today.year >= 1980;
      const bool weekday = valid && chrono::weekday(chrono::sys_days(date)).c_encoding() ==
                                        static_cast<unsigned>(today.weekday);
      const bool time = now.hour >= 0 && now.hour <= 23 && now.minute >= 0 && now.minute <= 59 &&
                        now.second >= 0 && now.second <= 60;
      const bool same_day =
          now.date.day == today.day && now.date.month == today.month && now.date.year == today.year;
      t.Write(ShortString(valid ? "date" : "no date") + (weekday ? " weekday" : " other day") +
              (time ? " time" : " no time") + (same_day ? " same day" : " other date"));
      return;
    }
    t.Write("the date kept changing");
  });
  EXPECT_EQ(output, "date weekday time same day");
}

REGISTER_TYPED_TEST_SUITE_P(TerminalClockContractTest, EachInputByteIsOneKeyThenInputEnds,
                            EndedInputStillWaitsTheTimeout, NoKeyWhileInputIsOpen,
                            WaitingKeysComeAtOnce, TodayAndNowAreACalendarDateAndATime);

#endif  // TESTS_PLATFORM_TERMINAL_CLOCK_CONTRACT_H_
