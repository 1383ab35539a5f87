#pragma once
// The GL entry points of the GL backend: libepoxy's desktop OpenGL, or in the browser build the
// WebGL 2 context Emscripten exposes as OpenGL ES 3.0. The backend only calls what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
