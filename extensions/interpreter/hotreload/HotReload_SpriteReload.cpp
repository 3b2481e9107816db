#include "extensions/interpreter/hotreload/HotReload_SpriteReload.h"

#include <string>
#include <vector>

#include "Files/IO/IO_File.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/hotreload/HotReload_ReplyParts.h"
#include "extensions/interpreter/support/Support_Builtin.h"

namespace {
constexpr double kAssetSprite = 1;
// The origin, then the collision settings, passed on to
// sprite_collision_mask in this order.
constexpr const char* kSettingKeys[] = {"xorig",     "yorig",      "sepMasks", "bboxMode",     "bboxLeft",
                                        "bboxTop",   "bboxRight",  "bboxBottom", "colKind", "colTolerance"};

// The game's sprite of that name, or -1.
double TargetSprite(const std::string& name) {
  CTessValue text = CTessValue::String(name);
  CTessValue index = Tess_CallBuiltin("asset_get_index", {text.Get()});
  CTessValue type = Tess_CallBuiltin("asset_get_type", {text.Get()});
  if (index.Kind() != RVK_REAL || type.Kind() != RVK_REAL || type.Get().real != kAssetSprite) return -1;
  return index.Get().real;
}

// The temporary file, deleted from the save area when this goes.
class CTempFile {
 public:
  CTempFile() : m_name(std::string(Tess().tess_temp_path.Text()) + ".png") {}
  ~CTempFile() {
    try {
      Tess_CallBuiltin("file_delete", {CTessValue::String(m_name).Get()});
    } catch (...) {
      // Nothing to report: a missing file is no error.
    }
  }
  CTempFile(const CTempFile&) = delete;
  CTempFile& operator=(const CTempFile&) = delete;
  const std::string& Name() const { return m_name; }
  // Where buffer_save put it: sprite_add reads the path as it is given.
  std::string Path() const {
    char path[FILE_PATH_CAPACITY];
    return File_ResolveSavePath(path, sizeof path, m_name.c_str()) ? std::string(path) : m_name;
  }

 private:
  std::string m_name;
};

// A sprite made here, deleted when this goes unless it was given up.
class CMadeSprite {
 public:
  ~CMadeSprite() {
    if (m_index < 0) return;
    try {
      Tess_CallBuiltin("sprite_delete", {RValue_MakeReal(m_index)});
    } catch (...) {
      // It is gone already.
    }
  }
  double m_index = -1;
};

// The frame's sprite, or -1 after its error was logged.
double LoadFrame(const CReplyLog& log, const std::string& name, int32_t frames, int32_t k, const CTempFile& file,
                 const CTessValue& xorig, const CTessValue& yorig) {
  std::optional<std::string> text = Reply_AsText(Reply_At(frames, k));
  CTessValue buffer = text ? Tess_CallBuiltin("buffer_base64_decode", {CTessValue::String(*text).Get()})
                           : CTessValue::Real(-1);
  if (buffer.Kind() != RVK_REAL || buffer.Get().real < 0) {
    log.Skip("Error: couldn't decode base64 for " + name + ".");
    return -1;
  }
  Tess_CallBuiltin("buffer_save", {buffer.Get(), CTessValue::String(file.Name()).Get()});
  Tess_CallBuiltin("buffer_delete", {buffer.Get()});
  CTessValue sprite = Tess_CallBuiltin("sprite_add", {CTessValue::String(file.Path()).Get(), RValue_MakeReal(1),
                                                      CTessValue::Bool(false).Get(), CTessValue::Bool(false).Get(),
                                                      xorig.Get(), yorig.Get()});
  if (sprite.Kind() != RVK_REAL || sprite.Get().real < 0) {
    log.Skip("Error: couldn't load image " + std::to_string(k) + " for " + name + ".");
    return -1;
  }
  return sprite.Get().real;
}

// The entry's origin and collision settings in kSettingKeys' order:
// numbers (or flags) all, else the entry is skipped.
bool ReadSettings(const CReplyLog& log, int32_t i, int32_t entry, std::vector<CTessValue>* values) {
  for (const char* key : kSettingKeys) {
    CReplyValue v = Reply_Get(entry, key);
    if (!Reply_AsNumber(v)) {
      log.Skip("Reply's \"sprites\" item " + std::to_string(i) + " has no \"" + key + "\" number; skipped.");
      return false;
    }
    values->push_back(v.value);
  }
  return true;
}
}  // namespace

void tess_reload_sprite(const CReplyLog& log, int32_t i, int32_t entry) {
  std::optional<std::string> name = Reply_EntryText(log, "sprites", i, entry, "name");
  if (!name) return;
  const double target = TargetSprite(*name);
  if (target < 0) {
    log.Skip("Error: can't find sprite " + *name + " for reload.");
    return;
  }
  std::vector<CTessValue> settings;
  if (!ReadSettings(log, i, entry, &settings)) return;
  std::optional<int32_t> frames = Reply_AsList(Reply_Get(entry, "frames"));
  if (!frames) {
    log.Skip("Reply's \"sprites\" item " + std::to_string(i) + " has no \"frames\" list; skipped.");
    return;
  }
  CTempFile file;
  CMadeSprite built;
  for (int32_t k = 0, n = Reply_Size(*frames); k < n; ++k) {
    CMadeSprite frame;
    frame.m_index = LoadFrame(log, *name, *frames, k, file, settings[0], settings[1]);
    if (frame.m_index < 0) continue;
    if (built.m_index < 0) {
      std::swap(built.m_index, frame.m_index);
      continue;
    }
    Tess_CallBuiltin("sprite_merge", {RValue_MakeReal(built.m_index), RValue_MakeReal(frame.m_index)});
  }
  if (built.m_index < 0) return;
  // The game's sprite takes the frames and the origin over.
  Tess_CallBuiltin("sprite_assign", {RValue_MakeReal(target), RValue_MakeReal(built.m_index)});
  Tess_CallBuiltin("sprite_collision_mask",
                   {RValue_MakeReal(target), settings[2].Get(), settings[3].Get(), settings[4].Get(), settings[5].Get(),
                    settings[6].Get(), settings[7].Get(), settings[8].Get(), settings[9].Get()});
  Tess_CallBuiltin("sprite_delete", {RValue_MakeReal(built.m_index)});
  built.m_index = -1;
  tess_log("Reloaded " + *name + ".", RValue_MakeReal(0), log.self, log.other);
}
