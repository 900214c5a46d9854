# Benchmarks: the harness that times both passes; bench/run.sh drives it on a generated file.
if(KT_BENCH)
  add_executable(kt_bench ${CMAKE_SOURCE_DIR}/bench/kt_bench.cpp)
  kt_objects(kt_bench input symmetry sorting common)
endif()
