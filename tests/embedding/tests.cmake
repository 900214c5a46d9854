kt_test(test_embedding
  SOURCES
    ${CMAKE_SOURCE_DIR}/tests/embedding/lapack_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/embedding/solve_mds_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/embedding/multistart_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/embedding/jacobi_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/embedding/inertia_test.cpp
  SUBSYSTEMS embedding sorting common)
