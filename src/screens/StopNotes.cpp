#include "screens/StopNotes.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/Input.h"
#include "app/StringUtil.h"
#include "board/Counter.h"
#include "board/Stop.h"
#include "layout/Layout.h"
#include "screens/NoteStartTurn.h"
#include "screens/ScreenTools.h"
#include "screens/Tutorial.h"
#include "world/CameraView.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {

constexpr float kGrowTime = 0.6f;

// Loads a note's layout and reads the anchor "pos" (left as it was when missing).
engLayout* LoadNote(engLayout* layout, const char* name, engPointF& anchor) {
    if (!layout) layout = new engLayout();
    layout->Load(name);
    layout->Acquire();
    layout->UpdateWorldMatrix();
    layout->Update(0.0f);
    if (engLayoutObject* pos = layout->FindObject("pos")) anchor = pos->GetOBB().GetCenter();
    return layout;
}

// What is drawn over the map's top besides the bar, as screen boxes (x, y, w,
// h), lowest last: the turn's banner and the tutorial's skip button, while up.
std::vector<std::array<float, 4>> Covers() {
    std::vector<std::array<float, 4>> out;
    std::array<float, 4> box{};
    if (auto* banner = dynamic_cast<NoteStartTurn*>(ScreenManager::Instance()->Find(ScreenName::kNoteStartTurn)))
        if (banner->GetCover(box.data())) out.push_back(box);
    if (Tutorial* tutorial = Tutorial::Existing())
        if (tutorial->GetSkipButtonBox(box.data())) out.push_back(box);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a[1] + a[3] < b[1] + b[3]; });
    return out;
}

// How far the note must move so that its bubble, at full size, is read whole:
// inside the window, between the display's top bar and its lowest panels, and
// clear of what is drawn over the map. The tail then points a little off the
// stop, which reads better than a cut amount.
engPointF IntoSight(engLayout* layout, float x, float y) {
    engLayoutObject* pos = layout->FindObject("pos");
    engLayoutObject* bubble = layout->FindObject("bubble");
    if (!pos || !bubble) return {0.0f, 0.0f};
    const engPointF k = layout->GetScale();
    const engPointF at = pos->GetCenter(), c = bubble->GetCenter(), size = bubble->GetSize();
    const float left = x + (at.x + c.x - size.x / 2.0f) * k.x, right = left + size.x * k.x;
    const float top = y + (at.y + c.y - size.y / 2.0f) * k.y, bottom = top + size.y * k.y;
    const float w = float(engScreenSize::Instance()->GetSize().x);
    engPointF move{0.0f, 0.0f};
    if (left < 0.0f) move.x = -left;
    else if (right > w) move.x = w - right;
    const float mapTop = VisibleMapTop(), mapBottom = VisibleMapBottom();
    if (top < mapTop) move.y = mapTop - top;
    else if (bottom > mapBottom) move.y = mapBottom - bottom;
    // Below every cover it would lie under; lowest last, so one pass does.
    for (const auto& cover : Covers()) {
        const float l = left + move.x, t = top + move.y;
        if (l < cover[0] + cover[2] && cover[0] < l + size.x * k.x && t < cover[1] + cover[3] &&
            cover[1] < t + size.y * k.y)
            move.y = cover[1] + cover[3] - top;
    }
    return move;
}

// The note's centre so that its anchor lands on the stop's base button.
void PlaceOver(engLayout* layout, Stop* stop, engPointF anchor) {
    if (!layout || !stop) return;
    const float x = static_cast<float>(stop->position.x + stop->anchor.x) - anchor.x + g_cameraShift.x;
    const float y = static_cast<float>(stop->position.y + stop->anchor.y) - anchor.y + g_cameraShift.y;
    const engPointF move = IntoSight(layout, x * g_cameraScale.x, y * g_cameraScale.y);
    layout->SetCenterXY(x * g_cameraScale.x + move.x, y * g_cameraScale.y + move.y);
    layout->Update(0.0f);
}

void SetFace(engLayout* layout, const char* faceVar, const char* colorVar, Counter* counter) {
    if (!layout || !counter) return;
    layout->ThrowRequest(REQUEST_VALUE, faceVar, engVariant(counter->GetFaceName()));
    layout->ThrowRequest(REQUEST_COLOR, colorVar, engVariant(counter->GetColor()));
}

Counter* CurrentPlayer() { return g_world ? g_world->CurrentPlayer() : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// NoteBuyStop

NoteBuyStop::NoteBuyStop() { name = ScreenName::kNoteBuyStop; }

void NoteBuyStop::Init() {
    layout = LoadNote(layout, LayoutName(), anchor);
    mousePassThrough = true;
    if (RegistersScreen()) {
        ScreenManager::Instance()->Register(name, this);
        stop = nullptr;
    }
}

void NoteBuyStop::Draw() {
    if (!layout) return;
    // The banner or the skip button may have come or gone since it was placed.
    PlaceOverStop();
    layout->Draw();
}

void NoteBuyStop::SetText(const std::wstring& text) {
    if (layout) layout->ThrowRequest(REQUEST_VALUE, "text", engVariant(text));
}

void NoteBuyStop::PlaceOverStop() { PlaceOver(layout, stop, anchor); }

void NoteBuyStop::StartGrow(engLayoutObject* target) {
    layout->ClearAnimations();
    screens::AnimateValue(layout, target, engLayoutAnimation::kScale, 0.0f, 1.0f, kGrowTime, "SineIn");
}

void NoteBuyStop::Show(Stop* at) {
    screens::Trace("Show BUY STOP DIALOG");
    stop = at;
    if (!layout) return;
    Counter* face = stop && stop->GetOwner() ? stop->GetOwner() : CurrentPlayer();
    SetFace(layout, "face", "color", face);
    StartGrow(layout->FindObject("pos"));
    PlaceOverStop();
    hiding = false;
    ScreenManager::Instance()->ShowAbove(ScreenName::kGameWorld, name, 1, 1, 1, 1, 1);
}

void NoteBuyStop::Hide() {
    if (hiding || !layout) return;
    hiding = true;
    layout->AddLibraryAnimation("hide_dialog", false, layout->FindObject("pos"));
}

void NoteBuyStop::OnEvent(LayoutRequest* event) {
    if (hiding && LayoutRequest::IsAnimEnd(*event)) ScreenManager::Instance()->Hide(name);
}

NoteStartStop::NoteStartStop() { name = ScreenName::kNoteStartStop; }

// ---------------------------------------------------------------------------
// NoteSellStop

NoteSellStop::NoteSellStop() : NoteSellStop("note_sell_stop") {}

NoteSellStop::NoteSellStop(const std::string& layoutName) : layoutName(layoutName) { name.clear(); }

void NoteSellStop::Show(Stop* /*unused*/) {
    Counter* player = CurrentPlayer();
    stop = player ? player->CurrentStop() : nullptr;
    if (!layout) return;
    SetFace(layout, "face", "color", player);
    StartGrow(nullptr);
    timer = 0.0f;
    closed = false;
    hiding = false;
}

void NoteSellStop::OnUpdate(float dt) {
    if (timer < kStayTime)
        timer += dt;
    else
        Hide();
}

void NoteSellStop::Draw() {
    if (!layout) return;
    layout->SetScaleXY(g_cameraScale.x, g_cameraScale.y);
    PlaceOverStop();
    layout->Update(0.0f);
    layout->Draw();
}

void NoteSellStop::OnEvent(LayoutRequest* event) {
    if (hiding && LayoutRequest::IsAnimEnd(*event)) closed = true;
}

// ---------------------------------------------------------------------------
// NoteRent

NoteRent::NoteRent() { name = ScreenName::kNoteRent; }

void NoteRent::Init() {
    layout = LoadNote(layout, "note_rent", anchor);
    mousePassThrough = true;
    ScreenManager::Instance()->Register(name, this);
    stop = nullptr;
}

void NoteRent::Draw() {
    if (!layout) return;
    PlaceOverStop();
    layout->Draw();
}

void NoteRent::PlaceOverStop() { PlaceOver(layout, stop, anchor); }

void NoteRent::ShowRent(Counter* payer, Stop* at) {
    screens::Trace("Show RENT DIALOG");
    stop = at;
    if (!layout) return;
    if (stop) layout->ThrowRequest(REQUEST_VALUE, "rent", engVariant(FormatMoney(stop->GetRent())));
    SetFace(layout, "face1", "color1", payer);
    SetFace(layout, "face2", "color2", stop ? stop->GetOwner() : nullptr);
    layout->ClearAnimations();
    screens::AnimateValue(layout, layout->FindObject("pos"), engLayoutAnimation::kScale, 0.0f, 1.0f, kGrowTime,
                          "SineIn");
    PlaceOverStop();
    hiding = false;
    ScreenManager::Instance()->ShowAbove(ScreenName::kGameWorld, name, 1, 1, 1, 1, 1);
    shown = true;
}

void NoteRent::Hide() {
    if (hiding || !layout) return;
    hiding = true;
    layout->AddLibraryAnimation("hide_dialog", false, layout->FindObject("pos"));
}

void NoteRent::StartTimedHide(float seconds) {
    timer = 0.0f;
    timedHide = true;
    timeLimit = seconds;
}

void NoteRent::OnUpdate(float dt) {
    if (!timedHide || !shown) return;
    timer += dt;
    if (timer >= timeLimit) {
        timedHide = false;
        Hide();
    }
}

void NoteRent::OnEvent(LayoutRequest* event) {
    if (!LayoutRequest::IsAnimEnd(*event)) return;
    if (hiding) {
        ScreenManager::Instance()->Hide(name);
        shown = false;
    } else {
        shown = true;
    }
}
