/*
 * Runs the player-setup screen. ChoosePlayer holds kSeats slots, each either null or a
 * ChoosePlayerWindow: a seat card that moves between empty, computer and person states. Colour
 * ownership is shared through GlobalData::colorTaken, where 1 marks a colour held by some seat.
 * Each initialised window is listed in a static registry so that random picks can avoid names and
 * faces other seats hold. A seat closed by its own button is only recorded in pendingSeat;
 * ChoosePlayer::OnUpdate later deletes it, shifts the later seats down and adds empty seats.
 * StartGame turns the non-empty seats into GlobalData::seats and fades into a new GameWorld.
 */
#include "frontend/ChoosePlayer.h"

#include <algorithm>

#include "app/Engine.h"
#include "app/StringUtil.h"
#include "board/ComandManager.h"
#include "engine/Platform.h"
#include "frontend/ChooseLevel.h"
#include "frontend/FrontEndUtil.h"
#include "layout/Image.h"
#include "layout/Layout.h"
#include "media/MySound.h"
#include "screens/Prompt.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"

namespace {

// Seconds before a warning bubble hides by itself.
constexpr float kWarningTime = 5.0f;
// Fade argument for the menu music when the game starts.
constexpr float kMusicFade = 1.0f;
// A random draw gives up after this many tries per entry and takes the
// first usable entry instead.
constexpr int kDrawsPerEntry = 16;

GlobalData* Data() { return GlobalData::Instance(); }

// A colour is free only when it indexes colorTaken and is marked 0. Out-of-range indices,
// including -1, count as taken.
bool ColourFree(int c) {
    const std::vector<int>& taken = Data()->colorTaken;
    return c >= 0 && c < static_cast<int>(taken.size()) && taken[static_cast<size_t>(c)] == 0;
}

// A value of 1 takes a colour and 0 frees it. Out-of-range indices are ignored, so passing -1 does
// nothing.
void TakeColour(int c, int value) {
    std::vector<int>& taken = Data()->colorTaken;
    if (c >= 0 && c < static_cast<int>(taken.size())) taken[static_cast<size_t>(c)] = value;
}

// Draws an index below `count` that `usable` accepts; -1 when none does.
template <typename Usable>
int DrawIndex(int count, Usable usable) {
    if (count <= 0) return -1;
    // Makes up to count * kDrawsPerEntry random picks, so 64 for four entries. A negative
    // remainder from rand_int is rejected.
    for (int i = 0; i < count * kDrawsPerEntry; ++i) {
        const int pick = Platform::rand_int() % count;
        if (pick >= 0 && usable(pick)) return pick;
    }
    // When every random pick fails, the lowest usable index is taken.
    for (int pick = 0; pick < count; ++pick)
        if (usable(pick)) return pick;
    return -1;
}

// Seeds from the seconds since midnight of local time, so picks made within the same second start
// from the same sequence. Without an engine, a default-built time is used.
void SeedFromClock() {
    EngineDateTime now;
    if (g_engine) g_engine->GetLocalTime(&now);
    Platform::rand_seed(static_cast<unsigned>(now.Hour() * 3600 + now.Minute() * 60 + now.Second()));
}

}  // namespace

// ---- one seat ----

std::vector<ChoosePlayerWindow*>& ChoosePlayerWindow::Windows() {
    // The registry of windows that take part in identity picks. Init adds a window, and its
    // destructor or its close button removes it.
    static std::vector<ChoosePlayerWindow*> windows;
    return windows;
}

ChoosePlayerWindow::ChoosePlayerWindow() {
    active = true;
    mousePassThrough = false;
}

ChoosePlayerWindow::~ChoosePlayerWindow() {
    std::vector<ChoosePlayerWindow*>& windows = Windows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

void ChoosePlayerWindow::Init() {
    frontend::LoadLayout(layout, "new_game_person");
    // The layout is updated once before SetState, so a fresh window starts in the empty state.
    layout->Update(0.0f);
    Windows().push_back(this);
    SetState(kEmpty);
}

// Releases this seat's colour in colorTaken and leaves the seat with no colour (-1).
void ChoosePlayerWindow::FreeColour() {
    if (colour >= 0) TakeColour(colour, 0);
    colour = -1;
}

// Stores the state, then sets the card widgets; without a layout only the state changes. The empty
// and computer states release the colour, while the person state draws a random identity and shows
// its face, colour and name.
void ChoosePlayerWindow::SetState(int newState) {
    state = newState;
    if (!layout) return;
    switch (state) {
        case kEmpty:
            layout->ThrowRequest(REQUEST_WIDGET, "caption", engVariant(frontend::Text("Empty")));
            layout->ThrowRequest(REQUEST_VISIBLE, "window_add", engVariant(true));
            layout->ThrowRequest(REQUEST_VISIBLE, "base", engVariant(false));
            layout->ThrowRequest(REQUEST_VISIBLE, "choose_computer", engVariant(false));
            layout->ThrowRequest(REQUEST_VISIBLE, "choose_player", engVariant(false));
            human = false;
            FreeColour();
            break;
        case kComputer:
            layout->ThrowRequest(REQUEST_VISIBLE, "window_add", engVariant(false));
            layout->ThrowRequest(REQUEST_VISIBLE, "base", engVariant(true));
            layout->ThrowRequest(REQUEST_VISIBLE, "choose_player", engVariant(false));
            layout->ThrowRequest(REQUEST_VISIBLE, "choose_computer", engVariant(true));
            layout->ThrowRequest(REQUEST_WIDGET, "caption", engVariant(frontend::Text("Computer")));
            // A computer seat's identity is drawn anew in GetPlayerInfo. Clearing the flag keeps
            // other computer draws from counting this seat until then.
            identityPicked = false;
            human = false;
            FreeColour();
            break;
        case kPerson:
            layout->ThrowRequest(REQUEST_VISIBLE, "window_add", engVariant(false));
            layout->ThrowRequest(REQUEST_VISIBLE, "base", engVariant(true));
            layout->ThrowRequest(REQUEST_VISIBLE, "choose_player", engVariant(true));
            layout->ThrowRequest(REQUEST_VISIBLE, "choose_computer", engVariant(false));
            layout->ThrowRequest(REQUEST_WIDGET, "caption", engVariant(frontend::Text("Person")));
            PickHumanIdentity();
            human = true;
            ShowFace(portrait);
            SetColour(colour);
            SetName(name);
            break;
        default: break;
    }
}

// Seat 0 is always human: its close button is hidden, the person option is set and the state group
// is disabled.
void ChoosePlayerWindow::MakeHumanSeat() {
    SetState(kPerson);
    if (!layout) return;
    layout->ThrowRequest(REQUEST_VISIBLE, "close", engVariant(false));
    layout->ThrowRequest(REQUEST_VALUE, "person", engVariant(true));
    layout->ThrowRequest(REQUEST_VALUE, "computer", engVariant(false));
    layout->ThrowRequest(REQUEST_ENABLED, "but_gr", engVariant(false));
}

void ChoosePlayerWindow::SetSeat(int index) {
    seat = index;
    // The caption shows the seat number counting from 1.
    if (layout) layout->ThrowRequest(REQUEST_VALUE, "caption", engVariant(index + 1));
}

void ChoosePlayerWindow::SetName(const std::wstring& newName) {
    name = newName;
    if (layout) layout->ThrowRequest(REQUEST_VALUE, "name", engVariant(name));
}

void ChoosePlayerWindow::ShowColour() {
    // Nothing is shown when there is no colour or the colour lies beyond the colour table.
    if (!layout || colour < 0 || colour >= static_cast<int>(Data()->colors.size())) return;
    const engVariant value(Data()->colors[static_cast<size_t>(colour)]);
    layout->ThrowRequest(REQUEST_COLOR, "color", value);
    layout->ThrowRequest(REQUEST_COLOR, "counter_color", value);
}

// The colour held before is released before the new one is taken, so one seat holds at most one
// mark. An index of -1 leaves nothing taken.
void ChoosePlayerWindow::SetColour(int index) {
    if (colour >= 0) TakeColour(colour, 0);
    colour = index;
    TakeColour(colour, 1);
    ShowColour();
}

void ChoosePlayerWindow::SetFace(int index) {
    const std::vector<CompetitorInfo>& competitors = Data()->competitors;
    index = GlobalData::ClampIndex(index, static_cast<int>(competitors.size()));
    facePosition = face = index;
    // No portrait is shown when the index is not below the competitor count, for example with an
    // empty list.
    ShowFace(index < static_cast<int>(competitors.size()) ? competitors[static_cast<size_t>(index)].portrait : nullptr);
}

void ChoosePlayerWindow::ShowFace(engImage* image) {
    portrait = image;
    if (layout) layout->ThrowRequest(REQUEST_VALUE, "face", engVariant(image ? image->GetName() : std::wstring()));
}

// Reseeds, releases this seat's colour and draws a free one; with none free, the seat stays
// without a colour. A face is usable only when no other listed window has that competitor's name
// or holds that face while not empty, and a computer draw ignores windows without a picked
// identity. Returns false when no face is usable, though a drawn colour stays taken.
bool ChoosePlayerWindow::PickIdentity(bool forComputer) {
    identityPicked = true;
    SeedFromClock();
    FreeColour();
    GlobalData* data = Data();
    const int c = DrawIndex(static_cast<int>(data->colors.size()), ColourFree);
    if (c >= 0) {
        colour = c;
        TakeColour(colour, 1);
    }
    const std::vector<CompetitorInfo>& competitors = data->competitors;
    auto usable = [&](int f) {
        for (ChoosePlayerWindow* other : Windows()) {
            if (other == this) continue;
            if (forComputer && !other->identityPicked) continue;
            if (other->name == competitors[static_cast<size_t>(f)].name) return false;
            if (other->face == f && other->state != kEmpty) return false;
        }
        return true;
    };
    const int f = DrawIndex(static_cast<int>(competitors.size()), usable);
    if (f < 0) return false;
    // A computer seat keeps its pick without updating the card; a person seat shows the face
    // through SetFace.
    if (forComputer) {
        face = facePosition = f;
        portrait = competitors[static_cast<size_t>(f)].portrait;
    } else {
        SetFace(f);
    }
    name = competitors[static_cast<size_t>(f)].name;
    return true;
}

bool ChoosePlayerWindow::PickHumanIdentity() {
    const bool picked = PickIdentity(false);
    // A failed human pick shows the ChoosePlayer2 warning.
    if (!picked) ChoosePlayer::Instance()->Warn("ChoosePlayer2");
    return picked;
}

bool ChoosePlayerWindow::PickComputerIdentity() { return PickIdentity(true); }

PlayerSeat ChoosePlayerWindow::GetPlayerInfo() {
    // Each call redraws a computer seat's identity. StartGame calls this in seat order, so later
    // computers avoid the picks of earlier ones.
    if (state == kComputer) PickComputerIdentity();
    PlayerSeat info;
    info.isHuman = human;
    info.name = name;
    info.colour = colour;
    info.face = face;
    info.faceImage = portrait;
    info.character = difficulty;
    return info;
}

// Walks the colours in the step direction from the current one to the next free colour, wrapping
// around. The seat's own colour is freed first, so when no other colour is free the walk ends back
// on it. With four colours, colour 1 and step 1, it tests 2, 3, 0 and then 1. With no colour yet,
// the first colour tested is 0 going forward or count - 1 going back.
void ChoosePlayerWindow::StepColour(int step) {
    const int count = static_cast<int>(Data()->colors.size());
    if (count <= 0) return;
    const int start = colour;
    FreeColour();
    int c = start < 0 ? (step > 0 ? count - 1 : 0) : start;
    for (int i = 0; i < count; ++i) {
        c = (c + step + count) % count;
        if (ColourFree(c)) break;
    }
    SetColour(c);
}

void ChoosePlayerWindow::PlaceAt(float x, float y) {
    if (engLayoutObject* root = layout ? layout->GetRoot() : nullptr) root->SetCenterXY(x, y);
}

void ChoosePlayerWindow::OnEvent(LayoutRequest* request) {
    if (!request || frontend::ScreenFadeRunning()) return;
    ChoosePlayer* owner = ChoosePlayer::Instance();
    const int faces = static_cast<int>(Data()->competitors.size());
    if (LayoutRequest::IsClick(*request)) {
        // The arrows wrap around the competitor list: with five faces, right from 4 goes to 0 and
        // left from 0 goes to 4.
        if (LayoutRequest::IsNamed(*request, "right_arrow") && faces > 0) {
            SetFace((facePosition + 1) % faces);
        } else if (LayoutRequest::IsNamed(*request, "left_arrow") && faces > 0) {
            SetFace((facePosition + faces - 1) % faces);
        } else if (LayoutRequest::IsNamed(*request, "person")) {
            SetState(kPerson);
            if (layout) layout->ThrowRequest(REQUEST_VALUE, "computer", engVariant(false));
        } else if (LayoutRequest::IsNamed(*request, "close")) {
            // Closing only records the seat; the owner deletes the window in its next OnUpdate.
            // Leaving the registry and freeing the colour at once lets other seats pick this name,
            // face and colour right away.
            owner->pendingSeat = seat;
            std::vector<ChoosePlayerWindow*>& windows = Windows();
            windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
            FreeColour();
        } else if (LayoutRequest::IsNamed(*request, "textEnter")) {
            // Typed keys and characters go to this seat from now on.
            Data()->keyboardSeat = seat;
        } else if (LayoutRequest::IsNamed(*request, "add_player")) {
            if (layout) {
                layout->ThrowRequest(REQUEST_VISIBLE, "window_add", engVariant(false));
                layout->ThrowRequest(REQUEST_VISIBLE, "choose_player", engVariant(false));
                layout->ThrowRequest(REQUEST_VISIBLE, "base", engVariant(true));
                layout->ThrowRequest(REQUEST_VISIBLE, "choose_computer", engVariant(true));
                layout->ThrowRequest(REQUEST_VALUE, "but_gr", engVariant("1"));
            }
            // The state is set directly rather than through SetState, so no identity is drawn and
            // no colour taken. The owner then offers a new empty seat in the first free slot.
            state = kComputer;
            owner->AddSeat();
        } else if (LayoutRequest::IsNamed(*request, "right_color")) {
            StepColour(1);
        } else if (LayoutRequest::IsNamed(*request, "left_color")) {
            StepColour(-1);
        }
        return;
    }
    // Apart from clicks, only value reports are handled.
    if (request->type != REQUEST_VALUE) return;
    int value = 0;
    std::wstring text;
    if (LayoutRequest::IsNamed(*request, "name")) {
        // A typed name replaces the drawn one.
        if (request->value.GetWString(text)) name = text;
    } else if (LayoutRequest::IsNamed(*request, "color_group")) {
        // Only a free colour is taken, so two seats never share one. (Setting
        // the group from here would report back and loop.)
        if (request->value.GetInt(value) && value != colour && ColourFree(value)) SetColour(value);
    } else if (LayoutRequest::IsNamed(*request, "but_gr")) {
        if (!request->value.GetInt(value)) return;
        // The first value the state group reports is ignored; later values are used directly as
        // the new state.
        if (!groupSeen) {
            groupSeen = true;
            return;
        }
        SetState(value);
    } else if (LayoutRequest::IsNamed(*request, "gr_diff")) {
        // The chosen difficulty becomes the seat's character in GetPlayerInfo.
        if (request->value.GetInt(value)) difficulty = value;
    }
}

// ---- the screen ----

ChoosePlayer* ChoosePlayer::Instance() {
    // Created on first use and kept for the rest of the program.
    static ChoosePlayer* instance = new ChoosePlayer();
    return instance;
}

ChoosePlayer::ChoosePlayer() {
    active = true;
    mousePassThrough = false;
}

ChoosePlayer::~ChoosePlayer() { DiscardSeats(); }

void ChoosePlayer::Init() {
    frontend::LoadLayout(layout, "choose_players(made by tamsel)");
    ScreenManager::Instance()->Register("ChoosePlayer", this);
    // The warning bubble is found or made once here and reused by every later Warn.
    warningPrompt = Prompt::FindOrCreate("prompt_warning", "hint_warning");
    warningPrompt->SetText(frontend::Text("ChoosePlayer1"));
    // Makes kSeats slots, all null until FillSeats.
    seats.resize(kSeats, nullptr);
}

ChoosePlayerWindow* ChoosePlayer::GetSeat(int i) const {
    // Returns null for an index outside the slots, such as a keyboardSeat of -1.
    return i >= 0 && i < static_cast<int>(seats.size()) ? seats[static_cast<size_t>(i)] : nullptr;
}

int ChoosePlayer::SeatCount() const {
    int n = 0;
    for (ChoosePlayerWindow* w : seats) n += w ? 1 : 0;
    return n;
}

void ChoosePlayer::PlaceSeat(int i) {
    ChoosePlayerWindow* window = GetSeat(i);
    // Each seat is centred on the layout object "pos" plus its index. Without that object the
    // window stays where it is, but its caption is still renumbered.
    engLayoutObject* anchor = layout ? layout->FindObject("pos" + IntToString(i)) : nullptr;
    if (!window) return;
    window->SetSeat(i);
    if (anchor) {
        const engPointF c = anchor->GetOBB().GetCenter();
        window->PlaceAt(c.x, c.y);
    }
    if (window->GetLayout()) window->GetLayout()->Update(0.0f);
}

void ChoosePlayer::DiscardSeats() {
    // Each window's colour is released before deletion, so colorTaken keeps no marks for deleted
    // seats.
    for (ChoosePlayerWindow*& window : seats) {
        if (!window) continue;
        window->FreeColour();
        delete window;
        window = nullptr;
    }
}

void ChoosePlayer::FillSeats() {
    ScreenManager::Instance()->HideAll();
    ScreenManager::Instance()->Show("ChoosePlayer", 1, 1, 1, 1, 1);
    // The registry is cleared before the old windows are deleted, so their destructors find
    // nothing to remove.
    ChoosePlayerWindow::Windows().clear();
    seats.resize(kSeats, nullptr);
    DiscardSeats();

    GlobalData* data = Data();
    ChoosePlayerWindow* first = new ChoosePlayerWindow();
    seats[0] = first;
    first->Show();
    first->MakeHumanSeat();
    const Profile* profile = data->GetCurrentProfile();
    // Seat 0 takes the profile's name, colour and face. With no profile, or an empty one, it gets
    // the "Empty" text, colour 0 and face 0. Seat 1 starts empty.
    if (profile && !profile->isEmpty) {
        first->SetName(profile->name);
        first->SetColour(data->GetProfileColor(*profile));
        first->SetFace(data->GetProfileFace(*profile));
    } else {
        first->SetName(frontend::Text("Empty"));
        first->SetColour(0);
        first->SetFace(0);
    }
    PlaceSeat(0);

    seats[1] = new ChoosePlayerWindow();
    seats[1]->Show();
    PlaceSeat(1);
}

void ChoosePlayer::AddSeat() {
    // Fills the first null slot; when every slot is used, nothing is added.
    for (int i = 0; i < kSeats; ++i) {
        if (seats[static_cast<size_t>(i)]) continue;
        seats[static_cast<size_t>(i)] = new ChoosePlayerWindow();
        seats[static_cast<size_t>(i)]->Show();
        PlaceSeat(i);
        return;
    }
}

void ChoosePlayer::OnEvent(LayoutRequest* request) {
    if (!request || frontend::ScreenFadeRunning() || !LayoutRequest::IsClick(*request)) return;
    if (LayoutRequest::IsNamed(*request, "play")) {
        StartGame();
    } else if (LayoutRequest::IsNamed(*request, "back")) {
        // Back fades to the level choice.
        frontend::StartScreenFade(this, frontend::FadeSide("ChooseLevel"), false);
    } else if (LayoutRequest::IsNamed(*request, "big_button")) {
        if (warningPrompt) warningPrompt->Hide();
    }
}

void ChoosePlayer::OnUpdate(float dt) {
    for (size_t i = 0; i < seats.size(); ++i)
        if (seats[i]) seats[i]->Update(dt);
    // A seat closed during event handling is removed here, after every window has been updated.
    if (pendingSeat < 0) return;
    if (pendingSeat < static_cast<int>(seats.size())) {
        delete seats[static_cast<size_t>(pendingSeat)];
        // Erasing the slot and pushing a null keeps kSeats slots while the later seats move down
        // one place. They are placed again so their numbers and positions match their new slots.
        seats.erase(seats.begin() + pendingSeat);
        seats.push_back(nullptr);
        for (int i = pendingSeat; i < kSeats; ++i) PlaceSeat(i);
        // The walk goes from the last slot backwards and stops at the first empty window. Each
        // non-empty window met before that calls AddSeat, which fills the first null slot if one
        // remains.
        for (int i = kSeats - 1; i >= 0; --i) {
            ChoosePlayerWindow* window = seats[static_cast<size_t>(i)];
            if (!window) continue;
            if (window->state == ChoosePlayerWindow::kEmpty) break;
            AddSeat();
        }
    }
    // The pending index is reset even when it was out of range.
    pendingSeat = -1;
}

int ChoosePlayer::OnMouse(int action, int x, int y) {
    // Mouse input goes to every seat; keys and characters go only to the seat named by
    // keyboardSeat.
    for (ChoosePlayerWindow* window : seats)
        if (window) window->DispatchMouse(action, x, y);
    return 0;
}

void ChoosePlayer::DrawAbove() {
    for (ChoosePlayerWindow* window : seats)
        if (window) window->Draw();
}

void ChoosePlayer::OnKey(int key, bool down) {
    if (ChoosePlayerWindow* window = GetSeat(Data()->keyboardSeat)) window->DispatchKey(key, down);
}

void ChoosePlayer::OnChar(int character) {
    if (ChoosePlayerWindow* window = GetSeat(Data()->keyboardSeat)) window->DispatchChar(character);
}

void ChoosePlayer::OnBlackoutHide() {
    ScreenManager::Instance()->Hide("ChoosePlayer");
    // Leaving hands exclusive mouse and key input to "start" and deletes every seat window.
    ScreenManager::Instance()->SetFlagExclusive("start", SCREEN_FLAG_MOUSE, 1);
    ScreenManager::Instance()->SetFlagExclusive("start", SCREEN_FLAG_KEY, 1);
    DiscardSeats();
}

void ChoosePlayer::Warn(const char* key) {
    if (!warningPrompt) return;
    warningPrompt->SetText(frontend::Text(key));
    // The bubble hides by itself after kWarningTime seconds.
    warningPrompt->SetAutoHide(kWarningTime);
    // The bubble points at the play button; without it, it shows where it stands.
    if (engLayoutObject* play = layout ? layout->FindObject("play") : nullptr)
        warningPrompt->PointAt(play);
    else
        warningPrompt->Show();
}

void ChoosePlayer::StartGame() {
    GlobalData* data = Data();
    data->seats.clear();
    for (ChoosePlayerWindow* window : seats)
        if (window && window->state != ChoosePlayerWindow::kEmpty) data->seats.push_back(window->GetPlayerInfo());
    // A game needs at least two non-empty seats; otherwise the ChoosePlayer1 warning shows and
    // nothing starts. Computer identities are drawn while the seats are collected above.
    if (data->seats.size() <= 1) {
        Warn("ChoosePlayer1");
        return;
    }
    // Changes worlds the same way ChooseLevel does: clear commands, delete the old world, make and
    // register a new one for curLevel, fade the menu music, then fade into the world.
    ComandManager::Instance()->Clear();
    ChooseLevel::DeleteGameWorld(g_gameWorld);
    GameWorld* world = new GameWorld();
    g_gameWorld = world;
    world->curLevel = data->curLevel;
    if (MySound* music = data->menuSound) music->Fade(false, kMusicFade);
    frontend::StartScreenFade(this, world, true);
}
