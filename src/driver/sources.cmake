# Sources of this subsystem, relative to this folder.
set(KT_SOURCES_driver
  clusters.cpp
  command_line.cpp
  inp_file.cpp
  korvelcluster.cpp
  output_file.cpp
  wpdb.cpp
)
