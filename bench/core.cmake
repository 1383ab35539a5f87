velloran_add_bench(NAME core_bench SOURCES core_bench.cpp LIBS velloran_core)
