// Anchor for the static library that gathers the module objects.
