/*
 * Runs the board's hover bubbles. Each MyHint is a registered screen that holds one listener per
 * board layout. A listener's Show is gated by the world, the camera and a program-wide flag; it
 * fills in the hint text, places the bubble and asks its MyHint to turn on drawing of its screen.
 * Only one bubble is up at a time because ShowHint and HideIfShowing both go through
 * g_gameHintShown, and the owner remembers the listener that holds it by index. While it is up,
 * DrawAbove re-places the bubble each frame, and OnUpdate takes it down when the world shows a
 * dialog.
 */
#include "world/MyHint.h"

#include <algorithm>
#include <cmath>

#include "app/Input.h"
#include "app/StringUtil.h"
#include "app/Variant.h"
#include "board/Counter.h"
#include "board/GlobalData.h"
#include "layout/ImageWidget.h"
#include "layout/Layout.h"
#include "world/CameraView.h"
#include "world/GameScreen.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {

// One game hint at a time in the whole program.
bool g_gameHintShown = false;

// Place and OffTheBox keep bubbles inside this fixed 1024 by 768 area, not inside the reported
// screen size.
constexpr float kScreenW = 1024.0f;
constexpr float kScreenH = 768.0f;

// Pop-ups stay away while the camera moves by itself.
bool CameraBusy() {
    // No world or no camera counts as idle; following a target counts as busy just like flying or
    // zooming.
    if (!g_gameWorld || !g_gameWorld->camera) return false;
    const GameScreen* camera = g_gameWorld->camera;
    return camera->IsFlying() || camera->IsZooming() || camera->GetFollowTarget() != nullptr;
}

bool WorldBlocksHints() {
    // Any nonzero no-mouse state of the world holds hints back; with no world there is nothing to
    // block.
    return g_gameWorld && g_gameWorld->GetStateFlag(GameWorld::kStateNoMouse1) != 0;
}

engPointF Pointer() {
    // The pointer position from the input singleton, which Place uses when a bubble follows the
    // mouse in follow mode 1.
    const engInput* input = engInput::Instance();
    return engPointF{static_cast<float>(input->mouseX), static_cast<float>(input->mouseY)};
}

}  // namespace

namespace {

// A visible object of a shown screen by name, or null.
engLayoutObject* ShownObject(const char* screen, const char* name) {
    ScreenManager* screens = ScreenManager::Instance();
    // A registered screen that is not on the shown stack gives null, as do a missing layout and an
    // invisible object.
    LayoutWrapper* wrapper = screens->IsShown(screen) ? screens->Find(screen) : nullptr;
    engLayoutObject* object = wrapper && wrapper->GetLayout() ? wrapper->GetLayout()->FindObject(name) : nullptr;
    return object && object->IsVisible() ? object : nullptr;
}

// A shown object of the heads-up display by name, or null.
engLayoutObject* HudObject(const char* name) { return ShownObject(ScreenName::kUI, name); }

// The centre of a w by h bubble at `at`, moved the shortest way off the box
// (left, top, width, height), staying on screen and below the top bar; `at`
// itself when it lies clear of the box or no way off it fits.
engPointF OffTheBox(const float* box, engPointF at, float w, float h) {
    constexpr float kGap = 4.0f;
    // The bubble is clear when its rectangle, centred on `at`, lies wholly to one side of the box;
    // touching edges count as clear.
    const bool clear = at.x + w / 2 <= box[0] || at.x - w / 2 >= box[0] + box[2] || at.y + h / 2 <= box[1] ||
                       at.y - h / 2 >= box[1] + box[3];
    if (clear) return at;
    // Only three ways are tried, each kGap away from the box: to its left, to its right and above
    // it; never below.
    const engPointF ways[] = {
        {box[0] - kGap - w / 2, at.y},
        {box[0] + box[2] + kGap + w / 2, at.y},
        {at.x, box[1] - kGap - h / 2},
    };
    engPointF best = at;
    float shortest = -1.0f;
    for (const engPointF& way : ways) {
        // A way is dropped if it leaves the screen sideways or rises over the top bar, and the
        // shortest of the rest wins. Example: box (100,200,300,300), at (150,300), bubble 80 by
        // 40: left gives (56,300) at distance 94, right (444,300) at 294, above (150,176) at 124,
        // so left wins.
        if (way.x - w / 2 < 0 || way.x + w / 2 > kScreenW || way.y - h / 2 < VisibleMapTop()) continue;
        const float length = std::abs(way.x - at.x) + std::abs(way.y - at.y);
        if (shortest < 0 || length < shortest) {
            best = way;
            shortest = length;
        }
    }
    return best;
}

}  // namespace

float VisibleMapTop() {
    engLayoutObject* bar = HudObject("top_bar");
    // With no top bar shown, the map is usable from 0.
    if (!bar) return 0.0f;
    const float* b = bar->GetOBB().GetBounds();
    // The bar's bottom edge is its top plus its height, and it is never taken below 0.
    return std::max(0.0f, b[1] + b[3]);
}

float VisibleMapBottom() {
    // Starts at the real screen height and drops to the top edge of each bottom panel that is
    // shown, so the highest panel decides.
    float bottom = static_cast<float>(engScreenSize::Instance()->GetSize().y);
    for (const char* name : {"bottom_bar", "win_plate", "zoom_plate"})
        if (engLayoutObject* panel = HudObject(name)) bottom = std::min(bottom, panel->GetOBB().GetBounds()[1]);
    return bottom;
}

// ---------------------------------------------------------------------------
// MyHintListener

MyHintListener::MyHintListener(MyHint* owner, int index, const char* hintLayout, const char* showAnimation,
                               const char* hideAnimation)
    : engLayoutHintListener(hintLayout, showAnimation, hideAnimation), owner(owner), index(index) {}

MyHintListener::~MyHintListener() {
    // Makes the owner drop this listener from its list; an orphaned listener skips this.
    if (owner) owner->Detach(this);
}

void MyHintListener::Show(engLayoutObject* object) {
    // Nothing is stored when this refuses, so a later Show starts afresh.
    if (WorldBlocksHints() || g_gameHintShown || !g_gameWorld || CameraBusy() || g_gameWorld->loading) return;
    shownObject = object;
    shown = true;
    SetText();
    Place();
    // Text and position are set before the owner turns on drawing, so the first drawn frame is
    // already right. The owner may still refuse, for example while the camera moves.
    if (owner) owner->ShowHint(index);
}

void MyHintListener::Hide() {
    shown = false;
    // The owner clears the program-wide flag only if this listener's index is the shown one.
    if (owner) owner->HideIfShowing(index);
}

void MyHintListener::Forget() {
    // Calls the base hide, not this class's override, so the owner is not called again. The
    // countdown then starts over from the full delay before the bubble can show again.
    engLayoutHintListener::Hide();
    shown = false;
    hoveredStack.clear();
    countdown = delay;
    pending = true;
}

void MyHintListener::SetText() {
    if (!shownObject) return;
    std::wstring hint = shownObject->GetHint() ? shownObject->GetHint() : L"";
    // Values set for this object fill their %N places.
    auto it = parameters.find(shownObject);
    if (it != parameters.end())
        for (const auto& p : it->second) ReplaceAll(hint, L"%" + std::to_wstring(p.first), p.second);
    // A place no value was given for stays empty rather than showing "%1".
    for (size_t at = hint.find(L'%'); at != std::wstring::npos; at = hint.find(L'%', at)) {
        size_t end = at + 1;
        while (end < hint.size() && hint[end] >= L'0' && hint[end] <= L'9') ++end;
        // Example: "Rent %1 on %2" with only 1 set to 50 becomes "Rent 50 on ". A % with no digit
        // after it is kept and stepped over.
        if (end > at + 1)
            hint.erase(at, end - at);
        else
            ++at;
    }
    hintLayout.ThrowRequest(REQUEST_VALUE, "Text", engVariant(hint));
    // The bubble keeps the size it was drawn at; the text's size report is dropped.
    while (hintLayout.RequestCount() > 0) hintLayout.PopRequest();
}

void MyHintListener::Place() {
    if (!root) return;
    // Follow mode 0 anchors on the hovered object's centre and mode 1 on the pointer; any other
    // mode keeps the last anchor.
    if (followMode == 0 && shownObject)
        anchor = shownObject->GetOBB().GetCenter();
    else if (followMode == 1)
        anchor = Pointer();

    const engPointF rootScale = root->GetScale();
    const float w = root->GetSize().x * rootScale.x;
    const float h = root->GetSize().y * rootScale.y;
    const engPointF k = root->GetOBB().GetScale();
    engPointF t{0.0f, 0.0f};
    // The target's centre, scaled by the root box's scale, is the bubble's offset from the anchor;
    // with no target the bubble centres on the anchor.
    if (target) t = target->GetCenter();
    const float tx = t.x * k.x;
    const float ty = t.y * k.y;
    const float sx = tx < 0 ? -1.0f : 1.0f;
    const float sy = ty < 0 ? -1.0f : 1.0f;
    // Half of how far the bubble grew past its size at load, pushed in the direction of the
    // offset, so that a longer text still clears the anchor.
    const float growX = sx * (w - rootSizeAtLoad.x) / 2 * k.x;
    const float growY = sy * (h - rootSizeAtLoad.y) / 2 * k.y;

    auto* base = dynamic_cast<engLayoutImageHolder*>(hintLayout.FindObject("base"));
    // Each placement starts unflipped, so last frame's flip does not stick.
    if (base && base->GetFlipX()) base->SetFlipX(false);

    float x = anchor.x - tx;
    float y = anchor.y - ty;
    // Example: anchor x 30, offset 40, width 100, no growth: x is -10 and its left edge -60 is off
    // screen, so x becomes max(70, 50) = 70 and the base image flips.
    if (x + growX - w / 2 < 0) {
        // No room on the left: the bubble opens to the other side.
        x = std::max(anchor.x + tx, w / 2);
        if (base) base->SetFlipX(true);
        y = anchor.y - ty + growY;
    }
    x = std::min(x, kScreenW - w / 2);
    // Below the heads-up display's top bar, which is drawn over the map.
    y = std::min(std::max(y, VisibleMapTop() + h / 2), kScreenH - h / 2);
    // Off the wheel while it is up: the label must not hide it.
    engPointF at{x, y};
    if (engLayoutObject* wheel = ShownObject(ScreenName::kWheel, "all_wheel"))
        at = OffTheBox(wheel->GetOBB().GetBounds(), at, w, h);
    root->SetCenterXY(at.x, at.y);
    // A zero-time update lets the layout's children follow the moved root at once.
    hintLayout.Update(0.0f);
}

void MyHintListener::SetOwner(Counter* counter) {
    if (!counter) return;
    // A null counter leaves the last face and colour in place.
    hintLayout.ThrowRequest(REQUEST_VALUE, "face", engVariant(counter->GetFaceName()));
    hintLayout.ThrowRequest(REQUEST_COLOR, "color", engVariant(counter->GetColor()));
}

void MyHintListener::SetPrice(int price) { hintLayout.ThrowRequest(REQUEST_VALUE, "price", engVariant(FormatMoney(price))); }

void MyHintListener::SetRent(int rent) { hintLayout.ThrowRequest(REQUEST_VALUE, "rent", engVariant(FormatMoney(rent))); }

void MyHintListener::SetText1(const std::wstring& value) { hintLayout.ThrowRequest(REQUEST_VALUE, "text1", engVariant(value)); }

void MyHintListener::SetTextW(const std::wstring& value) { hintLayout.ThrowRequest(REQUEST_VALUE, "text", engVariant(value)); }

void MyHintListener::SetText1A(const std::string& value) { SetText1(engStringUtil::Instance()->ToWide(value)); }

void MyHintListener::SetTextA(const std::string& value) { SetTextW(engStringUtil::Instance()->ToWide(value)); }

// ---------------------------------------------------------------------------
// MyHint

MyHint::MyHint(const std::string& screenName, const std::string& show, const std::string& hide,
               const std::string& hintLayout)
    : layoutName(hintLayout), showAnimation(show), hideAnimation(hide) {
    // The screen is registered under its name as soon as it is made.
    name = screenName;
    mousePassThrough = true;
    ScreenManager::Instance()->Register(name, this);
}

MyHint::~MyHint() {
    // Clears the program-wide flag only when this screen held it, so a hint shown by another
    // MyHint stays counted.
    if (shownIndex >= 0 && g_gameHintShown) g_gameHintShown = false;
    // The next world would make its hints on this one otherwise.
    GlobalData::Instance()->ForgetHint(this);
    // Orphaned listeners skip Detach in their destructors, so none of them calls back into this
    // object.
    for (MyHintListener* listener : listeners) listener->Orphan();
}

bool MyHint::IsAnyShown() { return g_gameHintShown; }

MyHintListener* MyHint::AddListener() {
    // The new listener's index is its place at the end of the list; it takes the current delay and
    // hide mode 1.
    auto* listener = new MyHintListener(this, static_cast<int>(listeners.size()), layoutName.c_str(),
                                        showAnimation.c_str(), hideAnimation.c_str());
    listener->SetDelay(delay);
    listener->SetHideMode(1);
    listeners.push_back(listener);
    return listener;
}

void MyHint::RemoveListener(int index) {
    if (index < 0 || index >= static_cast<int>(listeners.size())) return;
    // Hides whichever listener is shown, not only this one, before erasing.
    Hide();
    Erase(index);
}

void MyHint::Detach(const MyHintListener* listener) {
    const int index = IndexOf(listener);
    if (index >= 0) Erase(index);
}

void MyHint::Erase(int index) {
    HideIfShowing(index);
    listeners.erase(listeners.begin() + index);
    // A later listener may be the one shown: its number moves with it.
    for (int i = index; i < static_cast<int>(listeners.size()); ++i) listeners[static_cast<size_t>(i)]->SetIndex(i);
    // Example: listeners 0 to 3 with 3 shown; erasing 1 renumbers the last two as 1 and 2 and
    // moves the shown index to 2.
    if (shownIndex > index) --shownIndex;
}

int MyHint::IndexOf(const engLayout::Listener* listener) const {
    for (size_t i = 0; i < listeners.size(); ++i)
        if (listeners[i] == listener) return static_cast<int>(i);
    return -1;
}

MyHintListener* MyHint::GetListener(int index) const {
    if (index < 0 || index >= static_cast<int>(listeners.size())) return nullptr;
    return listeners[static_cast<size_t>(index)];
}

void MyHint::ShowHint(int index) {
    // Ignored while the world blocks hints, the camera moves, the index is out of range or any
    // game hint is already up.
    if (WorldBlocksHints() || CameraBusy() || !GetListener(index) || g_gameHintShown) return;
    shownIndex = index;
    g_gameHintShown = true;
    // SetScreenFlag changes only an entry already on the shown stack, so the bubble appears only
    // if this screen was shown beforehand.
    ScreenManager::Instance()->SetScreenFlag(name, SCREEN_FLAG_DRAW, 1);
}

bool MyHint::HideIfShowing(int index) {
    // Only the listener that holds the hint can take it down; the result says whether it did.
    if (!g_gameHintShown || index != shownIndex || shownIndex < 0) return false;
    shownIndex = -1;
    g_gameHintShown = false;
    ScreenManager::Instance()->SetScreenFlag(name, SCREEN_FLAG_DRAW, 0);
    return true;
}

void MyHint::Hide() {
    if (!g_gameHintShown || shownIndex < 0) return;
    MyHintListener* listener = GetListener(shownIndex);
    if (!listener) return;
    // Hide clears the flag through the owner, and Forget then restarts the listener's delay.
    listener->Hide();
    listener->Forget();
}

void MyHint::SetDelay(float seconds) {
    delay = seconds;
    for (MyHintListener* listener : listeners) listener->SetDelay(seconds);
}

void MyHint::DrawAbove() {
    if (!g_gameHintShown) return;
    MyHintListener* listener = GetListener(shownIndex);
    if (!listener) return;
    // Placed again each frame before drawing, so the bubble follows its object or the pointer and
    // moves off the wheel once the wheel comes up.
    listener->Place();
    listener->AfterDraw();
}

void MyHint::OnUpdate(float /*dt*/) {
    // Any dialog of the world takes the bubble down.
    if (g_gameHintShown && shownIndex >= 0 && g_gameWorld && g_gameWorld->SomeDialogsAreShowing())
        HideIfShowing(shownIndex);
}

int MyHint::OnMouse(int action, int x, int y) {
    // Every listener hears every mouse event, so each one tracks hovering on its own; returning 0
    // leaves the event to the screens below.
    for (MyHintListener* listener : listeners) listener->Mouse(action, x, y);
    return 0;
}
