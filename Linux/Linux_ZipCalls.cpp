// libzip opened on the first archive a script unpacks (Linux_LazyLibrary.h):
// a program that unpacks none maps none of it and the compression and
// cryptography libraries it pulls in. Each libzip function the runner calls
// is defined here under its own name; without the library no archive opens
// and LinuxZip_LoadError says why.
#include "Linux/Linux_ZipCalls.h"

#include <zip.h>

#include "Linux/Linux_LazyLibrary.h"

namespace {
constinit CLazyLibrary s_zip{"libzip.so.4"};
}  // namespace

const char* LinuxZip_LoadError() { return LazyLibrary_Error(s_zip); }

QZ_LAZY_CALL(s_zip, nullptr, zip_t*, zip_fdopen, (int fd, int flags, int* error), (fd, flags, error))
QZ_LAZY_CALL(s_zip, -1, zip_int64_t, zip_get_num_entries, (zip_t* archive, zip_flags_t flags), (archive, flags))
QZ_LAZY_CALL(s_zip, , void, zip_stat_init, (zip_stat_t* stat), (stat))
QZ_LAZY_CALL(s_zip, -1, int, zip_stat_index, (zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat),
             (archive, index, flags, stat))
QZ_LAZY_CALL(s_zip, nullptr, zip_file_t*, zip_fopen_index, (zip_t* archive, zip_uint64_t index, zip_flags_t flags),
             (archive, index, flags))
QZ_LAZY_CALL(s_zip, -1, zip_int64_t, zip_fread, (zip_file_t* file, void* into, zip_uint64_t length),
             (file, into, length))
// What libzip gave back is closed by libzip; nothing was given without it.
QZ_LAZY_CALL_IF_OPEN(s_zip, -1, int, zip_fclose, (zip_file_t* file), (file))
QZ_LAZY_CALL_IF_OPEN(s_zip, , void, zip_discard, (zip_t* archive), (archive))
