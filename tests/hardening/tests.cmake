# Bad-input tests: the real program on broken reflection files and unwritable working folders.
kt_test(test_hardening
  SOURCES ${CMAKE_SOURCE_DIR}/tests/hardening/bad_input_test.cpp
  SUBSYSTEMS common)
add_dependencies(test_hardening korvel_tessaronde)
