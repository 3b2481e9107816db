// Sprite drawing, first forms: the layer and frame drawers call these, and
// nothing is drawn until the sprites' images are.
#include "Files/Sprite/Sprite_Main.h"

void CSprite::Draw(float, float, float, float, float, float, uint32_t, float) const {}

void CSprite::DrawPart(int32_t, float, float, float, float, float, float, float, float, uint32_t, float) const {}

void CSprite::DrawTiled(int32_t, float, float, float, float, bool, bool, float, float, float, float, uint32_t,
                        float) const {}

void CSprite::DrawInstance(const CInstance*) const {}

void CSprite::DrawInstanceSimple(const CInstance*) const {}
