kt_test(test_driver
  SOURCES ${CMAKE_SOURCE_DIR}/tests/driver/command_line_test.cpp
          ${CMAKE_SOURCE_DIR}/tests/driver/wpdb_test.cpp
          ${CMAKE_SOURCE_DIR}/tests/driver/clusters_test.cpp
          ${CMAKE_SOURCE_DIR}/tests/driver/inp_file_test.cpp
  SUBSYSTEMS driver input embedding clustering symmetry sorting common)
