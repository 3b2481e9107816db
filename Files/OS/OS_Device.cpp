#include "Files/OS/OS_Device.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Files/Support/SHA1.h"
#include "Linux/Linux_MachineId.h"
#include "Files/DS/DS_Secure.h"
#include "Platform/Globals/Globals.h"

namespace {

// The key of the identifier's hash: fixed, so that the identifier (and the
// map files signed with it) stays the same from run to run.
constexpr const char kKey[] = "Quillory device identifier";
constexpr size_t kBlock = 64;
constexpr size_t kDigest = 20;
constexpr size_t kIdBytes = 16;
constexpr size_t kMachineIdCapacity = 1024;

void Sha1(const uint8_t* first, size_t firstLength, const void* second, size_t secondLength, uint8_t out[kDigest]) {
  SHA1Context c;
  SHA1_Reset(&c);
  SHA1_Update(&c, first, firstLength);
  SHA1_Update(&c, second, secondLength);
  SHA1_Final(&c);
  SHA1_GetDigest(&c, out);
}

// HMAC-SHA-1 (RFC 2104) of the message under the key.
void HmacSha1(const char* key, size_t keyLength, const char* message, size_t length, uint8_t out[kDigest]) {
  uint8_t inner[kBlock] = {}, outer[kBlock] = {};
  std::memcpy(inner, key, keyLength < kBlock ? keyLength : kBlock);
  std::memcpy(outer, inner, kBlock);
  for (size_t i = 0; i < kBlock; ++i) {
    inner[i] ^= 0x36;
    outer[i] ^= 0x5c;
  }
  uint8_t innerDigest[kDigest];
  Sha1(inner, kBlock, message, length, innerDigest);
  Sha1(outer, kBlock, innerDigest, kDigest, out);
}

}  // namespace

void OS_MachineGuidOf(const char* machineId, char out[33]) {
  uint8_t digest[kDigest];
  HmacSha1(kKey, sizeof kKey - 1, machineId, std::strlen(machineId), digest);
  for (size_t i = 0; i < kIdBytes; ++i) std::snprintf(out + 2 * i, 3, "%02x", digest[i]);
}

void OS_GetMachineGuid(char* out, size_t capacity) {
  if (!out || capacity == 0) return;
  char machineId[kMachineIdCapacity];
  if (!LinuxMachineId_Read(machineId, sizeof machineId)) {
    std::snprintf(out, capacity, "%s", "NOT SUPPORTED");
    return;
  }
  char id[33];
  OS_MachineGuidOf(machineId, id);
  std::snprintf(out, capacity, "%s", id);
}

// The data structures' secure saves sign with the machine's id, which lies
// above them.
void OSDevice_InstallHooks() {
  DSMap_SetMachineIdHook(&OS_GetMachineGuid);
}
