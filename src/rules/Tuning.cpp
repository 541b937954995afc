/*
 * Keeps one shared set of numbers; tuning() returns a reference, so useTuning() also changes what
 * earlier callers see.
 */
#include "rules/Tuning.h"

namespace rules {
namespace {

Tuning& current() {
    static Tuning numbers;
    return numbers;
}

} // namespace

const Tuning& tuning() {
    return current();
}

void useTuning(const Tuning& numbers) {
    current() = numbers;
}

} // namespace rules
