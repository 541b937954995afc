#include "state/DataManager.h"
#include "ui/Modal.h"
