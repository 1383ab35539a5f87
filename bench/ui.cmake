# The UI's layout, draw-list and frame costs for a full screen of widgets: headless through the
# null renderer, and through the GL renderer when a display is there (xvfb-run for software GL).
velloran_add_bench(NAME ui_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp
  LIBS velloran_ui velloran_render PkgConfig::EPOXY)
