// The target that owns a kind's shared precompiled header; it has no code of
// its own.
int main() { return 0; }
