# libFuzzer targets (clang): the command line, the first pass, the second pass and a whole run.
# Seeds are in tests/fuzz/seeds/; see tests/fuzz/README.md for how to run them.
set(KT_FUZZ_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
foreach(sub IN LISTS KT_SUBSYSTEMS)
  target_compile_options(kt_${sub} PRIVATE ${KT_FUZZ_SANITIZE})
endforeach()
# Everything else that links the instrumented objects needs the same runtimes.
foreach(exe IN ITEMS korvel_tessaronde kt_gendata kt_bench)
  if(TARGET ${exe})
    target_link_options(${exe} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
  endif()
endforeach()

function(kt_fuzz_target name)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/${name}.cpp)
  kt_objects(${name} ${ARGN})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined
                         -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()

kt_fuzz_target(fuzz_command_line driver clustering embedding input symmetry sorting common)
kt_fuzz_target(fuzz_first_pass driver clustering embedding input symmetry sorting common)
kt_fuzz_target(fuzz_second_pass driver clustering embedding input symmetry sorting common)
kt_fuzz_target(fuzz_run driver clustering embedding input symmetry sorting common)
