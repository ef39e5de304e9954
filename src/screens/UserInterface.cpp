// Player panels, money, buttons and the screen slots of the heads-up display.
// The ticker, goals, win bar, turn cards and saving are in UserInterfaceInfo.cpp.
#include "screens/UserInterface.h"

#include <cmath>

#include "app/Local.h"
#include "app/StringUtil.h"
#include "app/Variant.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/WorldLink.h"
#include "layout/Hint.h"
#include "layout/Layout.h"
#include "layout/LayoutAnimation.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "screens/OptionsMenu.h"
#include "screens/UserInterfacePrivate.h"
#include "screens/Wheel.h"
#include "world/GameScreen.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

int goalsSwitch = 1;

// The three tables run in parallel by slot: the button, its card picture and its counter object.
// OnClick maps a slot's button to kTurnCardValues of the same slot.
const char* const UserInterface::kTurnCardButtons[kTurnCardSlots] = {"but_-1", "but_-2", "but_+1", "but_+2"};
const char* const UserInterface::kTurnCardImages[kTurnCardSlots] = {"card_-1", "card_-2", "card_1", "card_2"};
const char* const UserInterface::kTurnCardCounters[kTurnCardSlots] = {"counter_-1_turn", "counter_-2_turn",
                                                                       "counter_+1_turn", "counter_+2_turn"};

namespace {

constexpr int kKeyF4 = 0x73;
// Scales of the current player's panel and of the others.
constexpr float kCurrentScale = 1.1f;
constexpr float kOtherScale = 0.8f;
// Seconds a money figure takes to count from its old value to its new one.
constexpr float kMoneyCountTime = 2.0f;
// A quarter turn in radians; the money count eases along the sine from 0 to this angle.
constexpr float kHalfPi = 1.5707963705062866f;
// The end-of-turn pause of the game world in the fast and the normal mode.
constexpr float kPauseFast = 1.5f;
// Chosen by the "regim" switch in OnEvent: fast mode shortens the pause from 4.5 to 1.5 seconds.
constexpr float kPauseNormal = 4.5f;

// Used for player names when the panel colour is plain white.
const TBaseColor<int> kLightYellow(255, 255, 127, 255);

}  // namespace

namespace hud {

// Unlike the tutorial's own Trigger, at() does not grow the vector: an index past its end throws
// std::out_of_range.
int& Trigger(int index) { return GlobalData::Instance()->triggers.at(index); }

Counter* CurrentPlayer() { return GetWorldLink()->CurrentPlayer(); }

// Builds layout object names from a base and a number: Numbered("money", 3) gives "money3".
std::string Numbered(const char* base, int n) { return std::string(base) + IntToString(n); }

}  // namespace hud

using hud::Numbered;
using hud::Trigger;

// Builds one row of panel positions for each possible current player, so HighlightPlayer only
// looks positions up.
UserInterface::UserInterface() {
    name = ScreenName::kUI;
    optionsMenu = new OptionsMenu();
    // Row r: the panels while player r is current; that panel sits 28 px
    // right and 12 px low, the ones after it 56 px further right.
    const float plainX[kPanels] = {169.0f, 329.0f, 489.0f, 649.0f, 809.0f};
    // Example with r = 1: panel 0 stays at (169, 38) and panel 1 moves to (357, 50). Panels 2 to 4
    // shift to x 545, 705 and 865, which leaves room for the larger current panel.
    for (int r = 0; r < kPanels; ++r) {
        for (int i = 0; i < kPanels; ++i) {
            engPointF p{plainX[i], 38.0f};
            if (i == r) {
                p.x += 28.0f;
                p.y += 12.0f;
            } else if (i > r) {
                p.x += 56.0f;
            }
            panelPositions[r][i] = p;
        }
    }
    for (engRect& r : turnCardRects) r = engRect{-1, -1, 0, 0};
}

// The global is cleared only while it still points here, so deleting an old interface does not
// drop a newer one.
UserInterface::~UserInterface() {
    if (g_userInterface == this) g_userInterface = nullptr;
    animations.Clear();
    moneyAnimations.Clear();
    historyQueue.clear();
    moneyCounters.clear();
    delete regimHint;
    regimHint = nullptr;
    delete optionsMenu;
    optionsMenu = nullptr;
}

// The panels start in row 0 of the position table, with panel 0 scaled as current; Update(0)
// applies the placement at once.
void UserInterface::Init() {
    if (!layout) layout = new engLayout();
    layout->Load("UI_new_tasks");
    layout->Acquire();
    for (int i = 0; i < kPanels; ++i) {
        engLayoutObject* panel = layout->FindObject(Numbered("player_base", i));
        if (!panel) continue;
        panel->SetCenterXY(panelPositions[0][i].x, panelPositions[0][i].y);
        panel->SetScaleUniform(i == 0 ? kCurrentScale : kOtherScale);
    }
    layout->Update(0.0f);

    // The tooltip is rebuilt on every Init, deleting the one made before.
    delete regimHint;
    regimHint = new hud::Tooltip(layout);
    regimHint->CollectHints();
    regimHint->SetHintParamByVar("regim", 1, engLocal::Instance()->Localize("UI1"));

    // The bottom bar starts below the screen.
    animations.AddObjectAnimation("", this, layout, "ui_down", std::nullopt, engPointF{0.0f, 270.0f}, 0.0f);
    ScreenManager::Instance()->Register(ScreenName::kUI, this);
    // Both ticker lines start empty before the first history message is added.
    Throw(REQUEST_VALUE, runLine0Name, engVariant(L""));
    Throw(REQUEST_VALUE, runLine1Name, engVariant(L""));
    AddHistoryMessage(engLocal::Instance()->Localize("HistoryMes1"), TBaseColor<int>(255, 255, 255, 255));
    if (optionsMenu) optionsMenu->LayoutWrapper::Show();
    flGoalsShown = false;
}

// Returns false and sends nothing when there is no layout or no object of that name, so callers
// can address objects a layout lacks.
bool UserInterface::Throw(int type, const std::string& var, const engVariant& value) {
    if (!layout || !layout->FindObject(var)) return false;
    return layout->ThrowRequest(type, var, value);
}

// The floating money texts are drawn only while the interface is active.
void UserInterface::DrawAbove() {
    if (IsActive()) moneyAnimations.DrawTexts();
}

void UserInterface::Update(float dt) {
    animations.Update(dt);
    moneyAnimations.Update(dt);
    LayoutWrapper::Update(dt);
}

// Each running count follows sin(elapsed / duration · π/2), so it moves fast at first and slows at
// the end. Example: from 1000 to 2000 over 2 s, k ≈ 0.707 at 1 s and the panel shows 1707. At or
// after 2 s it shows 2000 exactly and the count is erased, with erase giving the next iterator.
void UserInterface::OnUpdate(float dt) {
    if (regimHint) regimHint->Update(dt);
    for (auto it = moneyCounters.begin(); it != moneyCounters.end();) {
        MoneyCounter& c = *it;
        c.elapsed += dt;
        if (c.elapsed < c.duration) {
            const float k = std::sin(c.elapsed / c.duration * kHalfPi);
            SetMoneyText(c.playerId, static_cast<int>(static_cast<float>(c.to - c.from) * k + c.from));
            ++it;
        } else {
            SetMoneyText(c.playerId, c.to);
            it = moneyCounters.erase(it);
        }
    }
    // The ticker is fed on every update until flRunLine1Ended is set.
    if (!flRunLine1Ended) StartNextHistoryLine();
}

// Only a press of F4, with developer keys on and a world present, runs the bankruptcy check on the
// current player.
void UserInterface::OnKey(int key, bool down) {
    if (!g_developerKeys || !down || key != kKeyF4) return;
    if (g_world) g_world->CheckBankrupt(hud::CurrentPlayer());
}

// The text object is numbered by player id, and FormatMoney builds the text.
void UserInterface::SetMoneyText(int playerId, int money) {
    // The panel's dollar mark stands beside the figure, a debt's too.
    Throw(REQUEST_VALUE, Numbered("money", playerId), engVariant(FormatMoney(money)));
}

// ---- panels ----

void UserInterface::FillPlayerPanels(const std::vector<Counter*>& players) {
    // Name and money objects are numbered by the player's id; face, colour, base and bankrupt
    // objects by position in the list. Null entries skip their panel. Panels past the list are
    // hidden: with 3 players, player_base3 and player_base4.
    const int count = static_cast<int>(players.size());
    for (int i = 0; i < count; ++i) {
        Counter* p = players[i];
        if (!p) continue;
        Throw(REQUEST_VALUE, Numbered("name", p->id), engVariant(p->GetName()));
        ShowPlayerMoney(p);
        Throw(REQUEST_VALUE, Numbered("player_face", i), engVariant(p->GetFaceName()));
        FillPlayerPanel(p, TBaseColor<int>(255, 255, 255, 255), 0.0f);
        Throw(REQUEST_COLOR, Numbered("color_player", i), engVariant(p->GetColor()));
        Throw(REQUEST_VISIBLE, Numbered("player_base", i), engVariant(true));
        Throw(REQUEST_VISIBLE, Numbered("bankrupt", i), engVariant(false));
        if (p->flIsBankrupt) {
            // The bankrupt piece fades out again.
            p->alpha = 1.0f;
            // The fade values are reset, so a reloaded bankrupt piece fades out from full opacity
            // over 4 seconds.
            p->curAnim = 0;
            p->fadeTime = 0.0f;
            p->fadeDuration = 4.0f;
            ShowBankrupt(p);
        }
        // The shared status icon shows the hospital, then parking, then nothing, in that order of
        // precedence.
        if (p->state == Counter::STATE_HOSPITAL)
            ShowTreatmentIcon(p);
        else if (p->state == Counter::STATE_PARKING)
            ShowParkingIcon(p, true);
        else
            HideStatusIcon(p);
    }
    for (int i = count; i < kPanels; ++i) Throw(REQUEST_VISIBLE, Numbered("player_base", i), engVariant(false));
}

// With time 0, every part takes the colour at once, except that plain white gives the name
// kLightYellow. With a time, each part gets its own copy of a SineIn tint from white to the colour
// over that many seconds.
void UserInterface::FillPlayerPanel(Counter* player, TBaseColor<int> colour, float time) {
    if (!player || !layout) return;
    const int id = player->id;
    const char* parts[] = {"color_player", "player_base", "player_face", "money", "dol", "name"};
    if (time == 0.0f) {
        for (const char* part : parts) {
            const bool isName = std::string(part) == "name";
            const bool white = colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255;
            Throw(REQUEST_COLOR, Numbered(part, id), engVariant(isName && white ? kLightYellow : colour));
        }
        return;
    }
    engLayoutAnimation tint;
    engLayoutAnimation::Value* value = tint.AddValue(engLayoutAnimation::kColor, "SineIn");
    value->SetBeginColor(TBaseColor<float>(1.0f, 1.0f, 1.0f, 1.0f));
    value->SetEndColor(TBaseColor<float>(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f));
    value->SetTime(time);
    for (const char* part : parts) layout->AddAnimationCopy(tint, false, Numbered(part, id));
}

void UserInterface::ShowPlayerMoney(Counter* player) {
    if (!player || !layout) return;
    SetMoneyText(player->id, player->money);
    layout->Update(0.0f);
}

// Trigger 36 is read with at(), so the trigger vector must hold at least 37 entries.
void UserInterface::AnimateMoneyChange(Counter* player, int amount, bool showText) {
    if (!player) return;
    // Settling a computer player's debt shows the result at once.
    if (Trigger(36)) {
        SetMoneyText(player->id, player->money);
        return;
    }
    engPointF at{512.0f, 384.0f};
    // Floating text starts near the panel's centre, or near (512, 384) when the panel is missing.
    if (engLayoutObject* panel = layout ? layout->FindObject(Numbered("player_base", player->id)) : nullptr)
        at = panel->GetCenter();

    // A count already running for the player only gets a new target, so it goes on from the figure
    // it shows. Otherwise a new count starts at money minus amount. Example: money 500 after a
    // gain of 200 counts from 300 to 500 over 2 s.
    bool running = false;
    for (MoneyCounter& c : moneyCounters) {
        if (c.playerId != player->id) continue;
        c.to = player->money;
        running = true;
        break;
    }
    if (!running) moneyCounters.push_back({player->id, player->money - amount, player->money, 0.0f, kMoneyCountTime});
    if (!showText) return;

    const std::wstring text = FormatMoneyChange(amount);
    TBaseColor<int> colour;
    engPointF start, move;
    // A zero change counts as a gain. Gains are green, start 90 px below the centre and rise 100
    // px; losses are red, start 15 px above it and fall 100 px.
    if (amount >= 0) {
        colour = TBaseColor<int>(0, 255, 0, 255);
        start = {at.x - 40.0f, at.y + 90.0f};
        move = {0.0f, -100.0f};
    } else {
        colour = TBaseColor<int>(255, 0, 0, 255);
        start = {at.x - 40.0f, at.y - 15.0f};
        move = {0.0f, 100.0f};
    }
    // The current player's text lasts the interactive time; every other player's lasts the passive
    // time.
    const bool current = player == hud::CurrentPlayer();
    const float duration =
        current ? g_gameplay.TimeMoneyAnimation.interactiveTime : g_gameplay.TimeMoneyAnimation.passiveTime;
    moneyAnimations.AddTextAnimation("", nullptr, duration, true, colour.r, colour.g, colour.b, colour.a, text,
                                     engEasing::SineOut, engEasing::SineIn, start, move);
}

// Each panel slides and scales to row current of the table over time seconds; an index outside
// 0..4 does nothing.
void UserInterface::HighlightPlayer(int current, float time) {
    if (!layout || current < 0 || current >= kPanels) return;
    for (int i = 0; i < kPanels; ++i) {
        engLayoutObject* panel = layout->FindObject(Numbered("player_base", i));
        if (!panel) continue;
        engLayoutAnimation move;
        engLayoutAnimation::Value* centre = move.AddValue(engLayoutAnimation::kPos, "SineIn");
        centre->SetEndXY(panelPositions[current][i].x, panelPositions[current][i].y);
        centre->SetTime(time);
        engLayoutAnimation::Value* scale = move.AddValue(engLayoutAnimation::kScale, "SineIn");
        scale->SetEndUniform(i == current ? kCurrentScale : kOtherScale);
        scale->SetTime(time);
        layout->AddAnimation(move, false, panel);
    }
}

// The panel turns grey over one second.
void UserInterface::ShowBankrupt(Counter* player) {
    if (!player) return;
    Throw(REQUEST_VISIBLE, Numbered("bankrupt", player->id), engVariant(true));
    FillPlayerPanel(player, TBaseColor<int>(128, 128, 128, 255), 1.0f);
}

// Hospital and parking share the "hospitalize" object, so a panel shows at most one of the two
// icons.
void UserInterface::ShowTreatmentIcon(Counter* player) {
    if (!player || !layout) return;
    const std::string icon = Numbered("hospitalize", player->id);
    Throw(REQUEST_VALUE, icon, engVariant("gfx/Game_UI/ico_treatment"));
    if (layout->FindObject(icon)) layout->ShowObject(icon.c_str(), true);
}

// Hiding keeps the last picture; only showing sets the parking one.
void UserInterface::ShowParkingIcon(Counter* player, bool show) {
    if (!player || !layout) return;
    const std::string icon = Numbered("hospitalize", player->id);
    if (show) Throw(REQUEST_VALUE, icon, engVariant("gfx/Game_UI/ico_parking"));
    Throw(REQUEST_VISIBLE, icon, engVariant(show));
}

void UserInterface::HideStatusIcon(Counter* player) {
    if (player) Throw(REQUEST_VISIBLE, Numbered("hospitalize", player->id), engVariant(false));
}

// The player buttons of all five panels share one state.
void UserInterface::EnableButtons(bool goals, bool statistics, bool regim, bool cards, bool players) {
    Throw(REQUEST_ENABLED, "goals", engVariant(goals));
    Throw(REQUEST_ENABLED, "regim", engVariant(regim));
    Throw(REQUEST_ENABLED, "cards", engVariant(cards));
    Throw(REQUEST_ENABLED, "but_statistic", engVariant(statistics));
    for (int i = 0; i < kPanels; ++i) Throw(REQUEST_ENABLED, Numbered("player_but", i), engVariant(players));
}

void UserInterface::EnableCardsButton(bool enabled) { Throw(REQUEST_ENABLED, "cards", engVariant(enabled)); }

// Trigger 10 is cleared only when the statistics actually open; the tutorial's Finish also clears
// it.
void UserInterface::OpenStatistic() {
    // The sounds pause while the statistics are open; with none they play on.
    if (!GetWorldLink()->ShowStatistics()) return;
    MySoundManager::Instance()->PauseSounds(true);
    Trigger(10) = 0;
}

// ---- events ----

void UserInterface::OnEvent(LayoutRequest* request) {
    // The second ticker line's reported width is kept, but never less than 800.
    engPointF size;
    if (request->type == REQUEST_WIDGET && LayoutRequest::IsNamed(*request, runLine1Name) &&
        request->value.GetPoint(size))
        runLineWidth = size.x < 800.0f ? 800.0f : size.x;

    if (LayoutRequest::IsClick(*request)) OnClick(*request);

    // A nonzero "regim" value sets fast mode with the 1.5 s pause; zero sets normal mode with 4.5
    // s.
    if (request->type == REQUEST_VALUE) {
        int value = 0;
        if (LayoutRequest::IsNamed(*request, "regim")) {
            if (LayoutRequest::GetIntValue(*request, value)) {
                g_fastMode = value != 0 ? 1 : 0;
                g_pauseDelay = value != 0 ? kPauseFast : kPauseNormal;
            }
        } else if (LayoutRequest::IsNamed(*request, "goals") && LayoutRequest::GetIntValue(*request, value)) {
            OnGoalsSwitch(value);
        }
    }

    // The end of a slide calls the handler of the panel that moved.
    if (LayoutRequest::IsAnimEnd(*request)) {
        if (LayoutRequest::IsNamed(*request, "turn_info"))
            OnTurnInfoSlid();
        else if (LayoutRequest::IsNamed(*request, "down_panel"))
            OnBottomBarIn();
        else if (LayoutRequest::IsNamed(*request, "goal_list"))
            OnGoalListSlid();
    }
}

// With no current player, moving is false and only the moving-independent buttons act.
void UserInterface::OnClick(const LayoutRequest& request) {
    Counter* player = hud::CurrentPlayer();
    const bool moving = player && player->flInMoving;
    if (moving) {
        // d stays 0 when no slot matches, and a card is used only while the turn cards are
        // showing.
        int d = 0;
        for (int slot = 0; slot < kTurnCardSlots; ++slot)
            if (LayoutRequest::IsNamed(request, kTurnCardButtons[slot])) d = kTurnCardValues[slot];
        if (d != 0 && flTurnCardsShowing) UseTurnCard(player, d);
    }
    if (LayoutRequest::IsNamed(request, "but_statistic")) OpenStatistic();
    if (LayoutRequest::IsNamed(request, "but_menu") && optionsMenu) {
        MySoundManager::Instance()->PauseSounds(true);
        optionsMenu->Show();
    }
    // In custom games the card dialog opens only for a human player who is not moving; in other
    // game types it always opens.
    if (LayoutRequest::IsNamed(request, "cards")) {
        const bool custom = GlobalData::Instance()->gameType == GlobalData::kGameCustom;
        if (!custom || (player && player->owner == Counter::OWNER_HUMAN && !moving))
            GetWorldLink()->ShowCardDialog();
    }
    // A player button flies the camera to that player's start position and focuses on them.
    // Bankrupt players are skipped, and while a piece moves this happens only when turn cards are
    // showing. The loop stops at the first matching button.
    if (g_world) {
        const int count = static_cast<int>(g_world->players.size());
        for (int i = 0; i < count && i < kPanels; ++i) {
            Counter* owner = g_world->players[i];
            if (!owner || !LayoutRequest::IsNamed(request, Numbered("player_but", i))) continue;
            if (!moving || flTurnCardsShowing) {
                if (!owner->flIsBankrupt) {
                    if (g_world->camera)
                        g_world->camera->FlyTo(owner->startPos, engPointF{1.0f, 1.0f}, 1.0f, false);
                    GetWorldLink()->FocusOnPlayer(owner);
                }
            }
            break;
        }
    }
    if (LayoutRequest::IsNamed(request, "skip_turncard") && moving) {
        ResumeMove(player);
        HideTurnInfo();
    }
    // The goal list's close button does nothing while trigger 5 is set; the tutorial's first item
    // sets it and Finish clears it.
    if (LayoutRequest::IsNamed(request, "mis_button_close") && !Trigger(5)) {
        Throw(REQUEST_VALUE, "goals", engVariant(false));
        Throw(REQUEST_VALUE, "goals", engVariant());
    }
    // The zoom buttons are off while trigger 0 is set; the tutorial's Finish clears it.
    if (!Trigger(0) && g_world) {
        if (LayoutRequest::IsNamed(request, "zoom_in"))
            g_world->Zoom(1.0f, false);
        else if (LayoutRequest::IsNamed(request, "zoom_out"))
            g_world->Zoom(-1.0f, false);
    }
}

// Speed returns to the base speed cut to a whole number, so 2.7 becomes 2.
void UserInterface::ResumeMove(Counter* player) {
    if (!player) return;
    player->speed = static_cast<float>(static_cast<int>(player->baseSpeed));
    if (player->stepsSound) player->stepsSound->Play();
}

// Trigger 18 must be set, and the tutorial's Finish clears it. With the tutorial active, its item
// 1 comes next, whose big button raises the wheel; otherwise the wheel rises at once.
void UserInterface::OnBottomBarIn() {
    if (!Trigger(18)) return;
    if (GetWorldLink()->IsTutorialActive()) {
        GetWorldLink()->TutorialSetItem(1);
    } else if (g_world && g_world->wheel) {
        g_world->wheel->flWaitsToRise = true;
        g_world->wheel->MoveUp();
    }
}
