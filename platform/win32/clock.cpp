#include <windows.h>

#include "platform/win32/win32_platform.h"

namespace {

class Win32Clock : public Clock {
 public:
  // GetTickCount: milliseconds since the system started, wrapping after 49.7 days as the
  // unsigned counter does.
  uint32_t Milliseconds() override { return GetTickCount(); }

  SystemDate Today() override {
    SYSTEMTIME now;
    GetLocalTime(&now);
    SystemDate date;
    date.day = now.wDay;
    date.month = now.wMonth;
    date.year = now.wYear;
    date.weekday = now.wDayOfWeek;  // 0 = Sunday, as the system counts
    return date;
  }

  SystemTime Now() override {
    SYSTEMTIME now;
    GetLocalTime(&now);
    SystemTime time_of_day;
    time_of_day.date.day = now.wDay;
    time_of_day.date.month = now.wMonth;
    time_of_day.date.year = now.wYear;
    time_of_day.date.weekday = now.wDayOfWeek;
    time_of_day.hour = now.wHour;
    time_of_day.minute = now.wMinute;
    time_of_day.second = now.wSecond;
    return time_of_day;
  }

  void Sleep(uint32_t ms) override { ::Sleep(ms); }
};

}  // namespace

std::unique_ptr<Clock> NewWin32Clock() { return std::make_unique<Win32Clock>(); }
