#include "puzzle/MissionDisplay.h"

void MissionDisplay::showProgress(Game*) {}
void MissionDisplay::showWindow(Game*) {}
