/*
 * Builds and runs the standings board. BuildRows ranks the players and makes one StatisticRow for
 * each; every row owns a header layout and a drawer layout, and all live rows share the static
 * registry and slide state. Each frame the dialog updates and draws every row and hands it the
 * mouse. A row's Update puts its header on the previous row's drawer target, so moving one drawer
 * moves every header below it. A header click starts a slide, and the drawer's animation-end
 * request settles the states of the rows involved.
 */
#include "screens/StatisticDialog.h"

#include <algorithm>
#include <cmath>

#include "app/Engine.h"
#include "app/StringUtil.h"
#include "app/Variant.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/Ownership.h"
#include "board/Share.h"
#include "layout/Layout.h"
#include "layout/LayoutAnimation.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "screens/DialogFrame.h"
#include "screens/NoteStartTurn.h"
#include "screens/ScreenTools.h"
#include "screens/Tutorial.h"
#include "screens/UserInterface.h"
#include "world/GameWorld.h"
#include "world/ScreenNames.h"

namespace {

// The drawer's centre sits this far below its header's centre, both in Init and for the top row.
constexpr float kInfoBelowHeader = 93.0f;
// The drawer is clipped to a band that starts 88 below the header centre and is 237 high and 1024
// wide. For the top row at y 20, the band starts at 108.
constexpr float kClipBelowHeader = 88.0f;
constexpr float kClipHeight = 237.0f;
constexpr float kScreenWidth = 1024.0f;
// Seconds one drawer slide takes.
constexpr float kSlideTime = 0.3f;
constexpr float kTopHeaderX = 512.0f;
constexpr float kTopHeaderY = 20.0f;

// Trigger flags the board reads and sets.
constexpr int kTriggerWaitsForBoard = 7;
// When trigger 8 is set at close, the start-turn note is shown and the command manager unpaused.
// Trigger 9 is set each time the board is shown.
constexpr int kTriggerHeldNote = 8;
constexpr int kTriggerBoardSeen = 9;
// Tutorial item shown when the board opens while trigger 7 is set.
constexpr int kBoardItem = 12;

using dialogframe::SetTrigger;
using dialogframe::Trigger;

// Releases and deletes the layout and nulls the caller's pointer, so a second call on the same
// pointer does nothing.
void FreeLayout(engLayout*& layout) {
    if (!layout) return;
    layout->Release();
    delete layout;
    layout = nullptr;
}

// Share of all stops that a value makes up; with no game world, the total passed in is 0.
int ShareOfStops(int value) {
    return SharePercent(StopsShare(value, g_gameWorld ? g_gameWorld->TotalStopsValue() : 0.0));
}

// Does nothing when no tutorial exists.
void TutorialSkipButton(bool visible) {
    if (Tutorial* tutorial = Tutorial::Existing()) tutorial->ShowSkipButton(visible);
}

}  // namespace

// ---------------------------------------------------------------- StatisticRow

std::vector<StatisticRow*> StatisticRow::registry;
// Registry index of the row last found open; each header click sets it anew.
int StatisticRow::openIndex = 1;
int StatisticRow::clickedIndex = 0;
// True while a drawer slide runs. Header clicks are ignored until a drawer's animation end clears
// it.
bool StatisticRow::sliding = false;

// Rows join the registry in construction order, which in BuildRows is rank order, so a registry
// index matches a row's place.
StatisticRow::StatisticRow() { registry.push_back(this); }

StatisticRow::~StatisticRow() {
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
    FreeLayout(button);
    FreeLayout(info);
}

// Any earlier layouts are freed first, so Init may be called again on the same row.
void StatisticRow::Init() {
    FreeLayout(button);
    FreeLayout(info);
    engLayout* layout = new engLayout();
    layout->Load("statistic_button");
    layout->Acquire();
    button = layout;
    layout = new engLayout();
    layout->Load("statistic_info");
    layout->Acquire();
    info = layout;
    const engPointF c = button->GetCenter();
    // The drawer starts centred 93 below the header; BuildRows later moves closed drawers up by
    // kSlide.
    info->SetCenterXY(c.x, c.y + kInfoBelowHeader);
    // Played on each header click that starts a slide.
    sound = MySoundManager::Instance()->Find("board_closed");
}

void StatisticRow::Header(int type, const std::string& var, const engVariant& value) {
    // A var the layout lacks is skipped, so either layout can be sent names it does not have.
    if (button && button->FindObject(var)) button->ThrowRequest(type, var, value);
}

void StatisticRow::Info(int type, const std::string& var, const engVariant& value) {
    if (info && info->FindObject(var)) info->ThrowRequest(type, var, value);
}

void StatisticRow::SetId(int n) { Header(REQUEST_VALUE, "id", engVariant(n)); }

std::wstring StatisticRow::CutName(const std::wstring& name) {
    // Names of up to 29 characters stay as they are. A 35-character name becomes its first 29
    // characters plus "...", 32 in all.
    if (static_cast<int>(name.size()) <= kNameLength) return name;
    return name.substr(0, kNameLength) + L"...";
}

void StatisticRow::SetPlayer(Counter* player) {
    if (!player) return;
    Header(REQUEST_VALUE, "name", engVariant(player->GetName()));
    Header(REQUEST_VALUE, "truck", engVariant(screens::PicturePath(player->vehicle.image)));
    const int value = player->GetOwnershipsValue();
    // A bankrupt player shows 0 in every figure, and percent keeps its earlier value.
    if (player->flIsBankrupt) {
        for (const char* var : {"money", "holdings", "holdings_price", "procent"}) Header(REQUEST_VALUE, var, engVariant(0));
    } else {
        Header(REQUEST_VALUE, "money", engVariant(FormatMoney(player->money)));
        Header(REQUEST_VALUE, "holdings", engVariant(static_cast<int>(player->ownerships.size())));
        Header(REQUEST_VALUE, "holdings_price", engVariant(FormatMoney(value)));
        percent = ShareOfStops(value);
        Header(REQUEST_VALUE, "procent", engVariant(percent));
    }
    Header(REQUEST_COLOR, "color", engVariant(player->GetColor()));
    Header(REQUEST_VALUE, "face", engVariant(screens::PicturePath(player->faceImage)));

    // One entry per owned stop, skipping null ones, in the ownership map's order.
    entries.clear();
    for (const auto& [stopName, stop] : player->ownerships) {
        if (!stop) continue;
        StatisticStopEntry e;
        e.name = CutName(stop->GetName());
        e.price = stop->GetBasePrice();
        e.rent = stop->GetRent();
        e.level = stop->GetLevel() + 1;
        e.mortgaged = stop->IsMortgaged();
        entries.push_back(e);
    }
    // The slider is shown only with more than five entries, and the percent object is enabled on
    // the same condition.
    const bool scrolls = static_cast<int>(entries.size()) > kVisibleEntries;
    Info(REQUEST_VISIBLE, "slider_group", engVariant(scrolls));
    first = 0;
    SetScroll(0);
    Header(REQUEST_ENABLED, "procent", engVariant(scrolls));
}

void StatisticRow::SetScroll(int f) {
    const int count = static_cast<int>(entries.size());
    // first is clamped to 0..count−5. With 8 entries, a request of 5 becomes 3 and one of −1
    // becomes 0; with five or fewer entries it is always 0.
    if (count > kVisibleEntries)
        f = std::max(std::min(f, count - kVisibleEntries), 0);
    else
        f = 0;
    first = f;
    int last = f + kVisibleEntries;
    // Only with fewer than five entries does the window run past the end. Then last stops at count
    // and the slider sits at 0. With 8 entries and first 3, the slider gets 3/3 = 1.
    if (count < f + kVisibleEntries) {
        last = count;
        // While sliderGuard is set, the slider's value is not written back.
        if (!sliderGuard) Info(REQUEST_VALUE, "slider", engVariant(0.0f));
    } else if (!sliderGuard) {
        const int range = count - kVisibleEntries;
        Info(REQUEST_VALUE, "slider", engVariant(range > 0 ? static_cast<float>(f) / static_cast<float>(range) : 0.0f));
    }
    // All five rows are made visible, those from first up to last are filled, and the rows past
    // last are hidden again. With 3 entries, rows 3 and 4 end up hidden.
    for (int s = 0; s < kVisibleEntries; ++s) Info(REQUEST_VISIBLE, "row" + std::to_string(s), engVariant(true));
    for (int k = first; k < last; ++k) {
        const std::string s = std::to_string(k - first);
        const StatisticStopEntry& e = entries[static_cast<size_t>(k)];
        Info(REQUEST_VALUE, "id" + s, engVariant(k + 1));
        Info(REQUEST_VALUE, "name" + s, engVariant(e.name));
        Info(REQUEST_VALUE, "price" + s, engVariant(FormatMoney(e.price)));
        Info(REQUEST_VALUE, "rent" + s, engVariant(FormatMoney(e.rent)));
        Info(REQUEST_VALUE, "level" + s, engVariant(e.level));
        // Level 1 has no icon; level 3 shows the picture for upgrade 2.
        Info(REQUEST_VALUE, "ico" + s,
             engVariant(e.level == 1 ? std::string() : "gfx/Stops/upgrade_lv" + std::to_string(e.level - 1)));
        Info(REQUEST_VISIBLE, "mor" + s, engVariant(e.mortgaged));
    }
    for (int s = last - first; s < kVisibleEntries; ++s)
        Info(REQUEST_VISIBLE, "row" + std::to_string(s), engVariant(false));
}

// The next row's header is anchored on this object.
engLayoutObject* StatisticRow::FindDownTarget() { return info ? info->FindObject("down_target") : nullptr; }

// The header moves to the anchor. With infoFollows 2 the drawer moves by the same offset and keeps
// its place under the header; with 1 it stays where it is. The top row never moves its header, and
// its drawer is kept 93 below it.
void StatisticRow::Place() {
    if (!button || !info) return;
    const engPointF header = button->GetCenter();
    if (anchor && isTop == 0) {
        const engPointF p = anchor->GetOBB().GetCenter();
        button->SetCenterXY(p.x, p.y);
        if (infoFollows == 2) {
            const engPointF drawer = info->GetCenter();
            info->SetCenterXY(drawer.x + p.x - header.x, drawer.y + p.y - header.y);
        }
    } else if (isTop == 1) {
        info->SetCenterXY(header.x, header.y + kInfoBelowHeader);
    }
}

void StatisticRow::Update(float dt) {
    Place();
    UpdateButton(dt);
    UpdateInfo(dt);
    // The top row's clip band is set once by BuildRows; every other row's band follows its header
    // each frame.
    if (isTop != 1 && button) {
        const engPointF header = button->GetCenter();
        clip[0] = 0.0f;
        clip[1] = header.y + kClipBelowHeader;
        clip[2] = kScreenWidth;
        clip[3] = kClipHeight;
    }
}

void StatisticRow::Draw() {
    // A closed drawer is not drawn. An open or sliding one is drawn clipped to the band, and the
    // clip rectangle is set to zeros before the header draws.
    if ((state == OPEN || state == SLIDING) && info) {
        if (g_engine) {
            // floor(x + 0.5) rounds to the nearest whole number, so 107.6 becomes 108.
            g_engine->SetClipRect(static_cast<int>(std::floor(clip[0] + 0.5f)), static_cast<int>(std::floor(clip[1] + 0.5f)),
                                  static_cast<int>(std::floor(clip[2] + 0.5f)), static_cast<int>(std::floor(clip[3] + 0.5f)));
        }
        info->Draw();
        if (g_engine) g_engine->SetClipRect(0, 0, 0, 0);
    }
    if (button) button->Draw();
}

void StatisticRow::OnMouse(int code, int x, int y) {
    const int point[2] = {x, y};
    // Header and drawer both get every event.
    if (button) button->Mouse(code, point);
    if (info) info->Mouse(code, point);
}

// Animates the drawer root's y from its current place by the given amount over 0.3 s with SineIn.
// During the slide the drawer moves with its header, and the shared sliding flag blocks new header
// clicks. An endState of 1 makes the drawer end closed.
void StatisticRow::SlideInfo(float by, int endState) {
    engLayoutObject* root = info ? info->GetRoot() : nullptr;
    if (!root) return;
    engLayoutAnimation slide;
    engLayoutAnimation::Value* y = slide.AddValue(engLayoutAnimation::kY, "SineIn");
    y->SetBeginFromObject();
    y->SetEndUniform(root->GetCenter().y + by);
    y->SetTime(kSlideTime);
    slide.RecalcDuration();
    info->AddAnimation(slide, false, root);
    endsClosed = endState;
    state = SLIDING;
    infoFollows = 2;
    sliding = true;
}

void StatisticRow::SlideClosed() {
    // Only an open drawer slides up, by 217, and only a closed one slides down.
    if (state == OPEN) SlideInfo(-kSlide, 1);
}

void StatisticRow::SlideOpen() {
    if (state == CLOSED) SlideInfo(kSlide, 0);
}

void StatisticRow::OnHeaderClick() {
    // Records this row's registry index and that of an open row. openIndex keeps its last value
    // when no row is open.
    const int count = static_cast<int>(registry.size());
    for (int i = 0; i < count; ++i) {
        if (registry[static_cast<size_t>(i)] == this)
            clickedIndex = i;
        else if (registry[static_cast<size_t>(i)]->state == OPEN)
            openIndex = i;
    }
    // Nothing slides when the open index is out of range or is this row.
    if (openIndex < 0 || openIndex >= count || registry[static_cast<size_t>(openIndex)] == this) return;
    StatisticRow* open = registry[static_cast<size_t>(openIndex)];
    if (clickedIndex > openIndex) {
        // The drawer above slides up and the headers below follow it, while
        // this drawer holds still: it ends open under its header.
        open->SlideClosed();
        infoFollows = 1;
        endsClosed = 0;
        state = SLIDING;
    } else {
        // This drawer slides down and pushes the headers below; the open
        // one holds still and ends closed.
        SlideOpen();
        open->infoFollows = 1;
        open->endsClosed = 1;
        open->state = SLIDING;
    }
    sliding = true;
    if (sound) sound->Play();
}

void StatisticRow::UpdateButton(float dt) {
    if (!button) return;
    button->Update(dt);
    // While the header animates, its requests stay queued for a later update.
    if (button->IsAnimating()) return;
    while (button && button->RequestCount() > 0) {
        LayoutRequest event = button->PopRequest();
        // Only a click on push_button acts, and only on a closed row while no slide runs.
        if (LayoutRequest::IsClick(event) && LayoutRequest::IsNamed(event, "push_button") && state == CLOSED &&
            !sliding)
            OnHeaderClick();
    }
}

void StatisticRow::UpdateInfo(float dt) {
    if (!info) return;
    info->Update(dt);
    if (info->IsAnimating()) return;
    while (info && info->RequestCount() > 0) {
        LayoutRequest event = info->PopRequest();
        if (LayoutRequest::IsClick(event)) {
            if (LayoutRequest::IsNamed(event, "up"))
                SetScroll(first - 1);
            else if (LayoutRequest::IsNamed(event, "down"))
                SetScroll(first + 1);
        } else if (LayoutRequest::IsAnimEnd(event)) {
            // Every row settles from a copy of the registry, because each OnSlideEnd runs that
            // row's full Update, which can pop further requests.
            const std::vector<StatisticRow*> rows = registry;
            for (StatisticRow* row : rows) row->OnSlideEnd();
            sliding = false;
        } else if (LayoutRequest::IsNamed(event, "slider")) {
            // After sliderGuard was set, one slider request is skipped and the guard is cleared.
            if (sliderGuard) {
                sliderGuard = false;
                continue;
            }
            float v = 0.0f;
            // A request that is not a value, or that carries no float, is ignored.
            if (event.type != REQUEST_VALUE || !LayoutRequest::GetFloatValue(event, v)) continue;
            const int range = static_cast<int>(entries.size()) - kVisibleEntries;
            sliderGuard = true;
            // With nothing to scroll, the slider is put back to 0 and the guard stays set, so the
            // next slider request is skipped.
            if (range <= 0) {
                Info(REQUEST_VALUE, "slider", engVariant(0));
            } else {
                // The guard holds while SetScroll runs, so the slider is not written back. v = 0.5
                // over a range of 3 gives first = 1.
                SetScroll(static_cast<int>(static_cast<float>(range) * v));
                sliderGuard = false;
            }
        }
    }
}

void StatisticRow::OnSlideEnd() {
    // Positions are brought up to date before the state changes.
    Update(0.0f);
    const int count = static_cast<int>(registry.size());
    // Only the rows at openIndex and clickedIndex change state: endsClosed 1 gives CLOSED,
    // anything else OPEN, and the drawer follows its header again.
    for (int index : {openIndex, clickedIndex}) {
        if (index < 0 || index >= count || registry[static_cast<size_t>(index)] != this) continue;
        state = endsClosed == 1 ? CLOSED : OPEN;
        infoFollows = 2;
        return;
    }
}

// ---------------------------------------------------------------- StatisticDialog

StatisticDialog::StatisticDialog() {
    name = ScreenName::kStatisticDialog;
    // The dialog registers with the screen manager when made, and again in Init once its layout is
    // loaded.
    ScreenManager::Instance()->Register(name, this);
}

StatisticDialog::~StatisticDialog() { FreeRows(); }

void StatisticDialog::Init() {
    // The layout is allocated on the first Init only and reloaded on every call.
    if (!layout) layout = new engLayout();
    layout->Load("statistic");
    layout->Acquire();
    ScreenManager::Instance()->Register(name, this);
}

void StatisticDialog::FreeRows() {
    // Deleting a row also takes it out of the registry.
    for (StatisticRow* row : rows) delete row;
    rows.clear();
}

void StatisticDialog::BuildRows() {
    FreeRows();
    if (!g_gameWorld) return;
    std::vector<Counter*> ranked;
    // Null players are left out.
    for (Counter* c : g_gameWorld->players)
        if (c) ranked.push_back(c);
    const int count = static_cast<int>(ranked.size());
    // Bubble sort with one pass per player. A pair swaps when the first is worth less, or when the
    // first is bankrupt and the second is not. Two solvent players worth 500 and 800 end with the
    // 800 one first.
    for (int pass = 0; pass < count; ++pass) {
        for (int j = 0; j + 1 < count; ++j) {
            Counter* a = ranked[static_cast<size_t>(j)];
            Counter* b = ranked[static_cast<size_t>(j + 1)];
            const int va = a->GetOwnershipsValue();
            const int vb = b->GetOwnershipsValue();
            if (va < vb || (!(va < vb) && a->flIsBankrupt && !b->flIsBankrupt)) std::swap(ranked[j], ranked[j + 1]);
        }
    }
    for (int i = 0; i < count; ++i) {
        auto* row = new StatisticRow();
        rows.push_back(row);
        row->Init();
        row->SetId(i + 1);
        row->SetPlayer(ranked[static_cast<size_t>(i)]);
        // The first-ranked row has its header fixed at (512, 20), its drawer open under it and its
        // clip band starting at 108.
        if (i == 0) {
            row->button->SetCenterXY(kTopHeaderX, kTopHeaderY);
            row->isTop = 1;
            row->Place();
            row->clip[0] = 0.0f;
            row->clip[1] = kTopHeaderY + kClipBelowHeader;
            row->clip[2] = kScreenWidth;
            row->clip[3] = kClipHeight;
        } else {
            row->isTop = 0;
            // Each later row hangs its header on the down_target of the row above and starts
            // closed. Its drawer is moved up 217 before Place moves the header and drawer
            // together.
            row->anchor = rows[static_cast<size_t>(i - 1)]->FindDownTarget();
            row->state = StatisticRow::CLOSED;
            const engPointF c = row->info->GetCenter();
            row->info->SetCenterXY(c.x, c.y - StatisticRow::kSlide);
            row->Place();
        }
        // The next header is placed by this drawer's target: bring it up to date.
        row->button->Update(0.0f);
        row->info->Update(0.0f);
    }
}

void StatisticDialog::Show() {
    SetTrigger(kTriggerBoardSeen, 1);
    ScreenManager* screens = ScreenManager::Instance();
    // The stack is saved before this screen is added, so Close can restore the flags as they were.
    screens->SaveState(savedScreens);
    // With the tutorial on and its screen shown, the board goes below it and the tutorial's skip
    // button is hidden.
    if (Trigger(kTriggerTutorial) && screens->IsShown(ScreenName::kTutorial)) {
        screens->ShowBelow(ScreenName::kTutorial, name, 1, 1, 1, 1, 1);
        TutorialSkipButton(false);
    } else {
        screens->Show(name, 1, 1, 1, 1, 1);
    }
    // This screen takes the mouse, keys and updates for itself. The tutorial then gets its mouse
    // and updates back so it stays live above, and the start-turn note stops drawing.
    screens->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_KEY, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_UPDATE, 1);
    screens->SetScreenFlag(ScreenName::kTutorial, SCREEN_FLAG_MOUSE, 1);
    screens->SetScreenFlag(ScreenName::kTutorial, SCREEN_FLAG_UPDATE, 1);
    screens->SetScreenFlag(ScreenName::kNoteStartTurn, SCREEN_FLAG_DRAW, 0);
    // A tutorial waiting for the board is moved on: both waits are cleared, item 12 is shown
    // unless it is current, all UI buttons are enabled and the dialog-open trigger is cleared.
    if (Trigger(kTriggerWaitsForBoard)) {
        SetTrigger(kTriggerWaitsForBoard, 0);
        SetTrigger(kTriggerWheelWaits, 0);
        if (dialogframe::TutorialCurrentItem() != kBoardItem) dialogframe::TutorialShowItem(kBoardItem);
        if (g_userInterface) g_userInterface->EnableButtons(true, true, true, true, true);
        SetTrigger(kTriggerDialogOpen, 0);
    }
}

void StatisticDialog::OnEvent(LayoutRequest* event) {
    // Only a click on continue closes the board. The skip button comes back when the tutorial is
    // on, and sounds resume after closing.
    if (!LayoutRequest::IsClick(*event) || !LayoutRequest::IsNamed(*event, "continue")) return;
    if (Trigger(kTriggerTutorial)) TutorialSkipButton(true);
    Close();
    MySoundManager::Instance()->PauseSounds(false);
}

void StatisticDialog::Close() {
    // Rows are freed before the registry is cleared.
    FreeRows();
    StatisticRow::registry.clear();
    ScreenManager* screens = ScreenManager::Instance();
    screens->Hide(name);
    // The screens get back the flags they had, not all of them switched on.
    if (!savedScreens.empty()) screens->RestoreState(savedScreens);
    savedScreens.clear();
    // The start-turn note draws again.
    screens->SetScreenFlag(ScreenName::kNoteStartTurn, SCREEN_FLAG_DRAW, 1);
    // A note held while the board was open is shown now, and the command manager runs again.
    if (Trigger(kTriggerHeldNote)) {
        SetTrigger(kTriggerHeldNote, 0);
        if (g_gameWorld && g_gameWorld->noteStartTurn) g_gameWorld->noteStartTurn->Show();
        ComandManager::Instance()->paused = false;
    }
}

void StatisticDialog::OnUpdate(float dt) {
    // Rows are updated from a copy of the list.
    const std::vector<StatisticRow*> current = rows;
    for (StatisticRow* row : current) row->Update(dt);
    // The world, which plays the level's music, gets no update meanwhile.
    if (g_gameWorld && g_gameWorld->level) g_gameWorld->level->UpdateMusic();
}

void StatisticDialog::DrawAbove() {
    for (StatisticRow* row : rows) row->Draw();
}

int StatisticDialog::OnMouse(int code, int x, int y) {
    for (StatisticRow* row : rows) row->OnMouse(code, x, y);
    return 0;
}
