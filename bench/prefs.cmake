velloran_add_bench(NAME prefs_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/prefs_bench.cpp
  LIBS velloran_prefs)
