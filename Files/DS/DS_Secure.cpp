#include "Files/DS/DS_Secure.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Code/Text.h"
#include "Files/IO/JSON/IO_JSON_Map.h"
#include "Files/Support/Base64.h"
#include "Files/Support/SHA1.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
using MachineIdFn = void (*)(char* out, size_t capacity);
constinit MachineIdFn s_machineId = nullptr;
constexpr size_t kIdCapacity = 256;

void Digest(const std::string& text, uint32_t words[SHA1_HASH_WORDS]) {
  SHA1Context context;
  SHA1_Reset(&context);
  SHA1_Update(&context, text.c_str(), text.size() + 1);  // the NUL too
  SHA1_Final(&context);
  for (int i = 0; i < SHA1_HASH_WORDS; ++i) words[i] = context.intermediateHash[i];
}
}  // namespace

void DSMap_SignatureOf(const char* machineId, char out[DS_SIGNATURE_LENGTH + 1]) {
  std::string id = machineId && *machineId ? machineId : "NOT SUPPORTED";
  const DSSignatureSetting& s = DS_SIGNATURE_SETTING;
  size_t k = static_cast<unsigned char>(id[s.indexPosition % id.size()]) % id.size();
  unsigned code = static_cast<unsigned char>(id[k]) ^ (k % 2 == 0 ? s.evenKey : s.oddKey);
  char decimal[8];
  std::snprintf(decimal, sizeof decimal, "%03u", code);
  std::string altered = id;
  altered.insert(k, decimal);
  uint32_t a[SHA1_HASH_WORDS], b[SHA1_HASH_WORDS];
  Digest(altered, a);
  Digest(decimal, b);
  for (int i = 0; i < SHA1_HASH_WORDS; ++i) std::snprintf(out + 16 * i, 17, "%08x%08x", a[i], b[i]);
}

void DSMap_SetMachineIdHook(void (*id)(char* out, size_t capacity)) { s_machineId = id; }

char* DSMap_MachineSignature() {
  char id[kIdCapacity];
  id[0] = '\0';
  if (s_machineId) s_machineId(id, sizeof id);
  auto* signature = static_cast<char*>(QZ_ALLOC(DS_SIGNATURE_LENGTH + 1));
  DSMap_SignatureOf(id, signature);
  return signature;
}

bool DSMap_CheckSignature(const char* characters) {
  if (!characters) return false;
  char* expected = DSMap_MachineSignature();
  bool same = true;
  for (int group = 0; group < DS_SIGNATURE_LENGTH / 8; ++group)
    if (std::memcmp(characters + 8 * group, expected + 8 * group, 8) != 0) same = false;
  QZ_FREE(expected);
  return same;
}

char* DSMap_SecureText(int32_t mapId) {
  char* json = nullptr;
  JSON_EncodeMap(mapId, &json);
  const char* text = json ? json : "{ }";
  int64_t bytes = int64_t(std::strlen(text)) + 1;  // with its NUL
  int64_t encoded = Base64_EncodedLength(bytes);
  auto* out = static_cast<char*>(QZ_ALLOC(size_t(DS_SIGNATURE_LENGTH + encoded + 1)));
  char* signature = DSMap_MachineSignature();
  std::memcpy(out, signature, DS_SIGNATURE_LENGTH);
  QZ_FREE(signature);
  Base64_Encode(text, bytes, out + DS_SIGNATURE_LENGTH);
  QZ_FREE(json);
  return out;
}

int32_t DSMap_FromSecureBytes(const uint8_t* bytes, int64_t length) {
  if (!bytes || length < DS_SIGNATURE_LENGTH) return -1;
  std::string signature(reinterpret_cast<const char*>(bytes), DS_SIGNATURE_LENGTH);
  if (!DSMap_CheckSignature(signature.c_str())) return -1;
  // The rest as text: it ends at its first NUL or at the end of the bytes.
  std::string rest(reinterpret_cast<const char*>(bytes) + DS_SIGNATURE_LENGTH, size_t(length - DS_SIGNATURE_LENGTH));
  rest.resize(std::strlen(rest.c_str()));
  int64_t capacity = (length - DS_SIGNATURE_LENGTH + 1) * 3 / 4 + 4;
  auto* json = static_cast<uint8_t*>(QZ_ALLOC(size_t(capacity)));
  Base64_Decode(rest.c_str(), capacity, json, true);
  int32_t id = JSON_DecodeToMap(reinterpret_cast<const char*>(json), -1);
  QZ_FREE(json);
  return id;
}
