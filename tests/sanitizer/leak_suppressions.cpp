// What the leak checker is not to report, linked into every program of the sanitizer build: the
// D-Bus client library keeps a buffer for the life of its connection thread, which Qt's X11
// platform starts (for the accessibility bus) and never joins, so it is still held at exit.
// It is the library's, not the program's; every leak of the program's own is still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

// Quietly: a program's standard error is part of what the tests check.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
