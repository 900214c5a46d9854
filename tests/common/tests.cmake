kt_test(test_common
  SOURCES ${CMAKE_SOURCE_DIR}/tests/common/text_test.cpp
          ${CMAKE_SOURCE_DIR}/tests/common/stop_test.cpp
  SUBSYSTEMS common)
