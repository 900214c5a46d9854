kt_test(test_input
  SOURCES
    ${CMAKE_SOURCE_DIR}/tests/input/cc_sums_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/input/first_pass_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/input/free_read_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/input/group_sums_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/input/resolution_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/input/second_pass_test.cpp
  SUBSYSTEMS input symmetry sorting common)
