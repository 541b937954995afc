/*
 * Answers time questions from one replaceable source: nowSeconds() asks the source when one is set
 * and the system clock otherwise, and the other readings build on it.
 */
#include "state/WallClock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <utility>

namespace WallClock {
namespace {

Source& source() {
    static Source current;
    return current;
}

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace

double nowSeconds() {
    const Source& s = source();
    return s ? s() : systemSeconds();
}

std::time_t now() {
    // A plain cast would round towards zero: -0.5 must give -1, not 0.
    return static_cast<std::time_t>(std::floor(nowSeconds()));
}

int todayUtc() {
    const std::time_t seconds = now();
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
}

void setSource(Source s) {
    source() = std::move(s);
}

void resetSource() {
    source() = nullptr;
}

ScopedFixedClock::ScopedFixedClock(double seconds) : time_(std::make_shared<double>(seconds)) {
    std::shared_ptr<double> t = time_;
    // The source shares ownership of the value, so set() and advance() show at once.
    setSource([t] { return *t; });
}

ScopedFixedClock::~ScopedFixedClock() {
    resetSource();
}

} // namespace WallClock
