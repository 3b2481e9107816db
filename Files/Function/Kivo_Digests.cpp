// MD5 and SHA-1 of strings and files as lower-case hexadecimal, and base64
// of strings.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Kivo_Functions_Groups.h"
#include "Files/IO/IO_File.h"
#include "Files/Support/Base64.h"
#include "Files/Support/MD5.h"
#include "Files/Support/SHA1.h"
#include "Files/Support/UTF8.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Files are hashed in pieces of this size, so memory use does not grow with the file.
constexpr size_t kFileChunk = 64 * 1024;

// CMd5 and CSha1 share no base class. The templates below only need a default constructor that
// starts the digest, Update and Hex, so another digest with that shape would fit as well.
struct CMd5 {
  MD5Context c;
  CMd5() { MD5_Init(&c); }
  void Update(const void* bytes, uint64_t n) { MD5_Update(&c, bytes, n); }
  // Finishes the context, so it is called once, after the last Update.
  std::string Hex() {
    MD5_Final(&c);
    char text[33];
    // Each byte becomes two digits and snprintf adds a NUL that the next round overwrites. Byte 15
    // lands at offset 30 and its NUL at 32, the last place in text.
    for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", c.digest[i]);
    return text;
  }
};

struct CSha1 {
  SHA1Context c;
  CSha1() { SHA1_Reset(&c); }
  void Update(const void* bytes, uint64_t n) { SHA1_Update(&c, bytes, n); }
  std::string Hex() {
    SHA1_Final(&c);
    char text[41];
    // SHA-1 keeps its result as 32-bit words, so each prints as eight digits with leading zeros:
    // 0x0000ABCD gives "0000abcd". Five words fill 40 characters, and the NUL takes the 41st.
    for (int i = 0; i < SHA1_HASH_WORDS; ++i) std::snprintf(text + 8 * i, 9, "%08x", c.intermediateHash[i]);
    return text;
  }
};

// The text as 16-bit units, little-endian: a code point above 0xFFFF gives
// its low 16 bits, then the bits above them.
std::vector<uint8_t> SixteenBitForm(const char* text) {
  std::vector<uint8_t> bytes;
  // Low byte first: the unit 0x20AC is stored as AC 20.
  auto put = [&](uint32_t unit) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>((unit >> 8) & 0xFF));
  };
  while (*text) {
    // Decoding advances text past the whole character, which is what moves the loop on. U+1F600
    // gives the units F600 and 0001, so the bytes 00 F6 01 00; these are not UTF-16 surrogates,
    // and the digest depends on that.
    const uint32_t c = UTF8_DecodeChar(&text);
    put(c & 0xFFFF);
    if (c > 0xFFFF) put(c >> 16);
  }
  return bytes;
}

template <typename Digest>
void HashString(RValue& result, RValue* args) {
  const char* text = Arg_GetString(args, 0);
  Digest d;
  // The NUL is not hashed. An empty string still gives a full digest, that of zero bytes.
  d.Update(text, std::strlen(text));
  RValue_SetString(&result, d.Hex().c_str());
}

template <typename Digest>
void HashSixteenBit(RValue& result, RValue* args) {
  const std::vector<uint8_t> units = SixteenBitForm(Arg_GetString(args, 0));
  Digest d;
  d.Update(units.data(), units.size());
  RValue_SetString(&result, d.Hex().c_str());
}

// The file's path in the save area, else at the read location; "" when it
// is in neither.
std::string PathOf(const char* name) {
  char path[FILE_BUILTIN_PATH_CAPACITY];
  // A location counts only if the file exists there and its path fits the buffer; otherwise the
  // next one is tried. The save area comes first, so a saved file hides one of the same name at
  // the read location.
  if (File_ExistsInSaveArea(name) && File_ResolveSavePath(path, FILE_BUILTIN_PATH_CAPACITY, name)) return path;
  if (File_ExistsAtReadPath(name) && File_ResolveReadPath(path, FILE_BUILTIN_PATH_CAPACITY, name)) return path;
  return "";
}

template <typename Digest>
void HashFile(RValue& result, RValue* args) {
  // Stays the answer when the file is not found or cannot be opened. An empty file that opens
  // gives the digest of zero bytes instead, so scripts can tell the two apart.
  RValue_SetString(&result, "");
  const std::string path = PathOf(Arg_GetString(args, 0));
  if (path.empty()) return;
  std::FILE* file = File_OpenUTF8(path.c_str(), "rb");
  if (!file) return;
  std::vector<uint8_t> chunk(kFileChunk);
  Digest d;
  size_t n = 0;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) d.Update(chunk.data(), n);
  std::fclose(file);
  RValue_SetString(&result, d.Hex().c_str());
}

QZ_BUILTIN(F_Md5StringUtf8) { HashString<CMd5>(result, args); }
QZ_BUILTIN(F_Md5StringUnicode) { HashSixteenBit<CMd5>(result, args); }
QZ_BUILTIN(F_Md5File) { HashFile<CMd5>(result, args); }
QZ_BUILTIN(F_Sha1StringUtf8) { HashString<CSha1>(result, args); }
QZ_BUILTIN(F_Sha1StringUnicode) { HashSixteenBit<CSha1>(result, args); }
QZ_BUILTIN(F_Sha1File) { HashFile<CSha1>(result, args); }

QZ_BUILTIN(F_Base64Encode) {
  const char* text = Arg_GetString(args, 0);
  const auto length = static_cast<int64_t>(std::strlen(text));
  // The extra byte is for the NUL. The vector starts zeroed, so the text is terminated right after
  // the encoded characters.
  std::vector<char> encoded(static_cast<size_t>(Base64_EncodedLength(length)) + 1);
  Base64_Encode(text, length, encoded.data());
  RValue_SetString(&result, encoded.data());
}

QZ_BUILTIN(F_Base64Decode) {
  const char* text = Arg_GetString(args, 0);
  // Four characters decode to at most three bytes, and 4 bytes are added as margin: 8 characters
  // give 8 * 3 / 4 + 4 = 10 for up to 6 bytes.
  const auto capacity = static_cast<int64_t>(std::strlen(text) * 3 / 4 + 4);
  auto* bytes = static_cast<uint8_t*>(QZ_ALLOC(static_cast<size_t>(capacity)));
  Base64_Decode(text, capacity, bytes, true);
  RValue_SetString(&result, reinterpret_cast<const char*>(bytes));
  // Released only after RValue_SetString has read the text from it.
  QZ_FREE(bytes);
}

const CBuiltinDef kDigestRows[] = {
    {"md5_string_utf8", F_Md5StringUtf8, 1},
    {"md5_string_unicode", F_Md5StringUnicode, 1},
    {"md5_file", F_Md5File, 1},
    {"sha1_string_utf8", F_Sha1StringUtf8, 1},
    {"sha1_string_unicode", F_Sha1StringUnicode, 1},
    {"sha1_file", F_Sha1File, 1},
    {"base64_encode", F_Base64Encode, 1},
    {"base64_decode", F_Base64Decode, 1},
};

}  // namespace

// kDigestRows is private to this file; InitKivoFunctions gets at it through this group.
CBuiltinGroup KivoBuiltins_Digests() { return Function_MakeGroup(kDigestRows); }
