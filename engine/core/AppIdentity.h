#pragma once

#include <string>

namespace engine {

// What the engine says of the application it runs. The application sets it before
// the engine starts; the defaults name no application in particular.
struct AppIdentity {
    // The writable folder's name under the data home, and the io log's prefix.
    std::string name = "app";
    // The environment variable that names the writable folder outright.
    std::string dataDirVariable = "APP_DATA_DIR";
    std::string windowTitle = "App";
};

void setAppIdentity(AppIdentity identity);
AppIdentity appIdentity();

} // namespace engine
