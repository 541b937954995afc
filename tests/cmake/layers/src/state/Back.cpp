#include "state/DataManager.h"
#include "ui/Header.h"
