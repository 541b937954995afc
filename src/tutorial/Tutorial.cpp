#include "tutorial/Tutorial.h"

Tutorial* Tutorial::scene() {
    return nullptr;
}

bool Tutorial::init() {
    return false;
}

void Tutorial::showContents() {}
void Tutorial::spawnGrid(int) {}
void Tutorial::deployBoard() {}
void Tutorial::gachaResult() {}
