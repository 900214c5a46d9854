// Keeps every subsystem's object library non-empty while it is being built up.
