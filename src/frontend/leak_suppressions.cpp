// The window's leak check (in the sanitizer build): the system's D-Bus library, which SDL uses,
// keeps a buffer it never frees; that one allocation is not the program's. Nothing of the
// program is suppressed, and the suppression is used without a word on standard error.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
