// What the leak checker must not report in sanitized test programs, compiled into each of them:
// fontconfig keeps the parts of its patterns behind offsets rather than pointers, so the checker
// cannot see that the font map's caches still hold them; SDL leaves libdbus's connection state
// for the process's end (dbus_shutdown is for the last user only).
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
