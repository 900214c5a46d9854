# Sources of this subsystem, relative to this folder.
set(KT_SOURCES_clustering
  cluster.cpp
  findcluster.cpp
)
