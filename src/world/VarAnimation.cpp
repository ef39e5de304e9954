/*
 * Keeps two lists of running animations: tweens of a layout object's scale, centre, angle and
 * alpha, and floating texts drawn with the main text font. The Add calls build records, capturing
 * start values from the target at that moment. Update advances every record by dt and applies
 * eased progress. A finished record is removed first, and only then is its listener told its name.
 * Save writes both lists as XML children, with easing functions stored by name; Load clears and
 * rebuilds them, clamping the values and finding each target again in the given layout.
 */
#include "world/VarAnimation.h"

#include <algorithm>
#include <cmath>

#include "app/XmlBounds.h"
#include "board/GlobalData.h"
#include "layout/Font.h"
#include "layout/Layout.h"
#include "layout/LayoutObject.h"
#include "world/LayoutWrapper.h"

namespace {

// Pairs an easing function with the name written to and read from saves.
struct NamedEasing {
    const char* name;
    engEasingFunc func;
};

// The only easings that survive a save. Any other function saves as an empty name and loads back
// as null, which Eased treats as linear.
const NamedEasing kEasings[] = {
    {"LINEAR", engEasing::Linear},           {"SINE_IN", engEasing::SineIn},
    {"SINE_OUT", engEasing::SineOut},        {"SINE_INOUT", engEasing::SineInOut},
    {"BOUNCE_OUT", engEasing::BounceOut},    {"BOUNCE_IN", engEasing::BounceIn},
    {"BOUNCE_INOUT", engEasing::BounceInOut},
};

// Fraction of the duration elapsed, capped at 1: counter 0.3 of time 1.2 gives 0.25, and counter 2
// of time 1 gives 1. A time that is zero, negative or NaN fails the test and counts as already
// finished.
float Progress(float counter, float time) {
    if (!(time > 0)) return 1.0f;
    return std::min(counter / time, 1.0f);
}

// A null easing means plain linear progress.
float Eased(engEasingFunc func, float u) { return func ? func(u) : u; }

}  // namespace

// Null or unlisted functions give an empty name.
std::string VarAnimation::EasingName(engEasingFunc func) {
    for (const NamedEasing& e : kEasings)
        if (func && e.func == func) return e.name;
    return std::string();
}

// An empty or unknown name gives null, which later eases linearly.
engEasingFunc VarAnimation::EasingByName(const std::string& name) {
    for (const NamedEasing& e : kEasings)
        if (name == e.name) return e.func;
    return nullptr;
}

// Does nothing when the layout is null or holds no object named varName. Scale is an absolute goal
// reached from the object's current scale, while move and angle are offsets added to the current
// centre and angle. Fade takes alpha from 1 down to 0.
void VarAnimation::AddAnimation(const std::string& name, AnimationListener* listener, engLayout* layout,
                                const std::string& varName, std::optional<engPointF> scale,
                                std::optional<engPointF> move, float angle, float time, engEasingFunc moveFunc,
                                engEasingFunc scaleFunc, engEasingFunc rotateFunc, engEasingFunc fadeFunc,
                                bool fade) {
    if (!layout) return;
    engLayoutObject* target = layout->FindObject(varName);
    if (!target) return;
    auto item = std::make_unique<AnimationItem>();
    item->name = name;
    item->listener = listener;
    item->layout = layout;
    item->varName = varName;
    item->target = target;
    item->moveFunc = moveFunc;
    item->scaleFunc = scaleFunc;
    item->rotateFunc = rotateFunc;
    item->fadeFunc = fadeFunc;
    if (scale) {
        item->scale = *scale;
        item->startScale = target->GetScale();
        item->flags |= FLAG_SCALE;
    }
    if (move) {
        item->move = *move;
        item->startPos = target->GetCenter();
        item->flags |= FLAG_MOVE;
    }
    // An angle of exactly zero means no rotation at all.
    if (angle != 0) {
        item->angle = angle;
        item->startAngle = target->GetAngle();
        item->flags |= FLAG_ROTATE;
    }
    if (fade) item->flags |= FLAG_FADE;
    // A time of zero or less makes the record finish on its first Update.
    item->time = time;
    item->timeCounter = 0;
    animations.push_back(std::move(item));
}

void VarAnimation::AddObjectAnimation(const std::string& name, AnimationListener* listener, engLayout* layout,
                                      const std::string& varName, std::optional<engPointF> scale,
                                      std::optional<engPointF> move, float time) {
    // Linear scale and move only: no rotation, no fade, no easing functions.
    AddAnimation(name, listener, layout, varName, scale, move, 0, time, nullptr, nullptr, nullptr, nullptr, false);
}

// Needs no layout. The alpha given in `a` is overwritten on the first step, since Step sets alpha
// from progress alone.
void VarAnimation::AddTextAnimation(const std::string& name, AnimationListener* listener, float time, bool fade,
                                    int r, int g, int b, int a, const std::wstring& text, engEasingFunc moveFunc,
                                    engEasingFunc fadeFunc, engPointF startPos, engPointF move) {
    auto item = std::make_unique<TextAnimationItem>();
    item->name = name;
    item->listener = listener;
    item->time = time;
    item->fade = fade;
    item->color = TBaseColor<int>(r, g, b, a);
    item->text = text;
    item->moveFunc = moveFunc;
    item->fadeFunc = fadeFunc;
    item->startPos = startPos;
    item->curPos = startPos;
    item->move = move;
    texts.push_back(std::move(item));
}

// Removes only the first object record with that name. Text records are not searched, and the
// listener is not told.
bool VarAnimation::RemoveAnimation(const std::string& name) {
    for (auto it = animations.begin(); it != animations.end(); ++it) {
        if ((*it)->name == name) {
            animations.erase(it);
            return true;
        }
    }
    return false;
}

void VarAnimation::Clear() {
    animations.clear();
    texts.clear();
}

// Returns true once the counter reaches the time. Example: scaling from 1 to 2 linearly over 2 s,
// a first dt of 0.5 gives u 0.25 and a scale of 1.25. With no target, only the clock advances.
bool VarAnimation::Step(AnimationItem& item, float dt) {
    item.timeCounter += dt;
    const float u = Progress(item.timeCounter, item.time);
    if (engLayoutObject* obj = item.target) {
        if (item.flags & FLAG_SCALE) {
            const float e = Eased(item.scaleFunc, u);
            obj->SetScaleXY(item.startScale.x + (item.scale.x - item.startScale.x) * e,
                            item.startScale.y + (item.scale.y - item.startScale.y) * e);
        }
        if (item.flags & FLAG_MOVE) {
            const float e = Eased(item.moveFunc, u);
            obj->SetCenterXY(item.startPos.x + item.move.x * e, item.startPos.y + item.move.y * e);
        }
        if (item.flags & FLAG_ROTATE) obj->SetAngle(item.startAngle + item.angle * Eased(item.rotateFunc, u));
        // FLAG_COLOR is never set by the Add calls; it can arrive only through loaded flags.
        if (item.flags & FLAG_COLOR) obj->SetColor(item.color);
        if (item.flags & FLAG_FADE) obj->SetAlpha(1.0f - Eased(item.fadeFunc, u));
    }
    return item.timeCounter >= item.time;
}

// Alpha always runs from 255 down to 0. The fade flag only decides whether fadeFunc shapes that
// curve, so with fade off it falls linearly: u 0.5 gives 127, since the cast truncates 127.5.
bool VarAnimation::Step(TextAnimationItem& item, float dt) {
    item.timeCounter += dt;
    const float u = Progress(item.timeCounter, item.time);
    const float m = Eased(item.moveFunc, u);
    item.curPos = engPointF{item.startPos.x + item.move.x * m, item.startPos.y + item.move.y * m};
    const float f = (item.fade && item.fadeFunc) ? item.fadeFunc(u) : u;
    item.color.a = static_cast<int>((1.0f - f) * 255.0f);
    return item.timeCounter >= item.time;
}

void VarAnimation::Update(float dt) {
    // A listener may add or remove records while it is told, so each pass
    // looks the record up again by its place.
    for (size_t i = 0; i < animations.size();) {
        AnimationItem* item = animations[i].get();
        if (Step(*item, dt)) {
            // The record is moved out and erased before the listener runs, so the listener sees a
            // list without it while its name stays readable.
            std::unique_ptr<AnimationItem> done = std::move(animations[i]);
            animations.erase(animations.begin() + static_cast<long>(i));
            if (done->listener) done->listener->OnAnimationEnd(done->name);
            // No increment: erasing slid the next record into slot i.
            continue;
        }
        ++i;
    }
    for (size_t i = 0; i < texts.size();) {
        TextAnimationItem* item = texts[i].get();
        if (Step(*item, dt)) {
            std::unique_ptr<TextAnimationItem> done = std::move(texts[i]);
            texts.erase(texts.begin() + static_cast<long>(i));
            if (done->listener) done->listener->OnAnimationEnd(done->name);
            continue;
        }
        ++i;
    }
}

// Returns the number of text records even when there is no font and nothing is drawn.
int VarAnimation::DrawTexts() {
    engFontRef* font = GlobalData::Instance()->mainTextFont;
    if (font) {
        for (const auto& item : texts) {
            font->SetColor(item->color);
            font->Draw(item->curPos.x, item->curPos.y, item->text, 0);
        }
    }
    return static_cast<int>(texts.size());
}

// Every field is written whether or not its flag is set, so Load can restore the record exactly.
void VarAnimation::Save(engXmlElement element) const {
    for (const auto& a : animations) {
        engXmlElement e = element.AddChild("animation");
        e.SetString("name", a->name);
        e.SetString("varName", a->varName);
        e.SetPoint("scale", a->scale);
        e.SetPoint("startScale", a->startScale);
        e.SetPoint("move", a->move);
        e.SetPoint("startPos", a->startPos);
        e.SetFloat("angle", a->angle);
        e.SetFloat("startAngle", a->startAngle);
        e.SetFloat("time", a->time);
        e.SetFloat("timeCounter", a->timeCounter);
        e.SetColor("color", a->color);
        e.SetWString("text", a->text);
        e.SetInt("flags", a->flags);
        e.SetString("moveFunc", EasingName(a->moveFunc));
        e.SetString("scaleFunc", EasingName(a->scaleFunc));
        e.SetString("rotateFunc", EasingName(a->rotateFunc));
        e.SetString("fadeFunc", EasingName(a->fadeFunc));
    }
    for (const auto& t : texts) {
        engXmlElement e = element.AddChild("textAnimation");
        e.SetString("name", t->name);
        e.SetPoint("startPos", t->startPos);
        e.SetPoint("move", t->move);
        e.SetPoint("curPos", t->curPos);
        e.SetFloat("time", t->time);
        e.SetFloat("timeCounter", t->timeCounter);
        e.SetColor("color", t->color);
        e.SetInt("fade", t->fade ? 1 : 0);
        e.SetWString("text", t->text);
        e.SetString("moveFunc", EasingName(t->moveFunc));
        e.SetString("fadeFunc", EasingName(t->fadeFunc));
    }
}

namespace {

// A missing attribute leaves the name empty, which reads back as null (linear) easing.
engEasingFunc ReadEasing(const engXmlElement& e, const char* attribute) {
    std::string name;
    e.GetString(attribute, name);
    return VarAnimation::EasingByName(name);
}

// A missing attribute gives an empty text.
std::wstring ReadWide(const engXmlElement& e, const char* attribute) {
    const wchar_t* text = e.GetWString(attribute);
    return text ? std::wstring(text) : std::wstring();
}

}  // namespace

// Bounds of a saved record: an animation that never ends would hold up what
// waits for its end, and a point or angle past any screen draws nowhere.
constexpr float kLongestAnimation = 60.0f;  // seconds; the game's own take a few
constexpr float kReach = 1.0e5f;            // screen units, degrees

// Clear runs first, so records that are not in the element are gone. Every object record gets the
// layout and listener passed in.
void VarAnimation::Load(engLayout* layout, AnimationListener* listener, engXmlElement element) {
    Clear();
    for (engXmlElement e = element.FirstChildNamed("animation"); e.IsValid(); e = e.NextSiblingNamed("animation")) {
        auto a = std::make_unique<AnimationItem>();
        a->layout = layout;
        a->listener = listener;
        e.GetString("name", a->name);
        e.GetString("varName", a->varName);
        engXmlGetPointIn(e, "scale", a->scale, kReach);
        engXmlGetPointIn(e, "startScale", a->startScale, kReach);
        engXmlGetPointIn(e, "move", a->move, kReach);
        engXmlGetPointIn(e, "startPos", a->startPos, kReach);
        engXmlGetFloatIn(e, "angle", a->angle, -kReach, kReach);
        engXmlGetFloatIn(e, "startAngle", a->startAngle, -kReach, kReach);
        // Time is clamped to 0..60 s. A saved counter at or past the time makes the record end on
        // the next Update.
        engXmlGetFloatIn(e, "time", a->time, 0.0f, kLongestAnimation);
        engXmlGetFloatIn(e, "timeCounter", a->timeCounter, 0.0f, kLongestAnimation);
        e.GetColor("color", a->color);
        a->text = ReadWide(e, "text");
        e.GetInt("flags", a->flags);
        a->moveFunc = ReadEasing(e, "moveFunc");
        a->scaleFunc = ReadEasing(e, "scaleFunc");
        a->rotateFunc = ReadEasing(e, "rotateFunc");
        a->fadeFunc = ReadEasing(e, "fadeFunc");
        // Targets are found again by name because pointers are not saved. When none is found, the
        // record still runs out its time and tells its listener, but moves nothing.
        a->target = (layout && !a->varName.empty()) ? layout->FindObject(a->varName) : nullptr;
        animations.push_back(std::move(a));
    }
    for (engXmlElement e = element.FirstChildNamed("textAnimation"); e.IsValid();
         e = e.NextSiblingNamed("textAnimation")) {
        // Loaded text records get no listener, so nobody is told when they end.
        auto t = std::make_unique<TextAnimationItem>();
        e.GetString("name", t->name);
        engXmlGetPointIn(e, "startPos", t->startPos, kReach);
        engXmlGetPointIn(e, "move", t->move, kReach);
        engXmlGetPointIn(e, "curPos", t->curPos, kReach);
        engXmlGetFloatIn(e, "time", t->time, 0.0f, kLongestAnimation);
        engXmlGetFloatIn(e, "timeCounter", t->timeCounter, 0.0f, kLongestAnimation);
        e.GetColor("color", t->color);
        int fade = 0;
        e.GetInt("fade", fade);
        // Any nonzero value turns the fade on.
        t->fade = fade != 0;
        t->text = ReadWide(e, "text");
        t->moveFunc = ReadEasing(e, "moveFunc");
        t->fadeFunc = ReadEasing(e, "fadeFunc");
        texts.push_back(std::move(t));
    }
}
