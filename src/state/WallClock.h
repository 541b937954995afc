#pragma once

#include <ctime>
#include <functional>
#include <memory>

// The one source of wall-clock time (login day, video cool-downs, stored
// request times). Animation never reads it; the director's step does that.
namespace WallClock {

// Seconds since 1970, with fraction.
using Source = std::function<double()>;

double nowSeconds();
// Whole seconds since 1970.
std::time_t now();
// The current UTC date as yyyymmdd (year x 10000 + month x 100 + day).
int todayUtc();

// Replaces the clock for the whole process; an empty source restores the system clock.
void setSource(Source source);
void resetSource();

// Holds the clock at a settable time while it lives; restores the system clock after.
class ScopedFixedClock {
public:
    explicit ScopedFixedClock(double seconds);
    ~ScopedFixedClock();
    ScopedFixedClock(const ScopedFixedClock&) = delete;
    ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;

    void set(double seconds) { *time_ = seconds; }
    void advance(double seconds) { *time_ += seconds; }
    double get() const { return *time_; }

private:
    std::shared_ptr<double> time_;
};

} // namespace WallClock
