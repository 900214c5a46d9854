kt_test(test_clustering
  SOURCES ${CMAKE_SOURCE_DIR}/tests/clustering/cluster_test.cpp
          ${CMAKE_SOURCE_DIR}/tests/clustering/findcluster_test.cpp
  SUBSYSTEMS clustering sorting common)
