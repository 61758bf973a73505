/*
 * Turns one reading of the system clock into a local DateTime with milliseconds.
 */
#include "kestro/core/Clock.h"

#include <chrono>
#include <ctime>

namespace kestro {

DateTime SystemClock::Now() const {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // time_t holds whole seconds, so the milliseconds come from `now` itself: 1234567 gives 567.
    int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // tm counts years from 1900 and months from 0.
    return DateTime(Date::FromYMD(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), local.tm_hour, local.tm_min,
                    local.tm_sec, ms);
}

} // namespace kestro
