/*
 * Thin helpers over the layout, localisation, log and renderer singletons that the game screens
 * use. Each helper returns early, or gives a fallback, when it is handed a null layout, object or
 * image. ReadyPictures walks a layout's objects and readies their textures. Through its emitter
 * overload it also readies the particle textures of effect objects.
 */
#include "screens/ScreenTools.h"

#include "app/Engine.h"
#include "app/Local.h"
#include "app/Log.h"
#include "layout/EffectWidget.h"
#include "layout/Font.h"
#include "layout/Image.h"
#include "layout/ImageWidget.h"
#include "layout/TextWidget.h"
#include "media/ParticleEmitterRef.h"

namespace screens {

void AnimateValue(engLayout* layout, engLayoutObject* object, int type, float from, float to, float seconds,
                  const char* easing, float delay) {
    if (!layout) return;
    engLayoutAnimation animation;
    // A null easing is passed on as an empty string.
    engLayoutAnimation::Value* value = animation.AddValue(type, easing ? easing : "");
    value->SetBeginUniform(from);
    value->SetEndUniform(to);
    value->SetTime(seconds);
    // A delay of 0 or less adds none.
    if (delay > 0.0f) value->SetDelay(delay);
    animation.RecalcDuration();
    layout->AddAnimation(animation, false, object);
}

engPointF ObjectCenter(engLayout* layout, const char* var, engPointF fallback) {
    engLayoutObject* object = layout ? layout->FindObject(var) : nullptr;
    return object ? object->GetOBB().GetCenter() : fallback;
}

std::wstring Text(const char* key) { return engLocal::Instance()->Localize(key); }

void Trace(const std::string& text) { engLog::Instance()->Trace(text.c_str()); }

void Trace(const std::wstring& text) { engLog::Instance()->Trace(text.c_str()); }

std::wstring PicturePath(const engImage* image) { return image ? image->GetName() : std::wstring(); }

void ReadyPictures(engLayout* layout) {
    if (!layout) return;
    layout->ForEach(
        [](engLayoutObject* object, void*) {
            if (auto* holder = dynamic_cast<engLayoutImageHolder*>(object))
                for (int i = 0; i < holder->ImageCount(); ++i) holder->GetImage(i)->TextureOp47();
            if (auto* text = dynamic_cast<engLayoutText*>(object))
                if (engFont* font = text->GetFont(); font && font->GetPicture()) font->GetPicture()->TextureOp47();
            // Effect objects recurse into the emitter overload to ready their particle textures.
            if (auto* effect = dynamic_cast<engLayoutEffect*>(object)) ReadyPictures(effect->GetEmitter());
            return true;
        },
        nullptr);
}

void ReadyPictures(engParticleEmitterRef* emitter) {
    // Nothing is readied without an emitter or an engine. A runtime's texture is handed on only
    // when it can be acquired.
    if (!emitter || !g_engine) return;
    for (const auto& runtime : emitter->GetRuntimes())
        if (runtime->texture.Acquire()) g_engine->TextureOp47(runtime->texture.GetHandle());
}

}  // namespace screens
