// The time service's answer: any body, with the device clock held at the time the
// body's "st" would need to agree with, so both outcomes stay reachable.
#include <cstdint>
#include <string>

#include "engine/io/HttpClient.h"
#include "platform/DeviceTimeChecker.h"
#include "state/WallClock.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static WallClock::ScopedFixedClock clock(1'800'000'000.0);
    engine::HttpResponse response;
    response.succeeded = true;
    response.responseCode = 200;
    response.data.assign(data, data + size);
    // Nothing a server sends may throw or crash; every body has one of the three outcomes.
    (void)DeviceTimeChecker::resultOf(response);
    // A failed transfer never counts as an answer, whatever bytes it kept.
    response.succeeded = false;
    FUZZ_CHECK(DeviceTimeChecker::resultOf(response) == DeviceTimeCheckerResult::NETWORK_ERROR,
               "a failed request gave an answer");
    return 0;
}
