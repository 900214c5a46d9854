# The driver's own parts, compiled here without the run sequence, so these tests need only
# the sorting and common subsystems.
kt_test(test_driver
  SOURCES ${CMAKE_SOURCE_DIR}/tests/driver/command_line_test.cpp
          ${CMAKE_SOURCE_DIR}/tests/driver/wpdb_test.cpp
          ${CMAKE_SOURCE_DIR}/tests/driver/clusters_test.cpp
          ${CMAKE_SOURCE_DIR}/tests/driver/inp_file_test.cpp
          ${CMAKE_SOURCE_DIR}/src/driver/clusters.cpp
          ${CMAKE_SOURCE_DIR}/src/driver/command_line.cpp
          ${CMAKE_SOURCE_DIR}/src/driver/inp_file.cpp
          ${CMAKE_SOURCE_DIR}/src/driver/output_file.cpp
          ${CMAKE_SOURCE_DIR}/src/driver/wpdb.cpp
  SUBSYSTEMS sorting common)
