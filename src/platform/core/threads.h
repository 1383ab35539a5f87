#pragma once
// Whether the build can start threads. The browser build has none (threads there need shared
// memory, which a page only gets under cross-origin isolation): work meant for a worker runs on
// the main thread instead.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define VELLORAN_NO_THREADS 1
#endif
