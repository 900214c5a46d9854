kt_test(test_sorting SOURCES ${CMAKE_SOURCE_DIR}/tests/sorting/myqsort_test.cpp
        SUBSYSTEMS sorting common)
