# Sources of this subsystem, relative to this folder.
set(KT_SOURCES_input
)
