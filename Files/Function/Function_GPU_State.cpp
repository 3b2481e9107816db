// The GPU state builtins: getters and setters of the render-state cache's
// blending, depth, culling, fog, alpha test and colour mask, and of the
// per-stage sampler states, the state stack, and the whole cache as a
// ds_map. Setters answer -1; the cache decides when a change reaches the
// device.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Function/Function_GPU_Groups.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/Graphics_Colour.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"

namespace {
// Lets scripts read and write the cached render and sampler states. A setter checks its argument
// count, turns the script value into a 32-bit word and hands it to the cache; a getter takes the
// word back and makes a number of it, so both sides must agree on which states hold integers and
// which hold float bits. Plain states go through templates indexed into constant tables, while
// blending, fog and the colour mask have bodies of their own. The map builtins work from key
// tables instead, and kStates binds script names to all of them.
constexpr uint32_t kBlendZero = 1, kBlendOne = 2, kBlendInvSrcColour = 4, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6;

// Reinterprets the bits and does not convert the number: the word 0x3F800000 gives 1.0f, not
// 1065353216. FloatBits is the exact inverse, which lets float states share the cache's integer
// words.
float AsFloat(uint32_t word) { return std::bit_cast<float>(word); }
uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

uint32_t State(uint32_t index) { return GR_State_GetRenderState(index); }
void Set(uint32_t index, uint32_t value) { GR_State_SetRenderState(index, value); }
// The stage stays signed here so that a negative one is refused before the callers cast it to
// unsigned.
bool ValidStage(int32_t stage) { return stage >= 0 && stage < GR_SAMPLER_STAGES; }

// Source and destination factors for colour and alpha; separate alpha on
// when the two pairs may differ.
void SetBlend(uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha, bool separate) {
  // Callers that want no separate alpha pass the same pair twice. The alpha states then still
  // follow the colour states, and F_gpu_get_blendmode relies on that equality to recognise a mode.
  Set(GR_RS_SRCBLEND, src);
  Set(GR_RS_DESTBLEND, dest);
  Set(GR_RS_SRCBLENDALPHA, srcAlpha);
  Set(GR_RS_DESTBLENDALPHA, destAlpha);
  Set(GR_RS_SEPARATEALPHABLENDENABLE, separate ? 1 : 0);
}

// --- the key tables of the state maps ---
struct StateKey {
  // A render key is matched whole; a sampler key is only the prefix, with the stage number
  // following it in the map.
  const char* key;
  uint32_t state;
  // True when the word holds float bits. It steers both directions, StateValue on reading and
  // StateWord on writing, so a wrong flag garbles the number both in the map and in the cache.
  bool isFloat;
};
// These names are the map's format, shared by F_gpu_get_state and SetFromKey. Renaming one makes
// maps that were filled earlier lose that state without an error, because unknown keys are passed
// over.
constexpr StateKey kRenderKeys[] = {
    {"blendenable", GR_RS_BLENDENABLE, false},       {"ztestenable", GR_RS_ZTESTENABLE, false},
    {"zfunc", GR_RS_ZFUNC, false},                   {"zwriteenable", GR_RS_ZWRITEENABLE, false},
    {"fogenable", GR_RS_FOGENABLE, false},           {"fogcolor", GR_RS_FOGCOLOR, false},
    {"fogstart", GR_RS_FOGSTART, true},              {"fogend", GR_RS_FOGEND, true},
    {"cullmode", GR_RS_CULLMODE, false},             {"srcblend", GR_RS_SRCBLEND, false},
    {"destblend", GR_RS_DESTBLEND, false},           {"srcblendalpha", GR_RS_SRCBLENDALPHA, false},
    {"destblendalpha", GR_RS_DESTBLENDALPHA, false}, {"sepalphaenable", GR_RS_SEPARATEALPHABLENDENABLE, false},
    {"colorwriteenable", GR_RS_COLORWRITEENABLE, false}, {"alphatestenable", GR_RS_ALPHATESTENABLE, false},
    {"alphatestref", GR_RS_ALPHAREF, false},         {"alphatestfunc", GR_RS_ALPHAFUNC, false},
};
// No key here may be the beginning of another, since SetFromKey takes the first prefix that fits.
// An entry "mip" placed first, for instance, would swallow "mipfilter0" and "mipbias0".
constexpr StateKey kSamplerKeys[] = {
    {"magfilter", GR_SS_MAGFILTER, false}, {"minfilter", GR_SS_MINFILTER, false},
    {"mipfilter", GR_SS_MIPFILTER, false}, {"addressu", GR_SS_ADDRESSU, false},
    {"addressv", GR_SS_ADDRESSV, false},   {"mipmip", GR_SS_MINMIP, true},
    {"maxmip", GR_SS_MAXMIP, true},        {"mipbias", GR_SS_MIPBIAS, true},
    {"maxaniso", GR_SS_MAXANISO, false},   {"mipenable", GR_SS_MIPENABLE, false},
};

// An integer word is widened as unsigned, so a word with its top bit set comes out as a large
// positive number and not as a negative one.
double StateValue(uint32_t word, bool isFloat) { return isFloat ? AsFloat(word) : static_cast<double>(word); }

// A map value as the state's word: the bits of a float, or an integer.
uint32_t StateWord(const RValue* value, bool isFloat) {
  // Undoes StateValue: with isFloat a map value of 1 becomes 0x3F800000, without it the word 1.
  // The double is narrowed to float first, so digits beyond float precision are lost.
  return isFloat ? FloatBits(static_cast<float>(Arg_GetFloat(value, 0)))
                 : static_cast<uint32_t>(Arg_GetInt32(value, 0));
}

// Builds a new map holding the whole cache and answers its id. Nothing here frees the map, so it
// is left to the script that receives the id.
QZ_BUILTIN(F_gpu_get_state) {
  RValue_SetReal(&result, -1);
  // Held from creation until the last key is added, so the map is filled under the same lock that
  // created it.
  DSLockScope lock;
  const int32_t id = DSMap_CreateFromPairs(0, nullptr);
  CDS_Map* map = DSMap_Get(id);
  // Leaves the -1 set above as the answer when the new id yields no map.
  if (!map) return;
  for (const StateKey& k : kRenderKeys) map->AddNamed(k.key, StateValue(State(k.state), k.isFloat), nullptr);
  // The longest sampler keys have nine characters; with a one-digit stage and the terminator that
  // makes 11 bytes. snprintf would cut a longer key short, and SetFromKey could then miss it.
  char key[32];
  for (const StateKey& k : kSamplerKeys) {
    for (int32_t stage = 0; stage < GR_SAMPLER_STAGES; ++stage) {
      // Joins key and stage without a separator, such as "addressu" and 3 to "addressu3".
      // StageAfter depends on the digits following the prefix directly.
      std::snprintf(key, sizeof key, "%s%d", k.key, stage);
      map->AddNamed(key, StateValue(GR_State_GetSamplerState(stage, k.state), k.isFloat), nullptr);
    }
  }
  RValue_SetReal(&result, id);
}

// The stage after a sampler key's prefix: the decimal integer there, sign
// and all, 0 for none. A stage outside 0..7 (a negative one too) is
// ignored by the setter.
uint32_t StageAfter(const char* digits) {
  const long long stage = std::strtoll(digits, nullptr, 10);
  // The all-ones word stands for "no stage". Without this range test a number such as 4294967296
  // would be cut to 32 bits and land on stage 0.
  return stage >= 0 && stage < GR_SAMPLER_STAGES ? static_cast<uint32_t>(stage) : 0xFFFFFFFFu;
}

// Applies one map entry to the cache: first the render keys, then the sampler keys. A key found in
// neither table has no effect and raises no error.
void SetFromKey(const char* key, const RValue* value) {
  for (const StateKey& k : kRenderKeys) {
    // The whole key has to match, because "srcblend" is also the beginning of "srcblendalpha"; a
    // prefix test would send the alpha factor to the colour state.
    if (std::strcmp(key, k.key) == 0) {
      Set(k.state, StateWord(value, k.isFloat));
      return;
    }
  }
  for (const StateKey& k : kSamplerKeys) {
    const size_t n = std::strlen(k.key);
    if (std::strncmp(key, k.key, n) == 0) {
      // For "addressu3" n is 8, so the stage is read from "3". A bare "addressu" leaves an empty
      // rest and means stage 0, and text after the digits is ignored.
      GR_State_SetSamplerState(StageAfter(key + n), k.state, StateWord(value, k.isFloat));
      return;
    }
  }
}

// Writes the states named in the map and leaves the others as they are, so a script can pass a map
// with only a few keys. The map itself is only read.
QZ_BUILTIN(F_gpu_set_state) {
  RValue_SetReal(&result, -1);
  if (argc != 1) {
    RuntimeError_Show("gpu_set_state() - wrong number of arguments - should take ds_map");
    return;
  }
  // Taken after the count check and kept through ForEach, so the map pointer is looked up and
  // walked under one lock.
  DSLockScope lock;
  const CDS_Map* map = DSMap_Get(Arg_GetInt32(args, 0));
  if (!map) {
    RuntimeError_Show("gpu_set_state() - ds_map index is invalid");
    return;
  }
  map->ForEach([](const DSMapElement* e) {
    // Entries whose key gives no C string are skipped. Where two keys name the same state, such as
    // "addressu" and "addressu0", the one visited last wins.
    if (const char* key = RValue_GetCString(&e->key)) SetFromKey(key, &e->value);
  });
}

QZ_BUILTIN(F_gpu_push_state) { GR_State_PushState(); }
QZ_BUILTIN(F_gpu_pop_state) { GR_State_PopState(); }

// --- render-state getters without arguments ---
enum GetterKind { GET_NONZERO, GET_WORD };
// One row per plain getter. GET_NONZERO folds any nonzero word to 1, which matters for states
// whose setter stores the script's integer as it is; GET_WORD answers the word itself.
struct RenderGetter {
  const char* message;
  uint32_t state;
  GetterKind kind;
};
// The position of a row is the template argument used in kStates, so inserting or reordering rows
// rebinds script names to other states without a compile error. Rows 0 to 6 run in the same order
// as kRenderSetters.
constexpr RenderGetter kRenderGetters[] = {
    {"gpu_get_blendenable() - shouldn't take any arguments", GR_RS_BLENDENABLE, GET_NONZERO},
    {"gpu_get_ztestenable() - shouldn't take any arguments", GR_RS_ZTESTENABLE, GET_NONZERO},
    {"gpu_get_zwriteenable() - shouldn't take any arguments", GR_RS_ZWRITEENABLE, GET_NONZERO},
    {"gpu_get_alphatestenable() - shouldn't take any arguments", GR_RS_ALPHATESTENABLE, GET_NONZERO},
    {"gpu_get_alphatestref() - shouldn't take any arguments", GR_RS_ALPHAREF, GET_WORD},
    {"gpu_get_zfunc() - shouldn't take any arguments", GR_RS_ZFUNC, GET_WORD},
    {"gpu_get_cullmode() - shouldn't take any arguments", GR_RS_CULLMODE, GET_WORD},
    {"gpu_get_blendmode_src() - shouldn't take any arguments", GR_RS_SRCBLEND, GET_WORD},
    {"gpu_get_blendmode_dest() - shouldn't take any arguments", GR_RS_DESTBLEND, GET_WORD},
    {"gpu_get_blendmode_srcalpha() - shouldn't take any arguments", GR_RS_SRCBLENDALPHA, GET_WORD},
    {"gpu_get_blendmode_destalpha() - shouldn't take any arguments", GR_RS_DESTBLENDALPHA, GET_WORD},
};

// Reports a wrong argument count and answers false. Callers set their fallback result beforehand
// and just return.
bool NoArguments(int argc, const char* message) {
  if (argc == 0) return true;
  // The message is passed as data for "%s", so a percent sign in it would not be taken for a
  // format directive.
  RuntimeError_Show("%s", message);
  return false;
}

// Each N makes a separate builtin from one table row. The result is 0 before the count is checked,
// so that is what stays after a reported error.
template <int N>
QZ_BUILTIN(F_RenderGetter) {
  const RenderGetter& g = kRenderGetters[N];
  RValue_SetReal(&result, 0);
  if (!NoArguments(argc, g.message)) return;
  const uint32_t word = State(g.state);
  RValue_SetReal(&result, g.kind == GET_NONZERO ? (word != 0 ? 1 : 0) : static_cast<double>(word));
}

// The mode whose factors are set, the alpha factors the same; -1 for any
// other combination.
QZ_BUILTIN(F_gpu_get_blendmode) {
  RValue_SetReal(&result, -1);
  if (!NoArguments(argc, "gpu_get_blendmode() - shouldn't take any arguments")) return;
  const uint32_t src = State(GR_RS_SRCBLEND), dest = State(GR_RS_DESTBLEND);
  // Only the factors are compared, not the separate-alpha flag. Setting (5, 6, 5, 6) through the
  // four-factor setter therefore still reads as mode 0, while (5, 6, 2, 1) answers -1.
  if (src != State(GR_RS_SRCBLENDALPHA) || dest != State(GR_RS_DESTBLENDALPHA)) return;
  // The row number is the mode, and the pairs must match those chosen in F_gpu_set_blendmode.
  // Factors 5 and 2, for example, are found in row 1.
  constexpr uint32_t kModes[4][2] = {{kBlendSrcAlpha, kBlendInvSrcAlpha},
                                     {kBlendSrcAlpha, kBlendOne},
                                     {kBlendSrcAlpha, kBlendInvSrcColour},
                                     {kBlendZero, kBlendInvSrcColour}};
  // All four pairs differ, so at most one row sets the result and the loop needs no early exit.
  for (int mode = 0; mode < 4; ++mode) {
    if (src == kModes[mode][0] && dest == kModes[mode][1]) RValue_SetReal(&result, mode);
  }
}

// Answers the colour pair only, as an array of source and destination. An alpha pair that differs
// shows up only in the four-value form below.
QZ_BUILTIN(F_gpu_get_blendmode_ext) {
  RValue_SetReal(&result, -1);
  if (!NoArguments(argc, "gpu_get_blendmode_ext() - shouldn't take any arguments")) return;
  Graphics_SetResultArray(result, {double(State(GR_RS_SRCBLEND)), double(State(GR_RS_DESTBLEND))});
}

// The array has the order that F_gpu_set_blendmode_ext_sepalpha expects, so a script can save it
// and pass it back unchanged.
QZ_BUILTIN(F_gpu_get_blendmode_ext_sepalpha) {
  RValue_SetReal(&result, -1);
  if (!NoArguments(argc, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments")) return;
  Graphics_SetResultArray(result, {double(State(GR_RS_SRCBLEND)), double(State(GR_RS_DESTBLEND)),
                                   double(State(GR_RS_SRCBLENDALPHA)), double(State(GR_RS_DESTBLENDALPHA))});
}

QZ_BUILTIN(F_gpu_get_colourwriteenable) {
  RValue_SetReal(&result, 0);
  if (!NoArguments(argc, "gpu_get_colorwriteenable_r() - shouldn't take any arguments")) return;
  // Bits 0 to 3 become four separate 0 or 1 entries: a mask of 11 gives 1, 1, 0, 1. The setter
  // packs them in the same order.
  const uint32_t mask = State(GR_RS_COLORWRITEENABLE);
  Graphics_SetResultArray(result, {double(mask & 1 ? 1 : 0), double(mask & 2 ? 1 : 0), double(mask & 4 ? 1 : 0),
                                   double(mask & 8 ? 1 : 0)});
}

QZ_BUILTIN(F_gpu_get_fog) {
  // The order is that of the setter: enable, colour, start, end. Start and end are stored as float
  // bits and need AsFloat, while the colour is the stored word, alpha included.
  Graphics_SetResultArray(result, {State(GR_RS_FOGENABLE) != 0 ? 1.0 : 0.0, double(State(GR_RS_FOGCOLOR)),
                                   AsFloat(State(GR_RS_FOGSTART)), AsFloat(State(GR_RS_FOGEND))});
}

// --- sampler-state getters: the plain form reads stage 0, the _ext form
// the stage it is given ---
enum SamplerGetKind { SAMPLER_IS_ONE, SAMPLER_IS_ZERO, SAMPLER_WORD, SAMPLER_FLOAT };
// One row serves both the plain and the _ext getter of a state. For filter and repeat just one
// state of the pair is read, since the setters write both alike.
struct SamplerGetter {
  uint32_t state;
  SamplerGetKind kind;
  // The answer before any check, which stays in place after a wrong argument count or an invalid
  // stage: 0 for the two yes-or-no rows, -1 for the others.
  double first;
  const char* plainMessage;
  const char* extMessage;
};
// Row numbers are template arguments in kStates, and the rows keep the same order as
// kSamplerSetters, so index N means the same setting on both sides.
constexpr SamplerGetter kSamplerGetters[] = {
    {GR_SS_MAGFILTER, SAMPLER_IS_ONE, 0, "gpu_get_texfilter() - shouldn't take any arguments",
     "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"},
    {GR_SS_ADDRESSU, SAMPLER_IS_ZERO, 0, "gpu_get_texrepeat() - shouldn't take any arguments",
     "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"},
    {GR_SS_MIPFILTER, SAMPLER_WORD, -1, "gpu_get_texmipfilter() - shouldn't take any arguments",
     "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index"},
    {GR_SS_MINMIP, SAMPLER_FLOAT, -1, "gpu_get_texminmip() - shouldn't take any parameters",
     "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index"},
    {GR_SS_MAXMIP, SAMPLER_FLOAT, -1, "gpu_get_texmaxmip() - shouldn't take any parameters",
     "gpu_get_texmaxmip_ext() - should take stage index"},
    {GR_SS_MIPBIAS, SAMPLER_FLOAT, -1, "gpu_get_texmipbias() - shouldn't take any parameters",
     "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index"},
    {GR_SS_MAXANISO, SAMPLER_WORD, -1, "gpu_get_texmaxaniso() - shouldn't take any parameters",
     "gpu_get_texmaxaniso_ext() - should take stage index"},
    {GR_SS_MIPENABLE, SAMPLER_WORD, -1, "gpu_get_texmipenable() - shouldn't take any parameters",
     "gpu_get_texmipenable_ext() - should take stage index"},
};

// Expects a stage the caller has already checked with ValidStage, because the cast would turn -1
// into a huge stage number.
double SamplerValue(const SamplerGetter& g, int32_t stage) {
  const uint32_t word = GR_State_GetSamplerState(static_cast<uint32_t>(stage), g.state);
  switch (g.kind) {
    case SAMPLER_IS_ONE:
      return word == 1 ? 1 : 0;
    // Repeat is stored as 0, so the test is inverted here; SAMPLER_REPEAT in SamplerWrite makes
    // the matching inversion.
    case SAMPLER_IS_ZERO:
      return word == 0 ? 1 : 0;
    case SAMPLER_FLOAT:
      return AsFloat(word);
    default:
      return word;
  }
}

template <int N, bool Ext>
QZ_BUILTIN(F_SamplerGetter) {
  const SamplerGetter& g = kSamplerGetters[N];
  RValue_SetReal(&result, g.first);
  if (argc != (Ext ? 1 : 0)) {
    RuntimeError_Show("%s", Ext ? g.extMessage : g.plainMessage);
    return;
  }
  // The plain form passes no arguments, so args is not touched there and stage 0 answers for all
  // stages.
  const int32_t stage = Ext ? Arg_GetInt32(args, 0) : 0;
  // An invalid stage is not reported as an error; the row's first value simply remains.
  if (ValidStage(stage)) RValue_SetReal(&result, SamplerValue(g, stage));
}

// --- render-state setters ---
bool OneArgument(int argc, const char* message) {
  if (argc == 1) return true;
  RuntimeError_Show("%s", message);
  return false;
}

// SET_INT stores the script's integer unchanged, so an enable given as 2 is kept as 2 and the
// getter folds it to 1. SET_BOOL stores only 0 or 1.
enum SetterKind { SET_INT, SET_BOOL };
struct RenderSetter {
  const char* message;
  uint32_t state;
  SetterKind kind;
};
// As with the getters, the row number is the template argument in kStates; move a row only
// together with the index used there.
constexpr RenderSetter kRenderSetters[] = {
    {"gpu_set_blendenable() - wrong number of parameters (takes a single true\\false parameter)", GR_RS_BLENDENABLE,
     SET_INT},
    {"gpu_set_ztestenable() - wrong number of parameters (takes a single true\\false parameter)", GR_RS_ZTESTENABLE,
     SET_INT},
    {"gpu_set_zwriteenable() - wrong number of parameters (takes a single true\\false parameter)",
     GR_RS_ZWRITEENABLE, SET_BOOL},
    {"gpu_set_alphatestenable() - wrong number of parameters (takes a single true\\false parameter)",
     GR_RS_ALPHATESTENABLE, SET_BOOL},
    {"gpu_set_alphatestref() - wrong number of parameters (takes a single alpha value (0-255) parameter)",
     GR_RS_ALPHAREF, SET_INT},
    {"gpu_set_zfunc() - should be passed a single parameter", GR_RS_ZFUNC, SET_INT},
    {"gpu_set_cullmode() - should be passed a single parameter", GR_RS_CULLMODE, SET_INT},
};

template <int N>
QZ_BUILTIN(F_RenderSetter) {
  const RenderSetter& s = kRenderSetters[N];
  RValue_SetReal(&result, -1);
  if (!OneArgument(argc, s.message)) return;
  // A negative integer wraps when cast to the unsigned word, so -1 is stored as 4294967295.
  Set(s.state, s.kind == SET_BOOL ? (Arg_GetBool(args, 0) ? 1u : 0u) : static_cast<uint32_t>(Arg_GetInt32(args, 0)));
}

QZ_BUILTIN(F_gpu_set_blendmode) {
  RValue_SetReal(&result, -1);
  if (!OneArgument(argc, "gpu_set_blendmode() - should be passed a single parameter")) return;
  // These are the factors of mode 0. They also stay for any number outside 1 to 3, so setting mode
  // 7 reads back as 0.
  uint32_t src = kBlendSrcAlpha, dest = kBlendInvSrcAlpha;
  switch (Arg_GetInt32(args, 0)) {
    case 1:
      dest = kBlendOne;
      break;
    case 2:
      dest = kBlendInvSrcColour;
      break;
    case 3:
      // Mode 3 is the only one that replaces the source factor as well.
      src = kBlendZero;
      dest = kBlendInvSrcColour;
      break;
    default:
      break;
  }
  SetBlend(src, dest, src, dest, false);
}

// The values of a setter that takes them as arguments or as one array:
// false (reported) for an array of the wrong size or another count.
template <size_t N>
bool ValuesOf(int argc, RValue* args, RValue (&out)[N], bool exactArray, const char* arrayMessage,
              const char* countMessage) {
  // A lone argument that is not an array falls through to the count check and fails there, as the
  // callers ask for two or four values.
  if (argc == 1 && RValue_Kind(&args[0]) == RVK_ARRAY && args[0].arr) {
    RefDynamicArrayOfRValue* a = args[0].arr;
    const int32_t length = Array_GetLength(a);
    // With exactArray an array of five is refused for N = 4. Without it extra elements are
    // tolerated, so an array of three serves N = 2 and its last element is ignored.
    if (exactArray ? length != static_cast<int32_t>(N) : length < static_cast<int32_t>(N)) {
      RuntimeError_Show("%s", arrayMessage);
      return false;
    }
    // The length test above keeps every index inside the array.
    for (size_t i = 0; i < N; ++i) out[i] = *Array_GetItem(a, static_cast<int32_t>(i));
    return true;
  }
  if (argc != static_cast<int>(N)) {
    RuntimeError_Show("%s", countMessage);
    return false;
  }
  for (size_t i = 0; i < N; ++i) out[i] = args[i];
  return true;
}

uint32_t IntOf(RValue* values, int i) { return static_cast<uint32_t>(Arg_GetInt32(values, i)); }

QZ_BUILTIN(F_gpu_set_blendmode_ext) {
  RValue_SetReal(&result, -1);
  RValue v[2];
  if (!ValuesOf(argc, args, v, false, "gpu_set_blendmode_ext() - invalid array (must be 2 values)",
                "gpu_set_blendmode_ext() - should be passed two parameters")) {
    return;
  }
  // Any integers are taken as factors, with no range check before they reach the cache.
  const uint32_t src = IntOf(v, 0), dest = IntOf(v, 1);
  SetBlend(src, dest, src, dest, false);
}

QZ_BUILTIN(F_gpu_set_blendmode_ext_sepalpha) {
  RValue_SetReal(&result, -1);
  RValue v[4];
  if (!ValuesOf(argc, args, v, true, "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)",
                "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters")) {
    return;
  }
  const uint32_t src = IntOf(v, 0), dest = IntOf(v, 1), srcAlpha = IntOf(v, 2), destAlpha = IntOf(v, 3);
  // The flag is on even if both pairs are equal; a later call to either of the other blend setters
  // turns it off again.
  SetBlend(src, dest, srcAlpha, destAlpha, true);
}

QZ_BUILTIN(F_gpu_set_colourwriteenable) {
  RValue_SetReal(&result, -1);
  RValue v[4];
  if (!ValuesOf(argc, args, v, true, "gpu_set_colourwriteenable() - invalid array (must be 4 values)",
                "gpu_set_colourwriteenable() - should be passed four parameters")) {
    return;
  }
  uint32_t mask = 0;
  // Each nonzero value sets the bit of its position: (1, 0, 1, 1) gives 1 + 4 + 8 = 13.
  for (int i = 0; i < 4; ++i) mask |= IntOf(v, i) != 0 ? 1u << i : 0u;
  Set(GR_RS_COLORWRITEENABLE, mask);
}

// Switching fog off leaves its colour and range as they were.
QZ_BUILTIN(F_gpu_set_fog) {
  RValue_SetReal(&result, -1);
  RValue v[4];
  if (!ValuesOf(argc, args, v, true, "gpu_set_fog() - invalid array (must be 4 values)",
                "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))")) {
    return;
  }
  const uint32_t enable = IntOf(v, 0);
  Set(GR_RS_FOGENABLE, enable);
  // All four values must still be supplied to switch fog off, because ValuesOf has already checked
  // the count; the last three are then not used.
  if (enable == 0) return;
  const uint32_t colour = IntOf(v, 1);
  const float start = static_cast<float>(Arg_GetFloat(v, 2));
  const float end = static_cast<float>(Arg_GetFloat(v, 3));
  // Alpha is forced to 255, so whatever the script has in the top byte of the colour does not
  // reach the state.
  Set(GR_RS_FOGCOLOR, Colour_WithAlpha(colour, 255));
  GR_State_SetRenderStateFloat(GR_RS_FOGSTART, start);
  GR_State_SetRenderStateFloat(GR_RS_FOGEND, end);
}

// --- sampler-state setters: the plain form sets every stage, the _ext form
// the stage it is given ---
enum SamplerSetKind { SAMPLER_FILTER, SAMPLER_REPEAT, SAMPLER_INT, SAMPLER_ANISO, SAMPLER_SET_FLOAT };
// Plain and _ext setters share a row. The kind decides how the value is converted and whether a
// second state is written along with the first.
struct SamplerSetter {
  uint32_t state;
  SamplerSetKind kind;
  const char* plainMessage;
  const char* extMessage;
};
// The row order must follow the indices in kStates and match kSamplerGetters, or a setter and its
// getter would address different states.
constexpr SamplerSetter kSamplerSetters[] = {
    {GR_SS_MAGFILTER, SAMPLER_FILTER, "gpu_set_texfilter() - should be passed a single parameter",
     "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"},
    {GR_SS_ADDRESSU, SAMPLER_REPEAT, "gpu_set_texrepeat() - should be passed a single parameter",
     "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"},
    {GR_SS_MIPFILTER, SAMPLER_INT, "gpu_set_texmipfilter() - should be passed a single parameter",
     "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)"},
    {GR_SS_MINMIP, SAMPLER_SET_FLOAT, "gpu_set_texminmip() - should be passed a single parameter",
     "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)"},
    {GR_SS_MAXMIP, SAMPLER_SET_FLOAT, "gpu_set_texmaxmip() - should be passed a single parameter",
     "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)"},
    {GR_SS_MIPBIAS, SAMPLER_SET_FLOAT, "gpu_set_texmipbias() - should be passed a single parameter",
     "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"},
    {GR_SS_MAXANISO, SAMPLER_ANISO, "gpu_set_texmaxaniso() - should be passed a single parameter",
     "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)"},
    {GR_SS_MIPENABLE, SAMPLER_INT, "gpu_set_texmipenable() - should be passed a single parameter",
     "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)"},
};

// The states the setter writes and their word; false when the value is
// refused (anisotropy outside 1..16, noted on the debug console).
bool SamplerWrite(const SamplerSetter& s, const RValue* args, int i, uint32_t* first, uint32_t* second,
                  uint32_t* word) {
  *first = *second = s.state;
  // Both outputs start out as the row's own state. Only filter and repeat change the second, and
  // F_SamplerSetter writes it only when it differs.
  switch (s.kind) {
    // One flag drives magnification and minification together; the mip filter has a row of its own
    // and is not touched.
    case SAMPLER_FILTER:
      *second = GR_SS_MINFILTER;
      *word = Arg_GetBool(args, i) ? 1 : 0;
      return true;
    // True becomes 0 and false becomes 1, for both the U and the V direction.
    case SAMPLER_REPEAT:
      *second = GR_SS_ADDRESSV;
      *word = Arg_GetBool(args, i) ? 0 : 1;
      return true;
    case SAMPLER_SET_FLOAT:
      *word = FloatBits(static_cast<float>(Arg_GetFloat(args, i)));
      return true;
    case SAMPLER_ANISO: {
      const int32_t value = Arg_GetInt32(args, i);
      // Both ends are allowed: 1 and 16 pass, 0 and 17 are refused before the cache is touched.
      if (value < 1 || value > 16) {
        g_DebugConsole->Write("gpu_set_tex_max_aniso() - value must be between 1 and 16");
        return false;
      }
      *word = static_cast<uint32_t>(value);
      return true;
    }
    default:
      *word = static_cast<uint32_t>(Arg_GetInt32(args, i));
      return true;
  }
}

template <int N, bool Ext>
QZ_BUILTIN(F_SamplerSetter) {
  const SamplerSetter& s = kSamplerSetters[N];
  RValue_SetReal(&result, -1);
  if (argc != (Ext ? 2 : 1)) {
    RuntimeError_Show("%s", Ext ? s.extMessage : s.plainMessage);
    return;
  }
  const int32_t stage = Ext ? Arg_GetInt32(args, 0) : 0;
  uint32_t first = 0, second = 0, word = 0;
  // The value is the second argument in the _ext form and the first in the plain one. It is
  // converted before the stage is checked, so a refused anisotropy is noted even when the stage is
  // invalid too.
  if (!SamplerWrite(s, args, Ext ? 1 : 0, &first, &second, &word)) return;
  if (Ext && !ValidStage(stage)) return;
  // The range is half open: stage 3 in the _ext form runs from 3 to 4 and writes once, while the
  // plain form covers all stages.
  const int32_t from = Ext ? stage : 0, to = Ext ? stage + 1 : GR_SAMPLER_STAGES;
  for (int32_t st = from; st < to; ++st) {
    GR_State_SetSamplerState(static_cast<uint32_t>(st), first, word);
    if (second != first) GR_State_SetSamplerState(static_cast<uint32_t>(st), second, word);
  }
}

constexpr BuiltinCondition N2 = BUILTIN_NEWER_DATA;
// Template indices refer to row positions in the tables above; zfunc is row 5 there, hence
// F_RenderSetter<5>. The rows with -1 accept either one array or separate values, and ValuesOf
// checks their count. Alternative spellings such as texfilter and tex_filter share one function.
const CBuiltinDef kStates[] = {
    // render-state setters
    {"gpu_set_blendenable", F_RenderSetter<0>, 1, N2},
    {"gpu_set_ztestenable", F_RenderSetter<1>, 1, N2},
    {"gpu_set_zfunc", F_RenderSetter<5>, 1, N2},
    {"gpu_set_cullmode", F_RenderSetter<6>, 1, N2},
    {"gpu_set_blendmode", F_gpu_set_blendmode, 1, N2},
    {"gpu_set_blendmode_ext", F_gpu_set_blendmode_ext, -1, N2},
    {"gpu_set_blendmode_ext_sepalpha", F_gpu_set_blendmode_ext_sepalpha, -1, N2},
    {"gpu_set_colorwriteenable", F_gpu_set_colourwriteenable, -1, N2},
    {"gpu_set_colourwriteenable", F_gpu_set_colourwriteenable, -1, N2},
    {"gpu_set_alphatestenable", F_RenderSetter<3>, 1, N2},
    {"gpu_set_alphatestref", F_RenderSetter<4>, 1, N2},
    {"gpu_set_zwriteenable", F_RenderSetter<2>, 1, N2},
    {"gpu_set_fog", F_gpu_set_fog, -1, N2},
    // render-state getters
    {"gpu_get_blendenable", F_RenderGetter<0>, 0, N2},
    {"gpu_get_ztestenable", F_RenderGetter<1>, 0, N2},
    {"gpu_get_zfunc", F_RenderGetter<5>, 0, N2},
    {"gpu_get_cullmode", F_RenderGetter<6>, 0, N2},
    {"gpu_get_blendmode", F_gpu_get_blendmode, 0, N2},
    {"gpu_get_blendmode_ext", F_gpu_get_blendmode_ext, 0, N2},
    {"gpu_get_blendmode_ext_sepalpha", F_gpu_get_blendmode_ext_sepalpha, 0, N2},
    {"gpu_get_blendmode_src", F_RenderGetter<7>, 0, N2},
    {"gpu_get_blendmode_dest", F_RenderGetter<8>, 0, N2},
    {"gpu_get_blendmode_srcalpha", F_RenderGetter<9>, 0, N2},
    {"gpu_get_blendmode_destalpha", F_RenderGetter<10>, 0, N2},
    {"gpu_get_colorwriteenable", F_gpu_get_colourwriteenable, 0, N2},
    {"gpu_get_colourwriteenable", F_gpu_get_colourwriteenable, 0, N2},
    {"gpu_get_alphatestenable", F_RenderGetter<3>, 0, N2},
    {"gpu_get_alphatestref", F_RenderGetter<4>, 0, N2},
    {"gpu_get_zwriteenable", F_RenderGetter<2>, 0, N2},
    {"gpu_get_fog", F_gpu_get_fog, 0, N2},
    // sampler-state setters, both names
    {"gpu_set_texfilter", F_SamplerSetter<0, false>, 1, N2},
    {"gpu_set_texfilter_ext", F_SamplerSetter<0, true>, 2, N2},
    {"gpu_set_texrepeat", F_SamplerSetter<1, false>, 1, N2},
    {"gpu_set_texrepeat_ext", F_SamplerSetter<1, true>, 2, N2},
    {"gpu_set_tex_filter", F_SamplerSetter<0, false>, 1, N2},
    {"gpu_set_tex_filter_ext", F_SamplerSetter<0, true>, 2, N2},
    {"gpu_set_tex_repeat", F_SamplerSetter<1, false>, 1, N2},
    {"gpu_set_tex_repeat_ext", F_SamplerSetter<1, true>, 2, N2},
    {"gpu_set_tex_mip_filter", F_SamplerSetter<2, false>, 1, N2},
    {"gpu_set_tex_mip_filter_ext", F_SamplerSetter<2, true>, 2, N2},
    {"gpu_set_tex_min_mip", F_SamplerSetter<3, false>, 1, N2},
    {"gpu_set_tex_min_mip_ext", F_SamplerSetter<3, true>, 2, N2},
    {"gpu_set_tex_max_mip", F_SamplerSetter<4, false>, 1, N2},
    {"gpu_set_tex_max_mip_ext", F_SamplerSetter<4, true>, 2, N2},
    {"gpu_set_tex_mip_bias", F_SamplerSetter<5, false>, 1, N2},
    {"gpu_set_tex_mip_bias_ext", F_SamplerSetter<5, true>, 2, N2},
    {"gpu_set_tex_max_aniso", F_SamplerSetter<6, false>, 1, N2},
    {"gpu_set_tex_max_aniso_ext", F_SamplerSetter<6, true>, 2, N2},
    {"gpu_set_tex_mip_enable", F_SamplerSetter<7, false>, 1, N2},
    {"gpu_set_tex_mip_enable_ext", F_SamplerSetter<7, true>, 2, N2},
    // sampler-state getters, both names
    {"gpu_get_texfilter", F_SamplerGetter<0, false>, 0, N2},
    {"gpu_get_texfilter_ext", F_SamplerGetter<0, true>, 1, N2},
    {"gpu_get_texrepeat", F_SamplerGetter<1, false>, 0, N2},
    {"gpu_get_texrepeat_ext", F_SamplerGetter<1, true>, 1, N2},
    {"gpu_get_tex_filter", F_SamplerGetter<0, false>, 0, N2},
    {"gpu_get_tex_filter_ext", F_SamplerGetter<0, true>, 1, N2},
    {"gpu_get_tex_repeat", F_SamplerGetter<1, false>, 0, N2},
    {"gpu_get_tex_repeat_ext", F_SamplerGetter<1, true>, 1, N2},
    {"gpu_get_tex_mip_filter", F_SamplerGetter<2, false>, 0, N2},
    {"gpu_get_tex_mip_filter_ext", F_SamplerGetter<2, true>, 1, N2},
    {"gpu_get_tex_min_mip", F_SamplerGetter<3, false>, 0, N2},
    {"gpu_get_tex_min_mip_ext", F_SamplerGetter<3, true>, 1, N2},
    {"gpu_get_tex_max_mip", F_SamplerGetter<4, false>, 0, N2},
    {"gpu_get_tex_max_mip_ext", F_SamplerGetter<4, true>, 1, N2},
    {"gpu_get_tex_mip_bias", F_SamplerGetter<5, false>, 0, N2},
    {"gpu_get_tex_mip_bias_ext", F_SamplerGetter<5, true>, 1, N2},
    {"gpu_get_tex_max_aniso", F_SamplerGetter<6, false>, 1, N2},
    {"gpu_get_tex_max_aniso_ext", F_SamplerGetter<6, true>, 2, N2},
    {"gpu_get_tex_mip_enable", F_SamplerGetter<7, false>, 0, N2},
    {"gpu_get_tex_mip_enable_ext", F_SamplerGetter<7, true>, 1, N2},
    // the state stack and maps
    {"gpu_push_state", F_gpu_push_state, 0, N2},
    {"gpu_pop_state", F_gpu_pop_state, 0, N2},
    {"gpu_get_state", F_gpu_get_state, 0, N2},
    {"gpu_set_state", F_gpu_set_state, 1, N2},
};
}  // namespace

// The only function here visible to other files. It hands out the whole table as a group, so a new
// builtin needs just a row in kStates.
CBuiltinGroup GPUBuiltins_States() { return Function_MakeGroup(kStates); }
