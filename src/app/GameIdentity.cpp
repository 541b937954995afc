#include "app/GameIdentity.h"

#include "app/AppDelegate.h"
#include "engine/io/JniHelper.h"

namespace {

// Before main: the first writable folder or window any program of the game asks for
// is already the game's, and a VM loading the game as a library starts the delegate.
// Linked into each such program with the scene flow.
const bool kGiven = (engine::setAppIdentity(gameIdentity()),
                     engine::JniHelper::setNativeEntry(&AppDelegate::startFromNativeEntry), true);

} // namespace

engine::AppIdentity gameIdentity() {
    engine::AppIdentity identity;
    identity.name = "velquor";
    identity.variablePrefix = "VELQUOR";
    identity.windowTitle = "Velquor";
    return identity;
}
