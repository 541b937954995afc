#include "app/GameIdentity.h"

namespace {

// Before main: the first writable folder or window any program of the game asks for
// is already the game's. Linked into each such program with the scene flow.
const bool kGiven = (engine::setAppIdentity(gameIdentity()), true);

} // namespace

engine::AppIdentity gameIdentity() {
    engine::AppIdentity identity;
    identity.name = "velquor";
    identity.dataDirVariable = "VELQUOR_DATA_DIR";
    identity.windowTitle = "Velquor";
    return identity;
}
