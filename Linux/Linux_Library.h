// Native shared libraries: open one by path (every symbol bound at once,
// none shared with later loads), look up an exported symbol, close it.
// A path without '/' goes to the system's library search.
#pragma once

// The library's handle, or null; a failure's reason is LinuxLibrary_Error's.
void* LinuxLibrary_Open(const char* path);
// The exported symbol's address, or null (the reason then is LinuxLibrary_Error's).
void* LinuxLibrary_Find(void* library, const char* name);
// Null is ignored.
void LinuxLibrary_Close(void* library);
// The reason the last open or lookup of this thread failed ("" when none);
// the text stays until the thread's next open or failed lookup.
const char* LinuxLibrary_Error();
