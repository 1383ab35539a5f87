# The replay of every level's stored lines, in game seconds played per second of wall time.
velloran_add_bench(NAME levels_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/levels_bench.cpp
  LIBS velloran_levelcheck)
