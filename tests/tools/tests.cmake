kt_test(test_tools
  SOURCES ${CMAKE_SOURCE_DIR}/tests/tools/gendata_test.cpp
          ${CMAKE_SOURCE_DIR}/tests/tools/gendata_reader_test.cpp
          $<TARGET_OBJECTS:kt_gendata_objects>
  SUBSYSTEMS input symmetry sorting common)
target_include_directories(test_tools PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(test_tools PRIVATE KT_GENDATA="$<TARGET_FILE:kt_gendata>")
add_dependencies(test_tools kt_gendata)
