// What the leak checker is not to report, linked into every program of the sanitizer build:
// - the D-Bus client library keeps a buffer for the life of its connection thread, which Qt's X11
//   platform starts (for the accessibility bus) and never joins, so it is still held at exit;
// - fontconfig keeps the configuration it read for the life of the process, as every program
//   that uses it does (Qt gives it back when its font database goes; a window's start that ends
//   before Qt starts, for want of a display, has had it read all the same), and links its parts
//   by offsets the checker cannot follow.
// They are the libraries', not the program's; every leak of the program's own is still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libfontconfig.so\n"; }

// Quietly: a program's standard error is part of what the tests check.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
