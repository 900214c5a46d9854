# Developer tools: the synthetic reflection-file generator. Its library part is compiled once,
# for the tool and for its tests.
add_library(kt_gendata_objects OBJECT ${CMAKE_SOURCE_DIR}/tools/gendata.cpp)
target_include_directories(kt_gendata_objects PRIVATE ${CMAKE_SOURCE_DIR}/src)
add_executable(kt_gendata
  ${CMAKE_SOURCE_DIR}/tools/kt_gendata.cpp $<TARGET_OBJECTS:kt_gendata_objects>)
kt_objects(kt_gendata symmetry common)

# The generator's tests sit with the subsystem tests but are declared here, next to the tool.
if(KT_TESTS AND EXISTS ${CMAKE_SOURCE_DIR}/tests/tools/tests.cmake)
  include(${CMAKE_SOURCE_DIR}/tests/tools/tests.cmake)
endif()
