/*
 * Helpers the front-end screens share for fading, localised text, synthetic pointer events and
 * layout loading. FadeRoot and StartScreenFade take their durations from kPanelFade and
 * kScreenFade. The BlackoutScreen singleton runs one screen fade at a time.
 */
#include "frontend/FrontEndUtil.h"

#include <cmath>

#include "app/Input.h"
#include "app/Local.h"
#include "layout/Layout.h"
#include "layout/LayoutAnimation.h"
#include "world/BlackoutScreen.h"
#include "world/LayoutWrapper.h"
#include "world/ScreenManager.h"

namespace frontend {

void FadeRoot(engLayout* layout, int from, int to, const char* easing) {
    if (!layout) return;
    engLayoutAnimation animation;
    engLayoutAnimation::Value* value = animation.AddValue(engLayoutAnimation::kFade, easing);
    value->SetBeginIntUniform(from);
    value->SetEndIntUniform(to);
    value->SetTime(kPanelFade);
    animation.RecalcDuration();
    layout->AddAnimation(animation, false, nullptr);
}

bool StartScreenFade(BlackoutInterface* from, BlackoutInterface* to, bool endAtSwitch) {
    BlackoutScreen* fade = BlackoutScreen::Instance();
    // A running fade is left alone; its sides and duration are not overwritten.
    if (fade->active) return false;
    fade->from = from;
    fade->to = to;
    fade->duration = kScreenFade;
    fade->endAtSwitch = endAtSwitch;
    fade->Start();
    // Reports whether Start actually left the fade running.
    return fade->active;
}

bool ScreenFadeRunning() { return BlackoutScreen::Instance()->active; }

BlackoutInterface* FadeSide(const char* name) {
    return dynamic_cast<BlackoutInterface*>(ScreenManager::Instance()->Find(name));
}

std::wstring Text(const std::string& key) { return engLocal::Instance()->Localize(key); }

void PressAtCentre(engLayout* layout, const char* var) {
    if (!layout) return;
    engLayoutObject* object = layout->FindObject(var);
    if (!object) return;
    const engOBB& box = object->GetOBB();
    const engPointF c = box.GetCenter();
    // Rounds to the nearest pixel: a centre at 12.5 gives 13, and one at 12.4 gives 12.
    const int point[2] = {static_cast<int>(std::floor(c.x + 0.5f)), static_cast<int>(std::floor(c.y + 0.5f))};
    layout->Mouse(MOUSE_PRESS_1, point);
}

void ClearHover(engLayout* layout) {
    if (!layout) return;
    // A point left of and above the layout, so that no object lies under the pointer.
    const int point[2] = {-100, -100};
    layout->Mouse(MOUSE_MOVE, point);
}

engLayout* LoadLayout(engLayout*& layout, const char* name) {
    // An existing layout object is reused and loaded again.
    if (!layout) layout = new engLayout();
    layout->Load(name);
    layout->Acquire();
    return layout;
}

}  // namespace frontend
