// With a display present but no session bus, libdbus (reached through SDL's
// window start-up) autolaunches a bus and keeps a buffer until dbus_shutdown,
// which this SDL never calls. That is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
