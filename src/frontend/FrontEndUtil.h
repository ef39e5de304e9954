// Small pieces the front-end screens share: the menus' 0.3 s panel fade, the
// 0.4 s screen fade between screens, localised texts and the synthetic
// pointer events that give a text field the keyboard or clear hovering.
#pragma once

#include <string>

class BlackoutInterface;
class engLayout;

namespace frontend {

constexpr float kPanelFade = 0.3f;
constexpr float kScreenFade = 0.4f;

// Alpha of the layout's root from `from` to `to` over 0.3 s.
void FadeRoot(engLayout* layout, int from, int to, const char* easing = "SineIn");
// A screen fade of 0.4 s per half; false (nothing changed) while one runs
// or when a side is missing.
bool StartScreenFade(BlackoutInterface* from, BlackoutInterface* to, bool endAtSwitch);
bool ScreenFadeRunning();
// The screen registered under `name` as a fade side, or null.
BlackoutInterface* FadeSide(const char* name);
std::wstring Text(const std::string& key);
// A press of the first button at the centre of the object: an input takes the keyboard.
void PressAtCentre(engLayout* layout, const char* var);
// Moves the pointer off the layout so that no object keeps its hover look.
void ClearHover(engLayout* layout);
// Loads and acquires a screen's layout, creating it when needed.
engLayout* LoadLayout(engLayout*& layout, const char* name);

}  // namespace frontend
