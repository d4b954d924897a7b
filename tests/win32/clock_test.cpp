// The Win32 clock's date against the C library's own view of the local date.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "platform/win32/win32_platform.h"

namespace {

struct Date {
  int day, month, year, weekday;
  bool operator==(const Date&) const = default;
};

Date LibraryDate() {
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_wday};
}

TEST(Win32ClockTest, TodayIsTheLocalDate) {
  std::unique_ptr<Clock> clock = NewWin32Clock();
  // Asked around the clock's answer: a run across midnight tries again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    Date before = LibraryDate();
    SystemDate today = clock->Today();
    if (!(LibraryDate() == before)) continue;
    EXPECT_EQ(today.day, before.day);
    EXPECT_EQ(today.month, before.month);
    EXPECT_EQ(today.year, before.year);
    EXPECT_EQ(today.weekday, before.weekday);
    return;
  }
  FAIL() << "the date kept changing";
}

}  // namespace
