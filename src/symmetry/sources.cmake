# Sources of this subsystem, relative to this folder.
set(KT_SOURCES_symmetry
  cell.cpp
  reduce.cpp
  spgnam.cpp
  symops.cpp
)
