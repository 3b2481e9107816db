#include "Files/Sprite/Sprite_SWF.h"

#include "Files/Sprite/Sprite_Class.h"

struct CSWFData {};

bool CSprite::LoadSWF(const uint8_t*, int32_t, int32_t) { return true; }

void CSprite::FreeSWF() {
  delete m_swf;
  m_swf = nullptr;
}

// The renderer comes with the shapes: until then a vector frame draws nothing.
void CSprite::DrawSWF(int32_t, float, float, float, float, float, float, float, uint32_t, float) const {}
