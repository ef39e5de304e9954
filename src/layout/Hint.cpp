/*
 * Shows hover hints in two ways. engLayoutHint moves a panel that lives in the screen's own
 * layout, found under the prefix's Hint, HintText and HintTarget names. Its Mouse method hit-tests
 * the objects that have hints, Update counts the delay down before showing the panel, and a map
 * holds per-object override text and numbered %n parameters. engLayoutHintListener carries a hint
 * layout of its own, fed by OnObjectEnter and OnObjectLeave into a stack of hovered objects. Its
 * Update shows the top object's hint after the delay, SetText grows the panel with the text, and
 * Place pins the panel's tail to the object or the pointer, with optional show and hide
 * animations. Both walk the layout tree during updates, because hovered objects can be deleted.
 */
#include "layout/Hint.h"

#include <algorithm>
#include <set>

#include "app/Input.h"
#include "app/Log.h"
#include "app/StringUtil.h"

namespace {

// Shown on screen: the object and every ancestor visible. A hidden dialog's
// buttons must not show hints.
bool IsShownOnScreen(const engLayoutObject* o) {
    for (; o; o = o->GetParent())
        if (!o->IsVisible()) return false;
    return true;
}

engPointF Pointer() {
    engInput* input = engInput::Instance();
    return engPointF{float(input->mouseX), float(input->mouseY)};
}

engPointF Screen() {
    const engPoint s = engScreenSize::Instance()->GetSize();
    return engPointF{float(s.x), float(s.y)};
}

// Clamps a centre so a box of half-size half stays within 0..extent. With half 50 and extent 800,
// 20 becomes 50 and 790 becomes 750.
float HoldInside(float v, float half, float extent) {
    if (v < half) return half;
    if (v > extent - half) return extent - half;
    return v;
}

// Whether the object is still in the layout's tree. Objects can be deleted
// while the pointer rests on them (a list rebuilt under it); the hints keep
// bare pointers and must not touch those.
bool InLayout(engLayout* layout, const engLayoutObject* object) {
    if (!layout || !object) return false;
    bool found = false;
    layout->ForEach(
        [&](engLayoutObject* o, void*) {
            // found is overwritten at each object, so the result relies on the walk ending when
            // the callback returns false at the match.
            found = o == object;
            return !found;
        },
        nullptr);
    return found;
}

template <typename Map>
std::wstring FillParameters(std::wstring text, const Map& parameters) {
    // Lowest number first.
    for (const auto& p : parameters) ReplaceAll(text, L"%" + std::to_wstring(int(p.first)), p.second);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Hint panel in the screen's layout

engLayoutHint::engLayoutHint(engLayout* screenLayout, const std::string& prefix, float delaySeconds)
    : layout(screenLayout), delay(delaySeconds) {
    // The delay starts full, so nothing shows before the pointer has rested.
    countdown = delay;
    if (!layout) {
        engLog::Instance()->Write(engLogRecord(LOG_ERROR, "engLayoutHint::engLayoutHint() Bad layout pointer"));
        return;
    }
    panel = layout->FindObject(prefix + "Hint");
    if (!panel) {
        engLog::Instance()->Write(engLogRecord(LOG_WARNING, "engLayoutHint::engLayoutHint() Can't find '" + prefix +
                                                                "Hint' object in layout '" + layout->GetName() + "'"));
    } else {
        panel->SetVisible(false);
    }
    textObject = layout->FindObject(prefix + "HintText");
    // Both are optional. Without a text object the panel's content is left as is; without a target
    // the panel is centred on the given point.
    targetObject = layout->FindObject(prefix + "HintTarget");
}

engLayoutHint::~engLayoutHint() = default;

void engLayoutHint::CollectHints() {
    if (!panel || !layout) return;
    layout->ForEach(
        [this](engLayoutObject* o, void*) {
            const wchar_t* h = o->GetHint();
            // Registers each object that has its own non-empty hint. emplace leaves an entry that
            // already holds text or parameters untouched.
            if (h && *h) hints.emplace(o, Entry());
            return true;
        },
        nullptr);
}

std::wstring engLayoutHint::TextFor(engLayoutObject* object) const {
    if (!object) return std::wstring();
    auto it = hints.find(object);
    std::wstring text;
    // An override text wins over the object's own hint, and parameters are filled into either.
    if (it != hints.end() && !it->second.text.empty())
        text = it->second.text;
    else
        text = object->GetHint();
    if (it != hints.end()) text = FillParameters(text, it->second.parameters);
    return text;
}

void engLayoutHint::ShowFor(engLayoutObject* object) {
    if (disabled || !object) return;
    hovered = object;
    const std::wstring text = TextFor(object);
    OnBeforeShow(object);
    // The panel is offered the object's centre, then moved off the object if it covers it.
    const engPointF c = object->GetOBB().GetCenter();
    const float point[2] = {c.x, c.y};
    Show(point, text);
    KeepClearOf(object);
}

void engLayoutHint::KeepClearOf(engLayoutObject* object) {
    if (!shown || !panel || !object) return;
    // Bounds are x, y, w, h on the screen.
    const float* p = panel->GetOBB().GetBounds();
    const float* o = object->GetOBB().GetBounds();
    // Rectangle overlap test; edges that only touch do not count.
    const bool over = p[0] < o[0] + o[2] && o[0] < p[0] + p[2] && p[1] < o[1] + o[3] && o[1] < p[1] + p[3];
    if (!over) return;
    constexpr float kGap = 4.0f;
    const engPointF screen = Screen();
    const float w = p[2], h = p[3];
    const engPointF now = panel->GetOBB().GetCenter();
    engPointF to = now;
    const float above = o[1] - kGap - h / 2.0f;
    const float below = o[1] + o[3] + kGap + h / 2.0f;
    // Example: object top 100, height 40, panel height 60. above is 66 (it fits, with its top at
    // 36) and below is 174.
    const bool fitsAbove = above - h / 2.0f >= 0.0f;
    const bool fitsBelow = below + h / 2.0f <= screen.y;
    // The side the target chose first, the other when it has no room.
    const bool preferAbove = now.y <= o[1] + o[3] / 2.0f;
    // Above is used when it fits and either the panel already sits at or above the object's middle
    // (120 in the example) or below has no room. Sideways placement is used only when neither
    // fits.
    if (fitsAbove && (preferAbove || !fitsBelow)) {
        to.y = above;
    } else if (fitsBelow) {
        to.y = below;
    } else {
        const float right = o[0] + o[2] + kGap + w / 2.0f;
        // Sideways, the right side is tried first, then the left, and the result is held on
        // screen.
        to.x = right + w / 2.0f <= screen.x ? right : o[0] - kGap - w / 2.0f;
        to.x = HoldInside(to.x, w / 2.0f, screen.x);
    }
    const engPointF centre = panel->GetCenter();
    // The move is applied as a difference between OBB centres added to the panel's own centre,
    // instead of setting the target value directly.
    panel->SetCenterXY(centre.x + to.x - now.x, centre.y + to.y - now.y);
    panel->Update(0.0f);
}

void engLayoutHint::Show(const float point[2], const std::wstring& text) {
    if (disabled) return;
    // Hides first, so a panel already up is reset before it gets the new text.
    Hide();
    if (!panel) return;
    shown = true;
    panel->SetVisible(true);
    if (textObject) textObject->ApplyRequest(REQUEST_VALUE, engVariant(text));
    panel->Update(0.0f);  // lays the text out

    const engPointF scale = panel->GetScale();
    const float width = panel->GetSize().x * scale.x;
    // Measured after the layout pass above and scaled to screen units.
    const float height = panel->GetSize().y * scale.y;
    const engPointF screen = Screen();
    float x = point[0], y = point[1];
    if (targetObject) {
        const engPointF t = targetObject->GetCenter();
        // Subtracting the target's offset puts the target's point on the given point. An offset of
        // (0, 40) at scale 1 puts the centre 40 lower in y than the point.
        x -= t.x * scale.x;
        y -= t.y * scale.y;
        // No room on its side of the object (a button at the screen's
        // edge): the panel goes to the other side.
        if (y - height / 2.0f < 0.0f || y + height / 2.0f > screen.y) y = point[1] + t.y * scale.y;
    }
    // The whole panel stays on the screen, in both directions.
    x = HoldInside(x, width / 2.0f, screen.x);
    y = HoldInside(y, height / 2.0f, screen.y);
    panel->SetCenterXY(x, y);
    panel->Update(0.0f);
    const engPointF p = Pointer();
    const int pointer[2] = {int(p.x), int(p.y)};
    panel->Mouse(512, pointer);
}

void engLayoutHint::Hide() {
    // Does nothing when no panel is shown.
    if (!shown || !panel) return;
    panel->SetVisible(false);
    shown = false;
}

engLayoutObject* engLayoutHint::HintAt(int x, int y) {
    if (!layout || hints.empty()) return nullptr;
    // Of overlapping objects the one drawn last, on top, wins.
    engLayoutObject* found = nullptr;
    const float p[2] = {float(x), float(y)};
    layout->ForEach(
        [&](engLayoutObject* o, void*) {
            // An object counts only if it has an entry, it and all its ancestors are visible, and
            // its box contains the point.
            if (hints.count(o) && IsShownOnScreen(o) && o->GetOBB().Contains(p)) found = o;
            return true;
        },
        nullptr);
    return found;
}

void engLayoutHint::Mouse(int code, int x, int y) {
    engLayoutObject* candidate = HintAt(x, y);
    // Moving onto a new object, or off one, restarts the delay and clears the dismissal.
    if (candidate != hovered) {
        Hide();
        hovered = candidate;
        countdown = delay;
        dismissed = nullptr;
    } else if (hovered) {
        // A click acts on the object: its hint goes and stays away until the
        // pointer leaves, so it never covers what the click opened.
        if (code == 8 || code == 64) {
            Hide();
            dismissed = hovered;
        }
    } else {
        // No object under the pointer before or now, so the panel stays hidden and the delay stays
        // full.
        Hide();
        countdown = delay;
    }
}

void engLayoutHint::Update(float dt) {
    // Counts only while an object is hovered and its hint is not yet up.
    if (!hovered || shown) return;
    if (!InLayout(layout, hovered)) {
        // The object is gone from the tree, so its entry goes too and no later lookup touches it.
        hints.erase(hovered);
        if (dismissed == hovered) dismissed = nullptr;
        hovered = nullptr;
        countdown = 0.0f;
        return;
    }
    if (!IsShownOnScreen(hovered)) {
        // Hidden with an ancestor, so it is dropped; the next Mouse call picks a new candidate.
        hovered = nullptr;
        countdown = 0.0f;
        return;
    }
    // A dismissed hint does not count down until the pointer leaves.
    if (hovered == dismissed) return;
    countdown -= dt;
    if (countdown <= 0.0f) {
        // Reset so that the next show after a hide waits the full delay.
        countdown = delay;
        ShowFor(hovered);
    }
}

void engLayoutHint::SetHint(engLayoutObject* object, const std::wstring& text) {
    if (!object) return;
    if (text.empty())
        hints.erase(object);
    else
        hints[object].text = text;
    // A hint already on screen is shown again with the new text.
    if (shown && hovered == object) ShowFor(object);
}

void engLayoutHint::SetHintByVar(const std::string& var, const std::wstring& text) {
    if (!layout) return;
    if (engLayoutObject* o = layout->FindObject(var)) SetHint(o, text);
}

void engLayoutHint::SetHintParam(engLayoutObject* object, int n, const std::wstring& value) {
    if (!object) return;
    // The key is an unsigned char, so n is taken modulo 256: 257 shares the slot of 1.
    const unsigned char key = static_cast<unsigned char>(n);
    if (!value.empty()) {
        // Creates an entry if needed, which makes the object count in HintAt even without a hint
        // of its own.
        hints[object].parameters[key] = value;
    } else {
        auto it = hints.find(object);
        if (it != hints.end()) it->second.parameters.erase(key);
    }
    // A hint the click sent away stays away until the pointer leaves.
    if (object == hovered && object != dismissed) ShowFor(object);
}

void engLayoutHint::SetHintParamByVar(const std::string& var, int n, const std::wstring& value) {
    if (!layout) return;
    if (engLayoutObject* o = layout->FindObject(var)) SetHintParam(o, n, value);
}

void engLayoutHint::SetDisabled(bool on) {
    if (on == disabled) return;
    // Hides before the flag changes. While disabled, Show and ShowFor do nothing.
    Hide();
    disabled = on;
}

// ---------------------------------------------------------------------------
// Hint listener with a hint layout of its own

engLayoutHintListener::engLayoutHintListener(const char* hintLayoutName, const char* show, const char* hide) {
    hintLayout.Load(hintLayoutName ? hintLayoutName : "");
    // Pairs with the Release in the destructor.
    hintLayout.Acquire();
    root = hintLayout.GetRoot();
    if (root) {
        // The sizes at load are the base for SetText: the panel grows by however much the text
        // grows.
        rootSizeAtLoad = root->GetSize();
        target = hintLayout.FindChild("target");
        text = hintLayout.FindChild("text");
        if (text) textSizeAtLoad = text->GetSize();
    }
    SetAnimations(show, hide);
}

engLayoutHintListener::~engLayoutHintListener() {
    hoveredStack.clear();
    hintLayout.Release();
}

void engLayoutHintListener::SetAnimations(const char* show, const char* hide) {
    if (show && *show) {
        showAnimation = show;
        // Without a hide animation of its own the show animation is reused; without a show
        // animation neither plays.
        hideAnimation = (hide && *hide) ? hide : show;
    } else {
        showAnimation.clear();
        hideAnimation.clear();
    }
}

void engLayoutHintListener::SetHideMode(int mode) {
    hideMode = mode;
    // Hides the current hint, so the new mode applies from the next show.
    Hide();
}

void engLayoutHintListener::SetFollowMode(int mode) {
    followMode = mode;
    Hide();
}

void engLayoutHintListener::SetHintParamByVar(const char* var, const engVariant& value, int n) {
    engLayout* screen = GetLayout();
    if (!screen || !var) return;
    std::vector<engLayoutObject*> found;
    screen->FindAllByVar(var, found);
    for (engLayoutObject* o : found) SetHintParam(o, value, n);
}

void engLayoutHintListener::SetHintByVar(const char* var, const std::wstring& hint, int every) {
    engLayout* screen = GetLayout();
    if (!screen || !var) return;
    std::vector<engLayoutObject*> found;
    // A nonzero every targets all objects with the var; otherwise only the one FindObject returns
    // is used.
    if (every)
        screen->FindAllByVar(var, found);
    else if (engLayoutObject* o = screen->FindObject(var))
        found.push_back(o);
    for (engLayoutObject* o : found) {
        o->SetHint(hint.c_str());
        // Only the hint on screen needs refreshing: an empty hint takes it down, otherwise its
        // text is rebuilt.
        if (!shown || shownObject != o) continue;
        if (hint.empty())
            Hide();
        else
            SetText();
    }
}

void engLayoutHintListener::SetHintParam(engLayoutObject* object, const engVariant& value, int n) {
    std::wstring textValue;
    // A value with no wide-string form is ignored.
    if (!object || !value.GetWString(textValue)) return;
    parameters[object][n] = textValue;
    if (shown && shownObject == object) SetText();
}

void engLayoutHintListener::OnObjectEnter(engLayoutObject* object) {
    const wchar_t* h = object ? object->GetHint() : nullptr;
    if (!h || !*h) return;
    // Entering an object again keeps a single stack entry but restarts the delay.
    if (std::find(hoveredStack.begin(), hoveredStack.end(), object) == hoveredStack.end())
        hoveredStack.push_back(object);
    countdown = delay;
}

void engLayoutHintListener::OnObjectLeave(engLayoutObject* object) {
    auto it = std::find(hoveredStack.begin(), hoveredStack.end(), object);
    if (it == hoveredStack.end()) return;
    // Leaving the top object hides its hint; leaving one beneath only drops it from the stack.
    if (object == hoveredStack.back()) Hide();
    hoveredStack.erase(it);
}

bool engLayoutHintListener::Mouse(int code, int, int) {
    if (shown) {
        if (hideMode == 0) {
            Hide();
            // It comes back once the pointer rests for the whole delay.
            pending = true;
            countdown = delay;
        }
        // In follow mode 1, code 512 moves the shown panel with the pointer.
        if (followMode == 1 && code == 512) Place();
    } else if (hideMode == 0) {
        // The pointer is moving: the delay starts again once it rests.
        pending = true;
        countdown = delay;
    }
    return true;
}

void engLayoutHintListener::ForgetDeleted() {
    engLayout* screen = GetLayout();
    // Skips the tree walk when nothing is hovered or shown.
    if (!screen || (hoveredStack.empty() && !shown)) return;
    std::set<const engLayoutObject*> live;
    screen->ForEach(
        [&live](engLayoutObject* o, void*) {
            live.insert(o);
            return true;
        },
        nullptr);
    // Walks backwards because OnObjectLeave erases from the vector, which would shift the later
    // indices.
    for (size_t i = hoveredStack.size(); i-- > 0;) {
        engLayoutObject* o = hoveredStack[i];
        if (live.count(o)) continue;
        OnObjectLeave(o);  // compares the pointer only
        parameters.erase(o);
    }
    // A deleted shown object is hidden and forgotten, so SetText and Place never use it.
    if (shown && shownObject && !live.count(shownObject)) {
        Hide();
        parameters.erase(shownObject);
        shownObject = nullptr;
    }
}

bool engLayoutHintListener::Update(float dt) {
    // Runs first, so nothing below touches a deleted object.
    ForgetDeleted();
    if (!hoveredStack.empty()) {
        engLayoutObject* last = hoveredStack.back();
        // A disabled or hidden top object is treated as if the pointer had left it.
        if (!last->IsEnabled() || !IsShownOnScreen(last)) OnObjectLeave(last);
    }
    // pending skips the countdown for the frame of a Mouse call, and a running animation holds the
    // next show back.
    if (!shown && !pending && !hoveredStack.empty() && !hintLayout.IsAnimating()) {
        countdown -= dt;
        if (countdown <= 0.0f) Show(hoveredStack.back());
    }
    hintLayout.Update(dt);
    // Cleared here, so a pending set by Mouse lasts only until the next Update.
    pending = false;
    return true;
}

void engLayoutHintListener::AfterDraw() {
    // Still drawn while a hide animation runs after shown has been cleared.
    if (shown || hintLayout.IsAnimating()) hintLayout.Draw();
}

void engLayoutHintListener::Show(engLayoutObject* object) {
    Hide();
    shownObject = object;
    shown = true;
    // SetText runs before Place because Place reads the root's size, which SetText changes.
    SetText();
    Place();
    if (!showAnimation.empty() && root) {
        // A hide still running is cut short.
        hintLayout.StopAnimations(root);
        hintLayout.AddLibraryAnimation(showAnimation, false, root);
    }
}

void engLayoutHintListener::Hide() {
    if (!shown) return;
    shown = false;
    if (!hideAnimation.empty() && root) {
        hintLayout.StopAnimations(root);
        hintLayout.AddLibraryAnimation(hideAnimation, true, root);
    }
}

void engLayoutHintListener::SetText() {
    if (!shownObject) return;
    std::wstring hint = shownObject->GetHint();
    auto it = parameters.find(shownObject);
    if (it != parameters.end()) hint = FillParameters(hint, it->second);
    hintLayout.ThrowRequest(REQUEST_VALUE, "Text", engVariant(hint));

    // The text reports its new size; the panel grows and shrinks with it.
    while (hintLayout.RequestCount() > 0) {
        const LayoutRequest r = hintLayout.PopRequest();
        engPointF size;
        // Every queued request is drained, but only the Text object's size report is used.
        if (r.type != REQUEST_WIDGET || std::string(r.name.GetName()) != "Text" || !r.value.GetPoint(size)) continue;
        if (root && !hoveredStack.empty())
            root->SetSizeXY(rootSizeAtLoad.x + size.x - textSizeAtLoad.x, rootSizeAtLoad.y + size.y - textSizeAtLoad.y);
    }
}

void engLayoutHintListener::Place() {
    if (!root) return;
    // Follow mode 0 pins the panel to the object and mode 1 to the pointer; any other mode keeps
    // the last anchor.
    if (followMode == 0 && shownObject)
        anchor = shownObject->GetOBB().GetCenter();
    else if (followMode == 1)
        anchor = Pointer();

    const engPointF size = root->GetSize();
    const engPointF k = root->GetOBB().GetScale();
    // The tail's point touches the anchor. A "target" that follows its edge
    // (an anchored target) keeps the tail at the panel's corner as it grows.
    engPointF t;
    if (target) t = target->GetCenter();
    // Example: anchor (400, 300), target centre (-50, 30) and scale 1 give a panel centre of (450,
    // 270) before clamping.
    float x = anchor.x - t.x * k.x;
    float y = anchor.y - t.y * k.y;
    const engPointF screen = Screen();
    x = HoldInside(x, size.x * k.x / 2.0f, screen.x);
    y = HoldInside(y, size.y * k.y / 2.0f, screen.y);
    root->SetCenterXY(x, y);
    hintLayout.Update(0.0f);
}
