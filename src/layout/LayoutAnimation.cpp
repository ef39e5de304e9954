/*
 * Tweens the properties of layout objects. An animation holds values, and each value drives one
 * property of its target (position, a move from a base point, scale, angle, alpha or colour) from
 * begin to end over its own delay and time, through an easing curve. Start binds every value to
 * the object, reading begin, end and base from it where they are marked so, and Update moves one
 * shared clock forwards or backwards in steps of at most 1 ms, passing it to each value. A value
 * changed while bound is completed, changed, rebound and replayed to the same clock. A singleton
 * library registers the built-in curves, then loads named animations from data/animation.xml and
 * owns them; layouts play copies of these.
 */
#include "layout/LayoutAnimation.h"

#include <algorithm>
#include <cmath>

#include "app/FileSystem.h"
#include "app/Log.h"
#include "app/Xml.h"
#include "layout/LayoutObject.h"

namespace {

// Single precision on purpose: the curves are tuned to these constants.
const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;

// Indexed by value type, so the order has to follow the type constants from kNone to kColor.
// TypeName and TypeByName translate through this table, and its entries are also the XML element
// names.
const char* const kTypeNames[engLayoutAnimation::kValueTypeCount] = {
    "none", "pos", "x", "y", "move", "movex", "movey", "scale", "scalex", "scaley", "angle", "fade", "color"};

// The begin/end attribute forms of a value type.
enum AttrForm { kFormNumber, kFormPoint, kFormColor };

// Position and scale are read and written as points, colour as four channels, and every other type
// as one number.
AttrForm FormOf(int type) {
    switch (type) {
        case engLayoutAnimation::kPos:
        case engLayoutAnimation::kScale:
            return kFormPoint;
        case engLayoutAnimation::kColor:
            return kFormColor;
        default:
            return kFormNumber;
    }
}

// Reads a point, or one number for both coordinates.
bool ReadPointOrNumber(const engXmlElement& e, const char* name, float out[2]) {
    engPointF p;
    if (e.GetPoint(name, p)) {
        out[0] = p.x;
        out[1] = p.y;
        return true;
    }
    if (!e.GetAttributeText(name)) return false;
    float v = out[0];
    if (!e.GetFloat(name, v)) return false;
    out[0] = out[1] = v;
    return true;
}

// Channels go from 0..255 to 0..1; for example 128 becomes about 0.502.
bool ReadColor(const engXmlElement& e, const char* name, float out[4]) {
    TBaseColor<int> c(0, 0, 0, 255);
    if (!e.GetColor(name, c)) return false;
    out[0] = c.r / 255.0f;
    out[1] = c.g / 255.0f;
    out[2] = c.b / 255.0f;
    out[3] = c.a / 255.0f;
    return true;
}

void WriteValue(engXmlElement& e, const char* name, AttrForm form, const float v[4]) {
    switch (form) {
        case kFormPoint:
            e.SetPoint(name, engPointF{v[0], v[1]});
            break;
        case kFormColor: {
            // Back to 0..255 the way the colour types convert.
            TBaseColor<int> c(TBaseColor<float>(v[0], v[1], v[2], v[3]));
            e.SetColor(name, c);
            break;
        }
        default:
            e.SetFloat(name, v[0]);
            break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Easing curves

namespace engEasing {

// Each curve maps u in 0..1 to 0 at u = 0 and 1 at u = 1. For example SineIn(0.5) = 1 - cos(pi/4),
// about 0.293.
float Linear(float u) { return u; }
float SineIn(float u) { return 1.0f - std::cos(u * kHalfPi); }
float SineOut(float u) { return std::sin(u * kHalfPi); }
float SineInOut(float u) { return -0.5f * (std::cos(kPi * u) - 1.0f); }

// Four parabolic arcs with rising floors. For example u = 0.5 falls in the second arc: 0.5 -
// 1.5/2.75 = -0.0455, squared times 7.5625 gives 0.0156, plus 0.75 gives 0.7656. At u = 1 the last
// arc gives 0.015625 + 0.984375 = 1.
float BounceOut(float u) {
    if (u < 1.0f / 2.75f) return 7.5625f * u * u;
    if (u < 2.0f / 2.75f) {
        u -= 1.5f / 2.75f;
        return 7.5625f * u * u + 0.75f;
    }
    if (u < 2.5f / 2.75f) {
        u -= 2.25f / 2.75f;
        return 7.5625f * u * u + 0.9375f;
    }
    u -= 2.625f / 2.75f;
    return 7.5625f * u * u + 0.984375f;
}

float BounceIn(float u) { return 1.0f - BounceOut(1.0f - u); }

// Runs BounceIn over the first half and BounceOut over the second, each squeezed into half the
// range, so u = 0.5 gives exactly 0.5.
float BounceInOut(float u) {
    if (u < 0.5f) return 0.5f * BounceIn(2.0f * u);
    return 0.5f * BounceOut(2.0f * u - 1.0f) + 0.5f;
}

}  // namespace engEasing

// ---------------------------------------------------------------------------
// Value

const char* engLayoutAnimation::TypeName(int type) {
    // Any type outside the table reads as "none".
    if (type < 0 || type >= kValueTypeCount) return "none";
    return kTypeNames[type];
}

int engLayoutAnimation::TypeByName(const char* name) {
    // Gives -1 for null or for a name that is not in the table.
    if (!name) return -1;
    for (int i = 0; i < kValueTypeCount; ++i) {
        if (Platform::string_compare(name, kTypeNames[i], false) == 0) return i;
    }
    return -1;
}

template <typename F>
void engLayoutAnimation::Value::Change(F&& change) {
    // Change first runs the value to the end of its window, so the object holds the old end state.
    // It then applies the change, rebinds (elapsed back to 0, from-object parts re-read, delta
    // recomputed) and replays the saved clock. For example, with delay 0.1, time 0.5 and elapsed
    // 0.3, the new settings are applied at u = 0.4. An unbound value only has elapsed reset.
    const float was = elapsed;
    Complete();
    change();
    Bind(target);
    Update(was);
}

void engLayoutAnimation::Value::SetType(int t) {
    if (t == type) return;
    Change([&] { type = t; });
}

void engLayoutAnimation::Value::SetEasing(const std::string& name) {
    // An unknown or empty name falls back to Linear, but the name is kept as given, and Save
    // writes it back.
    easingName = name;
    easing = engAnimationLibrary::Instance()->FindEasing(name.c_str());
}

void engLayoutAnimation::Value::SetEasingFunc(engEasingFunc func) {
    // A null function clears both the name and the curve, and Update then never applies the value.
    // A function the library does not know gets an empty name.
    if (!func) {
        easingName.clear();
        easing = nullptr;
        return;
    }
    easing = func;
    easingName = engAnimationLibrary::Instance()->NameOfEasing(func);
}

// Explicit values replace the from-object marking. The point, number and integer setters below
// keep components 2 and 3.
void engLayoutAnimation::Value::SetBeginRaw(float a, float b, float c, float d) {
    Change([&] {
        begin[0] = a;
        begin[1] = b;
        begin[2] = c;
        begin[3] = d;
        beginFromObject = false;
    });
}

void engLayoutAnimation::Value::SetEndRaw(float a, float b, float c, float d) {
    Change([&] {
        end[0] = a;
        end[1] = b;
        end[2] = c;
        end[3] = d;
        endFromObject = false;
    });
}

void engLayoutAnimation::Value::SetBeginColor(const TBaseColor<float>& c) { SetBeginRaw(c.r, c.g, c.b, c.a); }
void engLayoutAnimation::Value::SetBegin(const float p[2]) { SetBeginRaw(p[0], p[1], begin[2], begin[3]); }
void engLayoutAnimation::Value::SetBeginXY(float x, float y) { SetBeginRaw(x, y, begin[2], begin[3]); }
void engLayoutAnimation::Value::SetBeginUniform(float v) { SetBeginRaw(v, v, begin[2], begin[3]); }
void engLayoutAnimation::Value::SetBeginInt(const int p[2]) {
    SetBeginRaw(float(p[0]), float(p[1]), begin[2], begin[3]);
}
void engLayoutAnimation::Value::SetBeginIntXY(int x, int y) { SetBeginRaw(float(x), float(y), begin[2], begin[3]); }
void engLayoutAnimation::Value::SetBeginIntUniform(int v) { SetBeginRaw(float(v), float(v), begin[2], begin[3]); }
void engLayoutAnimation::Value::SetBeginFromObject() {
    Change([&] { beginFromObject = true; });
}
TBaseColor<float> engLayoutAnimation::Value::GetBeginColor() const {
    return TBaseColor<float>(begin[0], begin[1], begin[2], begin[3]);
}

void engLayoutAnimation::Value::SetEndColor(const TBaseColor<float>& c) { SetEndRaw(c.r, c.g, c.b, c.a); }
void engLayoutAnimation::Value::SetEnd(const float p[2]) { SetEndRaw(p[0], p[1], end[2], end[3]); }
void engLayoutAnimation::Value::SetEndXY(float x, float y) { SetEndRaw(x, y, end[2], end[3]); }
void engLayoutAnimation::Value::SetEndUniform(float v) { SetEndRaw(v, v, end[2], end[3]); }
void engLayoutAnimation::Value::SetEndInt(const int p[2]) { SetEndRaw(float(p[0]), float(p[1]), end[2], end[3]); }
void engLayoutAnimation::Value::SetEndIntXY(int x, int y) { SetEndRaw(float(x), float(y), end[2], end[3]); }
void engLayoutAnimation::Value::SetEndIntUniform(int v) { SetEndRaw(float(v), float(v), end[2], end[3]); }
void engLayoutAnimation::Value::SetEndFromObject() {
    // Already marked, it returns without running Change.
    if (endFromObject) return;
    Change([&] { endFromObject = true; });
}
TBaseColor<float> engLayoutAnimation::Value::GetEndColor() const {
    return TBaseColor<float>(end[0], end[1], end[2], end[3]);
}

void engLayoutAnimation::Value::SetBasePosition(const float p[2]) { SetBasePositionXY(p[0], p[1]); }
// The base is stored without going through Change, so it takes effect at the next Apply of a move
// type. The next Bind overwrites it if baseFromObject is set.
void engLayoutAnimation::Value::SetBasePositionXY(float x, float y) {
    base[0] = x;
    base[1] = y;
    baseFromObject = false;
}

void engLayoutAnimation::Value::SetTime(float t) {
    // The owning animation's duration does not follow this change until RecalcDuration runs, for
    // example in Start.
    Change([&] { time = t; });
}

void engLayoutAnimation::Value::SetDelay(float d) {
    Change([&] { delay = d; });
}

void engLayoutAnimation::Value::Bind(engLayoutObject* object) {
    // What the object holds now is read in the value's own slot layout. For example a fade marked
    // to begin from the object, on an object with alpha 1 and end 0, gets begin 1 and delta -1.
    elapsed = 0.0f;
    target = object;
    if (!object) return;

    // What the object holds now, in the value's own layout.
    float now[4] = {0, 0, 0, 0};
    const engPointF c = object->GetCenter();
    const engPointF s = object->GetScale();
    switch (type) {
        case kPos:
            now[0] = c.x;
            now[1] = c.y;
            break;
        case kX:
            now[0] = c.x;
            break;
        case kY:
            now[0] = c.y;
            break;
        case kScale:
            now[0] = s.x;
            now[1] = s.y;
            break;
        case kScaleX:
            now[0] = s.x;
            break;
        case kScaleY:
            now[0] = s.y;
            break;
        case kAngle:
            now[0] = object->GetAngle();
            break;
        case kFade:
            now[0] = object->GetAlpha();
            break;
        case kColor: {
            const TBaseColor<int>* col = object->GetColor();
            now[0] = col->r / 255.0f;
            now[1] = col->g / 255.0f;
            now[2] = col->b / 255.0f;
            now[3] = col->a / 255.0f;
            break;
        }
        default:  // none and the relative moves start from zero
            break;
    }
    if (beginFromObject) std::copy(now, now + 4, begin);
    if (endFromObject) std::copy(now, now + 4, end);
    if (baseFromObject) {
        base[0] = c.x;
        base[1] = c.y;
    }
    // Delta comes last, after begin and end are settled.
    for (int i = 0; i < 4; ++i) delta[i] = end[i] - begin[i];
}

// The end of the window, u = 1 exactly, so the end state is applied.
void engLayoutAnimation::Value::Complete() { Update(delay + time); }

void engLayoutAnimation::Value::Update(float t) {
    elapsed = t;
    if (!target || !easing) return;
    if (!(time > 0.0f)) return;  // a value without a window never applies
    // For example delay 0.2, time 0.4 and t = 0.4 give u = 0.5. Outside the window nothing is
    // applied, and the object keeps the state the value last gave it.
    const float u = (t - delay) / time;
    if (u < 0.0f || u > 1.0f) return;
    Apply(easing(u));
}

void engLayoutAnimation::Value::Apply(float e) {
    float v[4];
    // Types that set only one axis keep the object's current value on the other axis. The relative
    // moves add v to the base point.
    for (int i = 0; i < 4; ++i) v[i] = begin[i] + e * delta[i];
    engLayoutObject* o = target;
    const engPointF c = o->GetCenter();
    const engPointF s = o->GetScale();
    switch (type) {
        case kPos:
            o->SetCenterXY(v[0], v[1]);
            break;
        case kX:
            o->SetCenterXY(v[0], c.y);
            break;
        case kY:
            o->SetCenterXY(c.x, v[0]);
            break;
        case kMove:
            o->SetCenterXY(base[0] + v[0], base[1] + v[1]);
            break;
        case kMoveX:
            o->SetCenterXY(base[0] + v[0], base[1]);
            break;
        case kMoveY:
            o->SetCenterXY(base[0], base[1] + v[0]);
            break;
        case kScale:
            o->SetScaleXY(v[0], v[1]);
            break;
        case kScaleX:
            o->SetScaleXY(v[0], s.y);
            break;
        case kScaleY:
            o->SetScaleXY(s.x, v[0]);
            break;
        case kAngle:
            o->SetAngle(v[0]);
            break;
        case kFade:
            o->SetAlpha(v[0]);
            break;
        case kColor:
            o->SetColor(TBaseColor<int>(TBaseColor<float>(v[0], v[1], v[2], v[3])));
            break;
        default:
            break;
    }
}

void engLayoutAnimation::Value::Load(const engXmlElement& e) {
    // For points and colours a missing begin becomes zero and stops being read from the object,
    // while a missing end leaves end and its marking as they were. A single number keeps both
    // untouched when they are absent. time and delay change only when present, and a missing func
    // leads to Linear.
    switch (FormOf(type)) {
        case kFormPoint: {
            float p[2] = {0, 0};
            if (!ReadPointOrNumber(e, "begin", p)) p[0] = p[1] = 0.0f;
            begin[0] = p[0];
            begin[1] = p[1];
            beginFromObject = false;
            if (ReadPointOrNumber(e, "end", p)) {
                end[0] = p[0];
                end[1] = p[1];
                endFromObject = false;
            }
            break;
        }
        case kFormColor: {
            float c[4] = {0, 0, 0, 0};
            if (!ReadColor(e, "begin", c)) std::fill(c, c + 4, 0.0f);
            std::copy(c, c + 4, begin);
            beginFromObject = false;
            if (ReadColor(e, "end", c)) {
                std::copy(c, c + 4, end);
                endFromObject = false;
            }
            break;
        }
        default: {
            float v = 0.0f;
            if (e.GetFloat("begin", v)) {
                begin[0] = v;
                beginFromObject = false;
            }
            if (e.GetFloat("end", v)) {
                end[0] = v;
                endFromObject = false;
            }
            break;
        }
    }
    e.GetFloat("time", time);
    e.GetFloat("delay", delay);
    std::string func;
    e.GetString("func", func);
    SetEasing(func);
}

void engLayoutAnimation::Value::Save(engXmlElement& e) const {
    const AttrForm form = FormOf(type);
    e.SetString("func", easingName);
    WriteValue(e, "begin", form, begin);
    // No end is written while it comes from the object.
    if (!endFromObject) WriteValue(e, "end", form, end);
}

// ---------------------------------------------------------------------------
// Animation

engLayoutAnimation::engLayoutAnimation(const engLayoutAnimation& other)
    : playing(other.playing),
      reversed(other.reversed),
      time(other.time),
      duration(other.duration),
      values(other.values),
      target(nullptr) {
    // The copy has no target and binds only when it is started; its duration is recomputed from
    // the copied values.
    RecalcDuration();
}

engLayoutAnimation::Value* engLayoutAnimation::AddValue(int type, const std::string& easingName) {
    // Stop first, so a playing animation settles at its finishing end before the value list
    // changes. The new value is not bound until the next Start.
    Stop();
    Value v;
    v.SetType(type);
    v.SetEasing(easingName);
    values.push_back(v);
    RecalcDuration();
    return &values.back();
}

engLayoutAnimation::Value* engLayoutAnimation::AddValueFunc(int type, engEasingFunc func) {
    Stop();
    Value v;
    v.SetType(type);
    v.SetEasingFunc(func);
    values.push_back(v);
    RecalcDuration();
    return &values.back();
}

engLayoutAnimation::Value* engLayoutAnimation::AddValueLinear(int type) {
    // Index 0 is "Linear", the first curve the constructor registers.
    return AddValue(type, engAnimationLibrary::Instance()->EasingName(0));
}

engLayoutAnimation::Value* engLayoutAnimation::GetValue(int index) {
    if (index < 0 || index >= ValueCount()) return nullptr;
    return &values[index];
}

void engLayoutAnimation::RemoveValue(int index) {
    // Stop runs even when the index is out of range.
    Stop();
    if (index < 0 || index >= ValueCount()) return;
    values.erase(values.begin() + index);
    RecalcDuration();
}

void engLayoutAnimation::RecalcDuration() {
    // The longest delay + time among the values. For example values with (delay 0, time 0.5) and
    // (delay 0.3, time 0.4) give 0.7; no values give 0.
    duration = 0.0f;
    for (const Value& v : values) duration = std::max(duration, v.GetDelay() + v.GetTime());
}

void engLayoutAnimation::Start(engLayoutObject* object, bool reverse) {
    // A previous run is stopped first. A null object leaves the animation stopped.
    Stop();
    if (!object) return;
    reversed = reverse;
    target = object;
    playing = true;
    RecalcDuration();
    // A reversed run starts at the end. Each value is bound, then placed at the starting clock; a
    // value whose delay has not yet passed does not touch the object.
    time = reversed ? duration : 0.0f;
    for (Value& v : values) {
        v.Bind(object);
        v.Update(time);
    }
}

void engLayoutAnimation::Stop() {
    if (!playing) return;
    playing = false;
    // The clock jumps to the finishing end for the current direction and is passed to every value.
    time = reversed ? 0.0f : duration;
    for (Value& v : values) v.Update(time);
}

void engLayoutAnimation::Update(float dt) {
    // Fixed steps of at most 1 ms, so that every value passes within 1 ms of
    // its own end whatever the frame rate.
    while (playing && dt > 0.0f) {
        // For example dt = 0.0035 runs steps of 1, 1, 1 and 0.5 ms. The clock is clamped at either
        // end, and the step that reaches it stops playing.
        const float step = std::min(dt, 0.001f);
        if (!reversed) {
            time += step;
            if (time > duration) {
                time = duration;
                playing = false;
            }
        } else {
            time -= step;
            if (time < 0.0f) {
                time = 0.0f;
                playing = false;
            }
        }
        for (Value& v : values) v.Update(time);
        dt -= step;
    }
}

void engLayoutAnimation::Load(const engXmlElement& element) {
    float animTime = 0.0f;
    element.GetFloat("time", animTime);
    for (engXmlElement child = element.FirstChild(); child.IsValid(); child = child.NextSibling()) {
        // Child elements whose name is unknown or is "none" are skipped.
        const int type = TypeByName(child.GetName());
        if (type <= kNone) continue;
        Value v;
        v.SetType(type);
        v.Load(child);
        // A value with no time of its own takes the animation's "time".
        if (v.GetTime() == 0.0f) v.SetTime(animTime);
        values.push_back(v);
    }
    RecalcDuration();
}

void engLayoutAnimation::Save(engXmlElement& element) const {
    // The computed duration is written as "time". A value of type none is written as an empty
    // element.
    element.SetFloat("time", duration);
    for (const Value& v : values) {
        engXmlElement child = element.AddChild(TypeName(v.GetType()));
        if (v.GetType() != kNone) v.Save(child);
    }
}

// ---------------------------------------------------------------------------
// Library

engAnimationLibrary* engAnimationLibrary::instance = nullptr;

engAnimationLibrary* engAnimationLibrary::Instance() {
    if (!instance) {
        instance = new engAnimationLibrary();
        // The file is read once the library can already answer easing lookups.
        instance->LoadFile(engFileSystem::Instance()->GetDataDir() + L"data/animation.xml");
    }
    return instance;
}

engAnimationLibrary::engAnimationLibrary() {
    // Registration order fixes the indexes; Linear has to stay first for AddValueLinear.
    AddEasing("Linear", engEasing::Linear);
    AddEasing("SineIn", engEasing::SineIn);
    AddEasing("SineOut", engEasing::SineOut);
    AddEasing("SineInOut", engEasing::SineInOut);
    AddEasing("BounceIn", engEasing::BounceIn);
    AddEasing("BounceOut", engEasing::BounceOut);
    AddEasing("BounceInOut", engEasing::BounceInOut);
}

engAnimationLibrary::~engAnimationLibrary() {
    // The library owns every stored animation.
    for (auto& a : animations) delete a.second;
    if (instance == this) instance = nullptr;
}

bool engAnimationLibrary::LoadFile(const std::wstring& path) {
    engXml xml;
    if (!xml.Load(path)) return false;
    engXmlElement root = xml.GetRoot();
    // Each child element becomes an animation named after the element; a repeated name replaces
    // the earlier one. The result is false only when the file cannot be read.
    for (engXmlElement e = root.FirstChild(); e.IsValid(); e = e.NextSibling()) {
        engLayoutAnimation* a = new engLayoutAnimation();
        a->Load(e);
        AddAnimation(e.GetName(), a);
    }
    return true;
}

void engAnimationLibrary::AddEasing(const char* name, engEasingFunc func) {
    engHashKey<16> key(name);
    auto it = easingIndex.find(key);
    // Adding an existing name replaces its function and keeps its index.
    if (it != easingIndex.end()) {
        easings[it->second].func = func;
        return;
    }
    easingIndex[key] = static_cast<int>(easings.size());
    easings.push_back({name ? name : "", func});
}

engEasingFunc engAnimationLibrary::FindEasing(const char* name) const {
    // Null, empty and unknown names all give Linear, so the result is never null.
    if (name && *name) {
        auto it = easingIndex.find(engHashKey<16>(name));
        if (it != easingIndex.end()) return easings[it->second].func;
    }
    return engEasing::Linear;
}

int engAnimationLibrary::IndexOfEasing(engEasingFunc func) const {
    // The first entry with this function, or -1, which EasingName turns into an empty name.
    for (size_t i = 0; i < easings.size(); ++i) {
        if (easings[i].func == func) return static_cast<int>(i);
    }
    return -1;
}

std::string engAnimationLibrary::EasingName(int index) const {
    if (index < 0 || index >= static_cast<int>(easings.size())) return std::string();
    return easings[index].name;
}

std::string engAnimationLibrary::NameOfEasing(engEasingFunc func) const { return EasingName(IndexOfEasing(func)); }

int engAnimationLibrary::AddAnimation(const char* name, engLayoutAnimation* animation) {
    if (!name || !*name) {
        // The library owns what it is given, what it refuses included.
        delete animation;
        engLog::Instance()->Write(engLogRecord(LOG_WARNING, "engAnimationLibrary::AddAnimation() An animation without a name refused"));
        return -1;
    }
    engHashKey<16> key(name);
    auto it = animationIndex.find(key);
    if (it != animationIndex.end()) {
        // The same name keeps its index and replaces the stored animation, deleting the old one
        // unless the same pointer is passed again.
        if (animations[it->second].second != animation)
            delete animations[it->second].second;
        animations[it->second].second = animation;
        return it->second;
    }
    const int index = static_cast<int>(animations.size());
    animationIndex[key] = index;
    animations.push_back({name, animation});
    return index;
}

int engAnimationLibrary::FindAnimation(const char* name) const {
    // -1 for null, empty or unknown names.
    if (!name || !*name) return -1;
    auto it = animationIndex.find(engHashKey<16>(name));
    return it == animationIndex.end() ? -1 : it->second;
}

engLayoutAnimation* engAnimationLibrary::GetAnimation(int index) const {
    if (index < 0 || index >= AnimationCount()) return nullptr;
    return animations[index].second;
}
