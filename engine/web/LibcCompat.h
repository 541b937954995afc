#pragma once
// What glibc declares and Emscripten's libc lacks; the browser build includes this in every
// file of ours, so the sources need no check of which libc they build on.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
uint32_t arc4random(void);
#ifdef __cplusplus
}
#endif
