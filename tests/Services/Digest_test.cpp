// The digest and base64 builtins against python3's hashlib and base64 over
// a table of texts (the empty text, ASCII, non-ASCII, code points above
// 0xFFFF in the 16-bit form), and the file digests over files in the save
// area and at the read location.
#include "Common/CallBuiltin.h"
#include "Files/Code/RefCountedString.h"
#include "Files/IO/IO_File.h"
#include "Services/ServicesTest.h"

namespace {

const char* const kTexts[] = {
    "",
    "abc",
    "The quick brown fox jumps over the lazy dog",
    "h\xc3\xa9llo w\xc3\xb6rld",                  // é, ö
    "\xe2\x82\xac 100",                            // €
    "\xf0\x9f\x98\x80 smile \xf0\x90\x8d\x88",     // U+1F600, U+10348
    "\xf4\x8f\xbf\xbf",                            // U+10FFFF
};

const char* const kBuiltins[] = {"md5_string_utf8", "md5_string_unicode", "sha1_string_utf8",
                                 "sha1_string_unicode", "base64_encode"};

// The 16-bit form: a code point above 0xFFFF as its low 16 bits, then the
// bits above them.
constexpr const char* kReference = R"(import base64, hashlib, sys
def sixteen(text):
    out = b''
    for ch in text:
        c = ord(ch)
        out += (c & 0xFFFF).to_bytes(2, 'little')
        if c > 0xFFFF:
            out += (c >> 16).to_bytes(2, 'little')
    return out
for line in open('texts.txt').read().split('\n'):
    data = bytes.fromhex(line)
    text = data.decode('utf-8')
    print(hashlib.md5(data).hexdigest())
    print(hashlib.md5(sixteen(text)).hexdigest())
    print(hashlib.sha1(data).hexdigest())
    print(hashlib.sha1(sixteen(text)).hexdigest())
    print(base64.b64encode(data).decode())
)";

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

class DigestTest : public ServicesTest {
 protected:
  std::string Call(const char* name, const char* text) {
    RValue arg = RValue_MakeUnset();
    RValue_CreateString(&arg, text);
    arg.flags = 0;
    ScopedRValue result;
    const std::string error = Test_CallBuiltin(name, {arg}, result.value());
    RValue_Release(&arg);
    if (!error.empty()) return "error: " + error;
    const char* answer = RValue_GetCString(result.value());
    return answer ? answer : "(not a string)";
  }
};

TEST_F(DigestTest, StringDigestsAndBase64MatchPython) {
  QZ_SKIP_UNLESS(tool_test::HaveTool("python3"), "python3 is needed to check the digests");
  std::string lines;
  for (const char* text : kTexts) lines += (text == kTexts[0] ? "" : "\n") + Hex(text);
  WriteFile("texts.txt", lines);
  const std::string reference = Python(kReference);
  std::string ours;
  for (const char* text : kTexts)
    for (const char* builtin : kBuiltins) ours += Call(builtin, text) + "\n";
  EXPECT_EQ(ours, reference);
}

TEST_F(DigestTest, Base64DecodesWhatItEncodes) {
  for (const char* text : kTexts) EXPECT_EQ(Call("base64_decode", Call("base64_encode", text).c_str()), text);
  EXPECT_EQ(Call("base64_decode", "YWJj"), "abc");
  EXPECT_EQ(Call("base64_decode", "YW"), "a") << "a short last group gives its whole bytes";
  EXPECT_EQ(Call("base64_decode", "YQBi"), "a") << "the text ends at a decoded NUL";
}

TEST_F(DigestTest, FileDigestsReadTheSaveAreaFirstThenTheReadLocation) {
  QZ_SKIP_UNLESS(tool_test::HaveTool("python3"), "python3 is needed to check the digests");
  Python(
      "import random\n"
      "random.seed(29)\n"
      "open('blob.bin', 'wb').write(bytes(random.randrange(256) for _ in range(200003)))\n"
      "import os; os.makedirs('read', exist_ok=True)\n"
      "open('read/only.bin', 'wb').write(b'read location')\n"
      "open('read/blob.bin', 'wb').write(b'shadowed')\n");
  File_SetReadFolder(Path("read").c_str());
  const std::string expected = Python(
      "import hashlib\n"
      "for name in ['blob.bin', 'read/only.bin']:\n"
      "    data = open(name, 'rb').read()\n"
      "    print(hashlib.md5(data).hexdigest())\n"
      "    print(hashlib.sha1(data).hexdigest())\n");
  const std::string ours = Call("md5_file", "blob.bin") + "\n" + Call("sha1_file", "blob.bin") + "\n" +
                           Call("md5_file", "only.bin") + "\n" + Call("sha1_file", "only.bin") + "\n";
  File_SetReadFolder(nullptr);
  EXPECT_EQ(ours, expected);
}

}  // namespace
