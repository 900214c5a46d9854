# End-to-end tests: the real program run in fresh temporary folders, on synthetic data from
# kt_gendata and on the reviewed files in tests/data.
kt_test(test_e2e
  SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/e2e_test.cpp
  SUBSYSTEMS common)
target_compile_definitions(test_e2e PRIVATE KT_GENDATA="$<TARGET_FILE:kt_gendata>")
add_dependencies(test_e2e korvel_tessaronde kt_gendata)
# Where the machine's BLAS and LAPACK flavours live, for the test that runs the program under them.
target_compile_definitions(test_e2e PRIVATE KT_MULTIARCH_LIBDIR="${KT_MULTIARCH_LIBDIR}")
