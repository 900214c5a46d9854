# Sources of this subsystem, relative to this folder.
set(KT_SOURCES_embedding
  lapack.cpp
  solve_mds.cpp
  multistart.cpp
  jacobi.cpp
  inertia.cpp
)
