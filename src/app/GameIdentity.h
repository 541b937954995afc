#pragma once

#include "engine/core/AppIdentity.h"

// The game as the engine names it: the folder "velquor" under the data home,
// $VELQUOR_DATA_DIR for a folder of one's own, the window title "Velquor".
// Given to the engine when a program linking the game starts (GameIdentity.cpp).
engine::AppIdentity gameIdentity();
