// The game's command line on the desktop: any bytes, split at NUL into the
// arguments after the program name, and each argument also read as a locale name.
//  - A refused line says why.
//  - What is taken is a window the host can open, a language the game has, and
//    never a recording and a replay at once.
#include <cstdint>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytes(data, size);
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos)
            end = input.size();
        args.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }

    for (const std::string& arg : args) {
        if (const auto language = host::languageOfLocale(arg))
            FUZZ_CHECK(host::languageCode(*language).has_value(), "locale %s gave language %d without a code",
                       arg.c_str(), *language);
    }

    std::string error;
    const auto options = host::parseOptions(args, error);
    if (!options) {
        FUZZ_CHECK(!error.empty(), "a refused command line without a reason");
        return 0;
    }
    if (options->size)
        FUZZ_CHECK(options->size->first >= 1 && options->size->first <= 16384 && options->size->second >= 1 &&
                       options->size->second <= 16384,
                   "a window of %dx%d", options->size->first, options->size->second);
    if (options->language) {
        const auto code = host::languageCode(*options->language);
        FUZZ_CHECK(code && host::parseLanguage(*code) == options->language, "language %d does not read back",
                   *options->language);
    }
    FUZZ_CHECK(options->record.empty() || options->replay.empty(), "a recording and a replay at once");
    return 0;
}
