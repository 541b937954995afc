// The time server's request-head reader: any bytes a client sends, under the
// server's limits and under small ones that every input can reach.
#include <cstdint>

#include "RequestHead.h"
#include "support/FuzzSupport.h"

namespace {

void checkOne(std::string_view input, const timed::HeadLimits& limits) {
    const timed::HeadParse parse = timed::parseRequestHead(input, limits);
    switch (parse.status) {
    case timed::HeadStatus::Incomplete:
        // Waiting for more is allowed only while what came still fits the head.
        FUZZ_CHECK(input.size() <= limits.maxHeadBytes, "incomplete past the head limit (%zu bytes)",
                   input.size());
        break;
    case timed::HeadStatus::Complete: {
        FUZZ_CHECK(parse.consumed <= input.size() && parse.consumed <= limits.maxHeadBytes,
                   "head of %zu bytes out of %zu", parse.consumed, input.size());
        FUZZ_CHECK(!parse.head.path.empty() && parse.head.path[0] == '/', "path without a leading /");
        FUZZ_CHECK(parse.head.target.compare(0, parse.head.path.size(), parse.head.path) == 0,
                   "path not the start of the target");
        // The head alone reads the same: nothing after it changed the verdict.
        const timed::HeadParse alone = timed::parseRequestHead(input.substr(0, parse.consumed), limits);
        FUZZ_CHECK(alone.status == timed::HeadStatus::Complete && alone.consumed == parse.consumed &&
                       alone.head.target == parse.head.target,
                   "the head read differently without what followed it");
        break;
    }
    case timed::HeadStatus::Refused:
        FUZZ_CHECK(parse.refusal == 400 || parse.refusal == 413 || parse.refusal == 414 || parse.refusal == 431 ||
                       parse.refusal == 505,
                   "refused with %d", parse.refusal);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytes(data, size);
    checkOne(input, timed::HeadLimits{});
    timed::HeadLimits small;
    small.maxRequestLine = 24;
    small.maxHeaderLine = 16;
    small.maxHeadBytes = 96;
    small.maxHeaderCount = 3;
    checkOne(input, small);
    return 0;
}
