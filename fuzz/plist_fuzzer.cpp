// The property-list reader: any bytes, then every lenient conversion on every value read.
#include <cstdint>

#include "engine/io/Plist.h"
#include "support/FuzzSupport.h"

namespace {

volatile std::uint64_t sink;

void visit(const engine::PlistValue& v, int depth) {
    FUZZ_CHECK(depth <= 200, "a value nested %d deep came through", depth);
    // Unsigned, so adding the results up is defined whatever they are.
    sink = static_cast<std::uint64_t>(v.asInt64()) + static_cast<std::uint64_t>(v.asInt()) + v.asBool() +
           v.asString().size();
    const double d = v.asDouble();
    const float f = v.asFloat();
    sink = sink + (d == d) + (f == f) + (v.find("frames") != nullptr);
    FUZZ_CHECK(v.isArray() || v.asArray().empty(), "a non-array has items");
    FUZZ_CHECK(v.isDict() || v.asDict().empty(), "a non-dictionary has entries");
    for (const engine::PlistValue& item : v.asArray())
        visit(item, depth + 1);
    for (const auto& [key, item] : v.asDict()) {
        FUZZ_CHECK(v.find(key) == &item, "find(\"%s\") misses its own entry", key.c_str());
        visit(item, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (std::optional<engine::PlistValue> root = engine::Plist::parse(fuzz::bytes(data, size)))
        visit(*root, 0);
    return 0;
}
