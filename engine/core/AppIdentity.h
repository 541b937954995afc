#pragma once

#include <string>

namespace engine {

// What the engine says of the application it runs. The application sets it before
// the engine starts; the defaults name no application in particular.
struct AppIdentity {
    // The writable folder's name under the data home, the io log's prefix, and the
    // first line of the stored settings file ("NAME-settings 1").
    std::string name = "app";
    // The environment variables the engine reads: PREFIX_DATA_DIR names the writable
    // folder outright, PREFIX_REDRAW_ALL=1 draws every frame whole.
    std::string variablePrefix = "APP";
    std::string windowTitle = "App";

    std::string variable(const char* suffix) const { return variablePrefix + "_" + suffix; }
};

void setAppIdentity(AppIdentity identity);
AppIdentity appIdentity();

} // namespace engine
