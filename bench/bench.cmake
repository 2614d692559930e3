# A short run of the benchmark binary, so that it keeps building and running:
# the byte and allocation checks in full, every benchmark for a few
# milliseconds, no timing asserted.
if(KVZDT_BUILD_TESTS)
  add_test(NAME kvzdt_bench_short
    COMMAND kvzdt_bench --kvzdt_quick --benchmark_min_time=0.005)
  set_tests_properties(kvzdt_bench_short PROPERTIES LABELS "bench" TIMEOUT 300)
endif()
