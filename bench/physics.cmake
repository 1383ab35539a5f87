# Fixed-step cost of piles through our physics layer against bare Bullet in the same run.
velloran_add_bench(NAME physics_bench SOURCES physics_bench.cpp
  LIBS velloran_physics PkgConfig::BULLET)
