#include "engine/web/LibcCompat.h"

#include <unistd.h>

// The browser's cryptographic source, as glibc's arc4random uses the kernel's.
extern "C" uint32_t arc4random(void) {
    uint32_t value = 0;
    (void)getentropy(&value, sizeof value);
    return value;
}
