#include "puzzle/ResultWindow.h"

void ResultWindow::show(Game*) {}
void ResultWindow::shareScore(Game*) {}
