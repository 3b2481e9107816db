// The full load's chunk table and the readers the loader keeps inline: the
// global-initialisation and game-end lists and the older bytecode's fix-up.
#include "Files/Runner/Runner_Chunks.h"

#include <vector>

#include "Files/Background/Background_Main.h"
#include "Files/Graphics/Graphics_TextureChunks.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_EmbeddedImage.h"
#include "Files/Graphics/Graphics_TextureGroup.h"
#include "Files/Object/Object_Main.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Path/Path_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Runner_GeneralInfoLoad.h"
#include "Files/Runner/Runner_Language.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Sequence/AnimCurve.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Shader/EffectsManager.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sound/Audio_Group.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Tags/TagManager.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "Files/Run/Run_Commands.h"

namespace {


// Offsets count from the start of the file.
bool ReadAudioData(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  if (Audio_WAVs(payload, length, image, imageSize, 0)) return true;
  return GameFile_Refused("the audio data table does not fit the file");
}

bool ReadScripts(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  if (Script_Load(payload, length, image, imageSize)) return true;
  return GameFile_Refused("the script table does not fit the file");
}

// The embedded images, then the particle shapes that take theirs.
bool ReadEmbeddedImages(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  if (!EmbeddedImage_Load(payload, length, image, imageSize)) return false;
  Particle_CreateShapeSprites();
  return true;
}

// A u32 count, then that many i32 code ids.
bool ReadCodeList(const uint8_t* payload, size_t length, std::vector<int32_t>* out) {
  // Cleared before the table is opened, so a refused list leaves the caller with an empty vector
  // instead of the ids of an earlier read.
  out->clear();
  CEntryList ids;
  if (!GameFile_OpenEntryList(&ids, payload, length, "a code list runs past its chunk")) return false;
  for (uint32_t i = 0; i < ids.count; ++i) out->push_back(static_cast<int32_t>(ids.At(i)));
  return true;
}

// The older bytecode's opcodes, by the low five bits of the old one.
constexpr uint8_t kOpcodeMap[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                    20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};
// Old opcodes 17 to 22 all map to this one; a kind byte in the instruction word then tells the six
// comparisons apart.
constexpr uint8_t kCompare = 21;

// Bytes that follow an instruction, chosen by the type in bits 16 to 19 of its word; types not
// listed carry none. The rewrite leaves those bits alone, so the old and the new word give the
// same size.
uint32_t OperandSize(uint32_t word) {
  switch ((word >> 16) & 0xF) {
    case 0:
    case 3:
      return 8;
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
      return 4;
    default:
      return 0;
  }
}

// Rewrites one entry in place, stepping from instruction to instruction. `at` never passes
// `length`, so the unsigned `length - at` cannot wrap, and a tail of one to three bytes stays
// untouched. The operand sizes must be exact: an operand taken for an instruction would be
// altered, including variable ids that VARI_Load wrote there during the pre-scan. The pass must
// not run twice on the same code, since opcode 1 would become 5 and then 9.
void RewriteInstructions(uint8_t* code, uint32_t length) {
  for (uint32_t at = 0; length - at >= 4;) {
    const uint32_t old = Bytes_ReadU32(code + at);
    const uint32_t opcode = old >> 24;
    const uint32_t mapped = kOpcodeMap[opcode & 0x1F];
    // The low five bits of the opcode byte are replaced and its top three kept, among them 0x40,
    // which says that an operand may follow: 0x41 becomes 0x45.
    uint32_t word = (old & 0xE0FFFFFFu) | mapped << 24;
    // An old top byte of 0x13 is opcode 19: it becomes 0x15, and bits 8 to 15 take 19 - 16 = 3.
    // With the top three bits clear the kinds run from 1 to 6.
    if (mapped == kCompare) word = (word & 0xFFFF00FFu) | ((opcode - 16) & 0xFF) << 8;
    for (int i = 0; i < 4; ++i) code[at + static_cast<uint32_t>(i)] = static_cast<uint8_t>(word >> (8 * i));
    at += 4;
    if (opcode & 0x40) {
      const uint32_t operand = OperandSize(old);
      if (operand > length - at) break;  // an operand cut by the entry's end ends its code
      at += operand;
    }
  }
}

}  // namespace

// Rows with a null reader all carry one of the ignore actions. The three general-information tags
// share GEN8_Load, which learns the header generation from g_GeneralInfo and not from the tag.
const CChunkHandler g_ChunkHandlers[] = {
    {"GEN8", CHUNK_READ, GEN8_Load},
    {"GEN7", CHUNK_READ_OLD_HEADER, GEN8_Load},
    {"GENL", CHUNK_READ_OLD_HEADER, GEN8_Load},
    {"OPTN", CHUNK_READ, Option_Load},
    {"LANG", CHUNK_READ, Language_Load},
    {"EXTN", CHUNK_READ, Extension_Load},
    {"SOND", CHUNK_READ, Audio_Load},
    {"AGRP", CHUNK_READ_WITH_AUDIO, AudioGroup_Load},
    {"SPRT", CHUNK_READ, Sprite_Load},
    {"BGND", CHUNK_READ, Background_Load},
    {"PATH", CHUNK_READ, Path_Load},
    {"SCPT", CHUNK_READ, ReadScripts},
    {"GLOB", CHUNK_READ, GlobalInit_Load},
    {"CVEN", CHUNK_READ, GameEnd_Load},
    {"SHDR", CHUNK_READ, Shader_Load},
    {"FONT", CHUNK_READ, Font_Load},
    {"TMLN", CHUNK_READ, TimeLine_Load},
    {"OBJT", CHUNK_READ, Object_Load},
    {"FEDS", CHUNK_READ, FilterEffect_Load},
    {"ACRV", CHUNK_READ, AnimCurve_Load},
    {"SEQN", CHUNK_READ, Sequence_Load},
    {"TAGS", CHUNK_READ, Tags_Load},
    {"ROOM", CHUNK_READ, Room_Load},
    {"EMBI", CHUNK_READ, ReadEmbeddedImages},
    {"TPAG", CHUNK_READ, TexturePages_Load},
    {"TGIN", CHUNK_READ, TextureGroup_Load},
    {"CODE", CHUNK_READ, Code_FixUp},
    {"VARI", CHUNK_IGNORE, nullptr},  // read by the pre-scan
    {"FUNC", CHUNK_READ, FUNC_Load},
    {"STRG", CHUNK_IGNORE, nullptr},  // taken by the pre-scan
    {"TXTR", CHUNK_READ, Texture_Load},
    {"AUDO", CHUNK_READ, ReadAudioData},  // the sound data of audio group 0
    {"NINE", CHUNK_IGNORE_NINE_SLICE, nullptr},
    {"DAFL", CHUNK_IGNORE, nullptr},
    {"HELP", CHUNK_IGNORE, nullptr},
    {"RASP", CHUNK_IGNORE, nullptr},
    {"PSPS", CHUNK_IGNORE, nullptr},
    {"STAT", CHUNK_IGNORE, nullptr},
};
const int g_ChunkHandlerCount = static_cast<int>(sizeof g_ChunkHandlers / sizeof g_ChunkHandlers[0]);

// Compares the four tag letters as one little-endian word, so "GEN8" matches the id 0x384E4547;
// the tag's closing zero takes no part.
const CChunkHandler* Chunk_FindHandler(uint32_t id) {
  for (const CChunkHandler& h : g_ChunkHandlers)
    if (Bytes_ReadU32(reinterpret_cast<const uint8_t*>(h.tag)) == id) return &h;
  return nullptr;
}

bool GlobalInit_Load(const uint8_t* payload, size_t length, uint8_t*, size_t) {
  std::vector<int32_t> codes;
  if (!ReadCodeList(payload, length, &codes)) return false;
  // The vector lives only until this function returns, so the pointer is good for the length of
  // this call.
  Script_SetGlobalInit(codes.data(), static_cast<int>(codes.size()));
  return true;
}

bool GameEnd_Load(const uint8_t* payload, size_t length, uint8_t*, size_t) {
  std::vector<int32_t> codes;
  const bool read = ReadCodeList(payload, length, &codes);
  // Set before the result is looked at: a malformed chunk replaces the earlier list with an empty
  // one, whereas GlobalInit_Load leaves its list as it was.
  GameEnd_SetCodes(codes);
  return read;
}

// Format 15 and later use their code as stored. Older code entries (each
// holding its code length at +4 and its instructions from +8) have every
// instruction word rewritten to the newer opcodes.
bool Code_FixUp(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  if (g_GeneralInfo.version >= 15) return true;
  CEntryList list;
  if (!GameFile_OpenEntryList(&list, payload, length, "the code table runs past its chunk")) return false;
  for (uint32_t i = 0; i < list.count; ++i) {
    const uint32_t at = list.At(i);
    // The eight header bytes must lie in the image before the length at +4 can be read.
    if (!Bytes_Fit(imageSize, at, 8)) return GameFile_Refused("a code entry lies outside the file");
    const uint32_t codeLength = Bytes_ReadU32(image + at + 4);
    // Widened to 64 bits because the sum could wrap: an offset of 0xFFFFFFFC plus 8 would come out
    // as 4 and pass the check.
    if (!Bytes_Fit(imageSize, static_cast<uint64_t>(at) + 8, codeLength))
      return GameFile_Refused("a code entry runs past the file");
    RewriteInstructions(image + at + 8, codeLength);
  }
  return true;
}

// Drops what the modules hold; the instruction words Code_FixUp changed in the image stay changed.
void Chunks_Reset() {
  Extension_Free();
  GameEnd_Reset();
  Textures_Reset();
}
