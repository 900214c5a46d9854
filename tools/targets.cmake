# Developer tools: the synthetic reflection-file generator.
add_executable(kt_gendata
  ${CMAKE_SOURCE_DIR}/tools/kt_gendata.cpp ${CMAKE_SOURCE_DIR}/tools/gendata.cpp)
kt_objects(kt_gendata symmetry common)

# The generator's tests sit with the subsystem tests but are declared here, next to the tool.
if(KT_TESTS AND EXISTS ${CMAKE_SOURCE_DIR}/tests/tools/tests.cmake)
  include(${CMAKE_SOURCE_DIR}/tests/tools/tests.cmake)
endif()
