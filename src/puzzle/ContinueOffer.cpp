#include "puzzle/ContinueOffer.h"

void ContinueOffer::show(Game*) {}
void ContinueOffer::onVideoWatched(Game*) {}
Modal* ContinueOffer::getOpenWindow(Game*) { return nullptr; }
