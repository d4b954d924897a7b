/*
 * Serves intervals from the monotonic clock, dates and times of day from the local calendar, and
 * sleeps that resume after a signal; nothing is kept between calls.
 */
#include <errno.h>
#include <time.h>

#include "platform/posix/posix_platform.h"

namespace {

class PosixClock : public Clock {
 public:
  uint32_t Milliseconds() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Wraps to 0 every 2^32 ms, about 49.7 days; unsigned differences of shorter intervals stay
    // right across the wrap.
    return static_cast<uint32_t>(ms);
  }

  SystemDate Today() override {
    time_t now = time(nullptr);
    tm local{};
    SystemDate date;
    if (localtime_r(&now, &local) == nullptr) return date;
    date.day = local.tm_mday;
    date.month = local.tm_mon + 1;
    date.year = local.tm_year + 1900;
    date.weekday = local.tm_wday;
    return date;
  }

  SystemTime Now() override {
    // One reading for both parts, so date and hour cannot straddle midnight.
    time_t now = time(nullptr);
    tm local{};
    SystemTime time_of_day;
    if (localtime_r(&now, &local) == nullptr) return time_of_day;
    time_of_day.date.day = local.tm_mday;
    time_of_day.date.month = local.tm_mon + 1;
    time_of_day.date.year = local.tm_year + 1900;
    time_of_day.date.weekday = local.tm_wday;
    time_of_day.hour = local.tm_hour;
    time_of_day.minute = local.tm_min;
    time_of_day.second = local.tm_sec;
    return time_of_day;
  }

  void Sleep(uint32_t ms) override {
    // 2500 ms gives 2 s and 500000000 ns.
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted nanosleep stores the unslept time in left, so the next round sleeps only the
    // rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
};

}  // namespace

std::unique_ptr<Clock> NewPosixClock() { return std::make_unique<PosixClock>(); }
