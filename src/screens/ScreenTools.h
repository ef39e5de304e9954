// Small steps the in-game screens repeat: whole-layout fades and scales, the
// centre of a named object, localised texts and the trace log.
#pragma once

#include <string>

#include "app/Types.h"
#include "layout/Layout.h"
#include "layout/LayoutAnimation.h"

class Counter;
class engImage;
class engParticleEmitterRef;
class Stop;

namespace screens {

// One eased value on the object (the layout's root when null), started now.
void AnimateValue(engLayout* layout, engLayoutObject* object, int type, float from, float to, float seconds,
                  const char* easing, float delay = 0.0f);
// The centre of an object found by var, or the fallback when it is missing.
engPointF ObjectCenter(engLayout* layout, const char* var, engPointF fallback);
// The named text of data/local.xml.
std::wstring Text(const char* key);
void Trace(const std::string& text);
void Trace(const std::wstring& text);
// The file path of a picture, as layouts take it ("" for none).
std::wstring PicturePath(const engImage* image);
// The layout's pictures, its texts' font pictures and its effects' particle
// pictures made ready to draw now (engImage::TextureOp47), for a screen first
// shown in the middle of play: otherwise the frame that first shows it hands
// them all to the renderer.
void ReadyPictures(engLayout* layout);
// The same for the particle pictures of an effect.
void ReadyPictures(engParticleEmitterRef* emitter);

}  // namespace screens
