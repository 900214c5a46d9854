# Sources of this subsystem, relative to this folder.
set(KT_SOURCES_input
  cc_sums.cpp
  first_pass.cpp
  free_read.cpp
  pass_common.cpp
  resolution.cpp
  group_sums.cpp
  second_pass.cpp
)
