#pragma once
// The framework's clock: "today" and "now" come from here, so tests can fix them.
#include "kestro/core/Date.h"

namespace kestro {

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
    Date Today() const { return Now().DateOf(); }
};

// Local wall-clock time.
class SystemClock : public Clock {
public:
    DateTime Now() const override;
};

// A clock that stands still until it is set again.
class FixedClock : public Clock {
public:
    explicit FixedClock(DateTime now) : FNow(now) {}
    DateTime Now() const override { return FNow; }
    void Set(DateTime now) { FNow = now; }

private:
    DateTime FNow;
};

} // namespace kestro
