kt_test(test_symmetry_reduce
        SOURCES ${CMAKE_SOURCE_DIR}/tests/symmetry/reduce_test.cpp
                ${CMAKE_SOURCE_DIR}/tests/symmetry/cell_test.cpp
                ${CMAKE_SOURCE_DIR}/tests/symmetry/spgnam_test.cpp
        SUBSYSTEMS symmetry common)
kt_test(test_symmetry_tables
        SOURCES ${CMAKE_SOURCE_DIR}/tests/symmetry/symops_test.cpp
        SUBSYSTEMS symmetry common)
# Operator tables against gemmi (Debian's python3-gemmi), and the committed tables against
# their generator.
add_executable(dump_symops ${CMAKE_SOURCE_DIR}/tests/symmetry/dump_symops.cpp)
kt_objects(dump_symops symmetry common)
add_dependencies(test_symmetry_tables dump_symops)
find_program(KT_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(KT_SYSTEM_PYTHON3 python3)
add_test(NAME test_symmetry_tables_gemmi
         COMMAND ${KT_SYSTEM_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/symmetry/check_symops_gemmi.py
                 $<TARGET_FILE:dump_symops>)
add_test(NAME test_symmetry_tables_generated
         COMMAND ${KT_SYSTEM_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/gen_symops_tables.py --check
                 ${CMAKE_SOURCE_DIR}/src/symmetry/symops_tables.hpp)
# Reduction and centric test against gemmi, through a probe that answers reflection queries.
add_executable(reduce_probe ${CMAKE_SOURCE_DIR}/tests/symmetry/reduce_probe.cpp)
kt_objects(reduce_probe symmetry common)
add_dependencies(test_symmetry_reduce reduce_probe)
add_test(NAME test_symmetry_reduce_gemmi
         COMMAND ${KT_SYSTEM_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/symmetry/check_reduce_gemmi.py
                 $<TARGET_FILE:reduce_probe>)
