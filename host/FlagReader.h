#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

// Walks a program's flags in order; a flag that takes a value takes the argument
// after it. The host's options and the simulator's read their command lines with it.
class FlagReader {
public:
    explicit FlagReader(const std::vector<std::string>& args) : args_(args) {}

    // The next flag, or null after the last argument.
    const std::string* next();
    // The value of the flag next() returned last: the argument after it, or null with
    // error set to "FLAG needs a value" when there is none.
    const std::string* value(std::string& error);

private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

} // namespace host
