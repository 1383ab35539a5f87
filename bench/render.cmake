# Frame time of the GL renderer; needs a display (run under xvfb-run for software GL).
velloran_add_bench(NAME render_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp
  LIBS velloran_render PkgConfig::EPOXY)
