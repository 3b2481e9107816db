// Sprite drawing: frame selection, culling against the visible area and the
// hand-over to the drawing path of the sprite's kind (textured quads for
// bitmap sprites, the vector and skeleton renderers, nine-slice settings)
// for the transformed and simple forms and the instance forms.
#include "Files/Sprite/Sprite_Draw.h"

#include <algorithm>
#include <cmath>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Run/Run_FrameTimer.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"
#include "Files/Sprite/Table/Sprite_SWF.h"

// Turns a sprite, a frame number and a placement into one call to the renderer of its kind. The
// forms share their steps: refuse a sprite without frames, wrap the frame into range, cull by a
// circle, then choose by type, with nine-slice tested only once vector and skeleton are ruled out.
// Skeletons skip the cull except in DrawGeneral, which draws nothing but bitmap sprites. This
// pointer is state shared with SkeletonFrame: when set, frames are counted in that instance's
// animation; null means no instance is being drawn.
const CInstance* g_SpriteDrawInstance = nullptr;
// When false, Sprite_IsVisible answers true without looking at the cull rectangle.
bool g_SpriteCulling = true;

namespace {
// All bits set, so colour and alpha leave the image untinted; the simple forms pass it where a
// colour is required.
constexpr uint32_t kWhiteWord = 0xFFFFFFFFu;

// The sprite as a circle of that radius about (cx, cy) against the cull
// rectangle; always drawn while a region view is set, and under a camera
// that is not axis-aligned (the rectangle does not bound what it shows).
bool Sprite_IsVisible(float cx, float cy, float radius) {
  if (!g_SpriteCulling || g_RegionViewSet == 1) return true;
  // Must come before the rectangle is read, so that the test uses the current one.
  GR_UpdateCullRect();
  const GRIntRect& r = GR_GetCullRect();
  // Compares the circle's reach on each side, and touching counts as visible. With r.left at 0 and
  // a radius of 16, a centre at x = -10 is 10 outside and passes, while one at -20 is 20 outside
  // and fails.
  if (radius >= static_cast<float>(r.top) - cy && radius >= cy - static_cast<float>(r.bottom) &&
      radius >= static_cast<float>(r.left) - cx && radius >= cx - static_cast<float>(r.right)) {
    return true;
  }
  // The rectangle has said no by now. Only newer game data can overrule it, and only with an
  // active camera that is not axis-aligned.
  if (!g_DataVersion2) return false;
  const CViewCamera* camera = CameraManager_GetActiveCamera();
  return camera && !Camera_IsAxisAligned(camera);
}

// The skeleton frame of CSprite::Draw: within the animation of the
// instance being drawn when it has a skeleton state, else within the
// sprite's first animation at its playback speed, in game frames.
float SkeletonFrame(const CSprite* sprite, const CSkeletonSprite* skeleton, float frame) {
  // The count is 0 when no instance is set, which leads to the fallback on the sprite's first
  // animation.
  const int32_t frames = g_SpriteDrawInstance ? SkeletonAnimation_InstanceFrameCount(g_SpriteDrawInstance) : 0;
  if (frames > 0) return Sprite_FloatWrap(frame, static_cast<float>(frames));
  const double fps = FrameTimer::GetFPS();
  // playbackSpeed is not read when the speed is counted per game frame; the game's frame rate
  // takes its place.
  const float speed = sprite->speedType == SPRITE_SPEED_FRAMES_PER_GAME_FRAME ? static_cast<float>(fps)
                                                                              : sprite->playbackSpeed;
  return Sprite_FloatWrap(frame, speed * skeleton->GetFirstAnimationDuration()) * static_cast<float>(fps);
}

// The frame of an instance's own skeleton state.
float InstanceFrame(const CInstance* instance, float imageIndex) {
  // Stays a float, so the skeleton receives the fraction that the whole index of the other kinds
  // drops.
  return Sprite_FloatWrap(imageIndex, static_cast<float>(SkeletonAnimation_InstanceFrameCount(instance)));
}

// The two differ below zero: -0.5 floors to -1 but truncates to 0, while 2.7 gives 2 in both. Draw
// floors and the instance forms truncate, so with 4 frames -0.5 shows the last frame in Draw and
// the first in DrawInstance.
int32_t FloorFrame(float frame) { return Real_TruncToInt32(std::floor(static_cast<double>(frame))); }
int32_t TruncFrame(float frame) { return Real_TruncToInt32(static_cast<double>(frame)); }

// A bitmap frame turned and scaled about the sprite's origin, through its
// texture-page entry or its own frame texture; a failure prints the line
// of the path taken.
void DrawBitmapFrame(const CSprite* s, int32_t index, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha, const char* viaEntries, const char* viaTextures) {
  // Only the quad calls take radians. The vector, skeleton and nine-slice renderers are given the
  // angle unconverted, so the conversion belongs here and not in the callers.
  const float radians = Sprite_ToRadians(angle);
  const float ox = static_cast<float>(s->xOrigin), oy = static_cast<float>(s->yOrigin);
  // Entries win over frame textures: a sprite that has them does not fall back to its own texture,
  // even when the entry fails to draw.
  if (s->HasTPE()) {
    if (!GR_TPE_Draw(s->GetTPE(index), ox, oy, x, y, xscale, yscale, radians, colour, alpha))
      Sprite_ReportDrawFailure(viaEntries, s);
  } else if (!GR_Texture_Draw(s->GetFrameTexture(index), ox, oy, x, y, xscale, yscale, radians, colour, alpha)) {
    Sprite_ReportDrawFailure(viaTextures, s);
  }
}

// A bitmap frame unscaled and white with its top-left corner at the origin's offset.
void DrawBitmapFrameSimple(const CSprite* s, int32_t index, float x, float y, const char* viaEntries,
                           const char* viaTextures) {
  // The simple calls take no origin, so it is subtracted here: x = 100 with an xOrigin of 16 puts
  // the left edge at 84.
  const float px = x - static_cast<float>(s->xOrigin), py = y - static_cast<float>(s->yOrigin);
  if (s->HasTPE()) {
    if (!GR_TPE_DrawSimple(s->GetTPE(index), px, py)) Sprite_ReportDrawFailure(viaEntries, s);
  } else if (!GR_Texture_DrawSimple(s->GetFrameTexture(index), px, py)) {
    Sprite_ReportDrawFailure(viaTextures, s);
  }
}
}  // namespace

// A negative frame is refused only for a sprite with a sequence; for the others it passes and the
// caller wraps it into range.
bool Sprite_CanDrawFrame(const CSprite* sprite, int64_t frame) {
  if (sprite->frameCount <= 0) return false;
  return !(sprite->GetSequence() && frame < 0);
}

void Sprite_ReportDrawFailure(const char* format, const CSprite* sprite) {
  // The format must hold exactly one %s. A sprite without a name prints the fixed text, since a
  // null must not reach %s.
  g_DebugConsole->Output(format, sprite->name ? sprite->name : "<undefined>");
}

void CSprite::Draw(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                   float alpha) const {
  if (frameCount <= 0 || (GetSequence() && frame < 0.0f)) return;
  QZ_PROFILE(PROFILE_SECTION, PROFILE_SpriteDraw);
  // Floored first, then wrapped: with 4 frames, 5.9 becomes 5 and then 1.
  const int32_t index = Sprite_WrapFrame(FloorFrame(frame), frameCount);
  // Sizes without sign, because a mirrored sprite has a negative scale: -3 and 1 with a cullRadius
  // of 20 give 60. Comparing the signed values would pick 1 and cull the sprite while part of it
  // still shows.
  const float radius = static_cast<float>(cullRadius) * std::max(std::fabs(xscale), std::fabs(yscale));
  if (type != SPRITE_TYPE_SKELETON && !Sprite_IsVisible(x, y, radius)) return;
  if (type == SPRITE_TYPE_VECTOR) {
    DrawSWF(index, static_cast<float>(xOrigin), static_cast<float>(yOrigin), x, y, xscale, yscale, angle, colour,
            alpha);
    return;
  }
  if (type == SPRITE_TYPE_SKELETON) {
    // A skeleton sprite with no skeleton loaded draws nothing and reports nothing.
    if (!m_skeleton) return;
    // Passes the original frame, not index: a skeleton wraps by the length of its animation, and
    // frameCount does not hold that length.
    m_skeleton->DrawCurrent(SkeletonFrame(this, m_skeleton, frame), x, y, xscale, yscale, angle, colour, alpha);
    return;
  }
  if (NineSliceEnabled()) {
    // The scale goes into the target size instead of being passed on: a sprite 32 wide at scale 2
    // asks for 64.
    m_nineSlice->Draw(x, y, static_cast<float>(width) * xscale, static_cast<float>(height) * yscale, angle, colour,
                      alpha, index, this, false);
    return;
  }
  DrawBitmapFrame(this, index, x, y, xscale, yscale, angle, colour, alpha, "Error attempting to draw sprite %s\n",
                  "Error attempting to draw sprite %s\n");
}

void CSprite::DrawSimple(int32_t frame, float x, float y) const {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_SpriteDrawSimple);
  if (!Sprite_CanDrawFrame(this, frame)) return;
  const int32_t index = Sprite_WrapFrame(frame, frameCount);
  // No scale in this form, so cullRadius is used as it stands.
  if (type != SPRITE_TYPE_SKELETON && !Sprite_IsVisible(x, y, static_cast<float>(cullRadius))) return;
  if (type == SPRITE_TYPE_VECTOR) {
    // The vector renderer has no simple call here, so it gets neutral values: scale 1, angle 0,
    // white and full alpha.
    DrawSWF(index, static_cast<float>(xOrigin), static_cast<float>(yOrigin), x, y, 1, 1, 0, kWhiteWord, 1);
    return;
  }
  if (type == SPRITE_TYPE_SKELETON) {
    if (m_skeleton) m_skeleton->DrawCurrent(static_cast<float>(index), x, y, 1, 1, 0, kWhiteWord, 1);
    return;
  }
  if (NineSliceEnabled()) {
    m_nineSlice->Draw(x, y, static_cast<float>(width), static_cast<float>(height), 0, kWhiteWord, 1, index, this,
                      false);
    return;
  }
  // The number in the message tells the paths apart: (7) is the page entry, (6) the frame's own
  // texture. The instance forms have numbers of their own.
  DrawBitmapFrameSimple(this, index, x, y, "Error attempting to draw sprite (7) %s\n",
                        "Error attempting to draw sprite (6) %s\n");
}

void CSprite::DrawInstance(const CInstance* instance) const {
  if (frameCount <= 0 || !instance) return;
  QZ_PROFILE(PROFILE_SECTION, PROFILE_SpriteDraw);
  // GetImageIndex cannot be called on a const instance, hence the cast. It is read once, so the
  // whole index and the skeleton's frame come from the same value.
  CInstance* self = const_cast<CInstance*>(instance);
  const float imageIndex = self->GetImageIndex();
  const int32_t index = Sprite_WrapFrame(TruncFrame(imageIndex), frameCount);
  const float x = instance->x, y = instance->y;
  const float xscale = instance->image_xscale, yscale = instance->image_yscale, angle = instance->image_angle;
  const uint32_t colour = instance->image_blend;
  const float alpha = instance->image_alpha;
  const float radius = static_cast<float>(cullRadius) * std::max(std::fabs(xscale), std::fabs(yscale));
  if (type != SPRITE_TYPE_SKELETON && !Sprite_IsVisible(x, y, radius)) return;
  if (type == SPRITE_TYPE_VECTOR) {
    DrawSWF(index, static_cast<float>(xOrigin), static_cast<float>(yOrigin), x, y, xscale, yscale, angle, colour,
            alpha);
    return;
  }
  if (type == SPRITE_TYPE_SKELETON) {
    if (!m_skeleton) return;
    // The scope object has to outlive DrawCurrent, so it is a named local; an unnamed temporary
    // would end before the call.
    CSpriteDrawInstanceScope drawing(instance);
    // Wrapped by this instance's own frame count, without the first-animation fallback that Draw
    // has.
    m_skeleton->DrawCurrent(InstanceFrame(instance, imageIndex), x, y, xscale, yscale, angle, colour, alpha);
    return;
  }
  if (NineSliceEnabled()) {
    m_nineSlice->Draw(x, y, static_cast<float>(width) * xscale, static_cast<float>(height) * yscale, angle, colour,
                      alpha, index, this, false);
    return;
  }
  DrawBitmapFrame(this, index, x, y, xscale, yscale, angle, colour, alpha, "Error attempting to draw sprite (3) %s\n",
                  "Error attempting to draw sprite (4) %s\n");
}

void CSprite::DrawInstanceSimple(const CInstance* instance) const {
  if (frameCount <= 0 || !instance) return;
  QZ_PROFILE(PROFILE_SECTION, PROFILE_SpriteDrawSimple);
  CInstance* self = const_cast<CInstance*>(instance);
  const float imageIndex = self->GetImageIndex();
  const int32_t index = Sprite_WrapFrame(TruncFrame(imageIndex), frameCount);
  const float x = instance->x, y = instance->y;
  // Position alone decides here; the instance's scale, angle, blend and alpha are not read in this
  // form.
  if (type != SPRITE_TYPE_SKELETON && !Sprite_IsVisible(x, y, static_cast<float>(cullRadius))) return;
  if (type == SPRITE_TYPE_VECTOR) {
    DrawSWF(index, static_cast<float>(xOrigin), static_cast<float>(yOrigin), x, y, 1, 1, 0, kWhiteWord, 1);
    return;
  }
  if (type == SPRITE_TYPE_SKELETON) {
    if (!m_skeleton) return;
    CSpriteDrawInstanceScope drawing(instance);
    m_skeleton->DrawCurrent(InstanceFrame(instance, imageIndex), x, y, 1, 1, 0, kWhiteWord, 1);
    return;
  }
  if (NineSliceEnabled()) {
    // Wrapped before truncating: -0.5 is the last frame here.
    const int32_t wrapped = TruncFrame(Sprite_FloatWrap(imageIndex, static_cast<float>(frameCount)));
    // With 4 frames, -0.5 wraps to 3.5 and truncates to 3. The index above truncates first and
    // gives 0, which is what the plain quad below uses.
    m_nineSlice->Draw(x, y, static_cast<float>(width), static_cast<float>(height), 0, kWhiteWord, 1, wrapped, this,
                      false);
    return;
  }
  DrawBitmapFrameSimple(this, index, x, y, "Error attempting to draw sprite (9) %s\n",
                        "Error attempting to draw sprite (8) %s\n");
}

// Draws the part of a frame given by left, top, w and h, with a colour for each corner. The
// sprite's origin is not applied: x and y place the part's own top-left corner, and it turns about
// that point.
void CSprite::DrawGeneral(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                          float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          float alpha) const {
  if (!Sprite_CanDrawFrame(this, frame)) return;
  const int32_t index = Sprite_WrapFrame(frame, frameCount);
  // The circle about the drawn part's centre; its radius by the larger
  // scale's size, whichever its sign.
  const float a = Sprite_ToRadians(angle), s = std::max(xscale, yscale);
  const float c = std::cos(a), sn = std::sin(a);
  // At angle 0 and scale 1 a part of 40 by 20 has its centre at x + 20, y + 10. At a quarter turn
  // it is x + 10, y - 20, because y grows downwards and angles turn anticlockwise.
  const float cx = x + (c * w / 2.0f + sn * h / 2.0f) * s, cy = y - (sn * w / 2.0f - c * h / 2.0f) * s;
  // Half the diagonal reaches the corners at any angle: for 40 by 20 that is about 22.4.
  if (!Sprite_IsVisible(cx, cy, std::fabs(s) * std::sqrt(w * w + h * h) / 2.0f)) return;
  // Vector and skeleton sprites have no rectangular image to cut a part from, so they end here
  // without a message.
  if (type != SPRITE_TYPE_BITMAP) return;
  // Comes after the cull, so the error shows only when the part would have been visible.
  if (NineSliceEnabled()) {
    RuntimeError_Show("This function can't be used to draw sprites that have nine-slice drawing enabled");
    return;
  }
  if (HasTPE()) {
    // Takes a, already in radians, not angle. As elsewhere, a failed draw is reported on the
    // console and the caller is not told.
    if (!GR_TPE_DrawStretched(GetTPE(index), left, top, w, h, x, y, xscale, yscale, a, c1, c2, c3, c4, alpha)) {
      Sprite_ReportDrawFailure("Error attempting to draw sprite (14) %s\n", this);
    }
  } else if (!GR_Texture_DrawStretched(GetFrameTexture(index), left, top, w, h, x, y, xscale, yscale, a, c1, c2, c3,
                                       c4, alpha)) {
    Sprite_ReportDrawFailure("Error attempting to draw sprite (15) %s\n", this);
  }
}
