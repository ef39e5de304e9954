#include "screens/ScreenTools.h"

#include "app/Local.h"
#include "app/Log.h"
#include "layout/Image.h"

namespace screens {

void AnimateValue(engLayout* layout, engLayoutObject* object, int type, float from, float to, float seconds,
                  const char* easing, float delay) {
    if (!layout) return;
    engLayoutAnimation animation;
    engLayoutAnimation::Value* value = animation.AddValue(type, easing ? easing : "");
    value->SetBeginUniform(from);
    value->SetEndUniform(to);
    value->SetTime(seconds);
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

}  // namespace screens
