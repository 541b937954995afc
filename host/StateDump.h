#pragma once

#include <string>

class DataManager;

namespace host {

// The state object's saved fields (by their store keys; whole numbers as JSON
// numbers, exactly as stored) and the board, as one JSON object.
std::string stateToJson(DataManager& state, unsigned long long frames);

} // namespace host
