/*
 * Hands out a borrowed argument list front to back through one index, so an argument taken as a
 * value is not read again as a flag.
 */
#include "FlagReader.h"

namespace host {

const std::string* FlagReader::next() {
    return next_ < args_.size() ? &args_[next_++] : nullptr;
}

const std::string* FlagReader::value(std::string& error) {
    if (next_ >= args_.size()) {
        error = (next_ > 0 ? args_[next_ - 1] : std::string("a flag")) + " needs a value";
        return nullptr;
    }
    return &args_[next_++];
}

} // namespace host
