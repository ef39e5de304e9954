/*
 * Runs the turn wheel from click to result. A click inside the round spin button starts a random
 * spin, or one the tutorial directs. The spin fixes its target section up front, turns the image
 * with a "rotate" animation, then holds still with a "paused" one, and OnAnimationEnd routes each
 * named animation's end to the next step. After the pause a computer's section takes effect at
 * once, while a human's wheel is lowered first and Execute runs when "move_down" ends. The flags
 * flRotating, flMoving and flBlocking shut out clicks meanwhile, and Save and Load carry this
 * state and the running animations through a saved game.
 */
#include "screens/Wheel.h"

#include <set>

#include "app/GameApp.h"
#include "app/Local.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "app/Variant.h"
#include "board/CardList.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "board/WorldLink.h"
#include "board/Share.h"
#include "engine/Platform.h"
#include "layout/Layout.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "screens/UserInterface.h"
#include "world/GameScreen.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {

// Trigger flags the wheel reads.
constexpr int kTrigNoSpin = 10;       // spins are held back
constexpr int kTrigTutorial = 18;     // the tutorial runs
constexpr int kTrigTutorialHold = 6;  // the tutorial's goal-list step: the button does nothing
constexpr int kTrigTutorialMove3 = 16;
constexpr int kTrigShareNewsSeen = 8;
constexpr int kTrigShareNewsStep = 9;

constexpr float kRandomSpinFast = 2.0f;
constexpr float kRandomSpin = 3.0f;
constexpr float kTargetSpin = 2.0f;
constexpr float kPause = 1.7f;
constexpr float kUpDownTime = 0.75f;
// Thresholds of the share news, highest first, with the percentage told.
constexpr float kShareSteps[] = {0.8f, 0.5f, 0.25f, 0.1f};
constexpr int kSharePercents[] = {80, 50, 25, 10};
// Draws of the second card before it is taken from the deck in order.
constexpr int kMaxCardDraws = 1000;

int& Trigger(int index) { return GlobalData::Instance()->triggers.at(index); }

Counter* Player() { return GetWorldLink()->CurrentPlayer(); }

bool IsHuman(const Counter* p) { return p && p->owner == Counter::OWNER_HUMAN; }

void TraceFor(const Counter* p, const wchar_t* what) {
    std::wstring line = p ? p->GetName() : std::wstring();
    line += what;
    engLog::Instance()->Trace(line.c_str());
}

// Types 0 to 5 are moves of type + 1 steps, so 1 to 6; the event and card types lie outside this
// range.
bool IsMove(int type) { return type >= 0 && type <= 5; }

// The cards the weighted draw can give, in deck order.
std::vector<CardDef*> DrawableCards(const CardList& deck) {
    std::vector<CardDef*> out;
    std::set<CardDef*> seen;
    const int total = deck.GetTotalWeight();
    // With no positive total one pass with value 0 still runs, and it hits the first card whatever
    // its coef.
    for (int r0 = 0; r0 < (total > 0 ? total : 1); ++r0) {
        int r = r0;
        for (const auto& card : deck.GetCards()) {
            r -= card->coef;
            if (r <= 0) {
                if (seen.insert(card.get()).second) out.push_back(card.get());
                break;
            }
        }
    }
    return out;
}

}  // namespace

Wheel::Wheel() {
    name = ScreenName::kWheel;
    // The wheel's own DispatchMouse decides; the flag is kept as the screens set it.
    mousePassThrough = true;
}

Wheel::~Wheel() { animations.Clear(); }

void Wheel::Init() {
    if (!layout) layout = new engLayout();
    layout->Load("wheel1");
    layout->Acquire();
    anlge = 0.0f;
    flByTurns = true;
    sectionIndex = curSection = 0;
    layout->ThrowRequest(REQUEST_ANGLE, "img_wheel", engVariant(0.0f));
    // Section index to type: a one-step move, the card, moves of 4, 5 and 3 steps, the event, then
    // moves of 2 and 6 steps. SectionOfType must stay its exact inverse, and CardOrEventTurn
    // relies on the card at 1 and the event at 5.
    sectionTypes = {0, kTypeCard, 3, 4, 2, kTypeEvent, 1, 5};
    ScreenManager::Instance()->Register(ScreenName::kWheel, this);
    clickSound = MySoundManager::Instance()->Find("WheelClick");
}

int Wheel::SectionOfType(int type) {
    switch (type) {
        case 0: return 0;
        case 1: return 6;
        case 2: return 4;
        case 3: return 2;
        case 4: return 3;
        case 5: return 7;
        case kTypeEvent: return 5;
        case kTypeCard: return 1;
        default: return -1;
    }
}

// Lands from + result on (k + 1) whole turns plus 1 (the card) or 5 (the event). From 3 with k = 0
// to the card: 8 - 3 + 1 = 6 sections, and 3 + 6 = 9 is section 1.
int Wheel::CardOrEventTurn(int from, int k, bool card) { return (k + 1) * kSections - from + (card ? 1 : 5); }

int Wheel::MoveTurn(int from, int r, const std::vector<int>& types) {
    // `from` counts twice, once here and once below: the sum still lands on a
    // section, and never on the card or the event.
    int s = r - from % kSections + 20;
    // With from in 0..7, s % 8 is exactly the section the spin ends on, so the test checks the
    // right one; s is at least 13, so t is never negative.
    const int t = s % kSections;
    // One section further past a card or event lands on a move: from 2 with r = 3, s = 21 hits the
    // event at 5 and becomes 22, the turn is 20 and the wheel ends on section 6, a two-step move.
    if (t < static_cast<int>(types.size()) && (types[t] == kTypeEvent || types[t] == kTypeCard)) s += 1;
    return s - from;
}

int Wheel::CurrentSectionType() const {
    // An out-of-range section reads as type 0, a one-step move.
    if (curSection < 0 || curSection >= static_cast<int>(sectionTypes.size())) return 0;
    return sectionTypes[curSection];
}

void Wheel::SetSectionIndex(int index) {
    curSection = index;
    if (!layout) return;
    // Turns the image straight to the section's rest angle, with no animation.
    if (engLayoutObject* image = layout->FindObject("img_wheel")) image->SetAngle(index * kSectionDegrees);
}

void Wheel::ShowEffect(bool shown) {
    if (!layout || !layout->FindObject("effect")) return;
    layout->ThrowRequest(REQUEST_VISIBLE, "effect", engVariant(shown));
    layout->ThrowRequest(REQUEST_VALUE, "effect", engVariant(shown));
}

void Wheel::SetPlayerColor() { SetPlayerColor(Player()); }

void Wheel::SetPlayerColor(Counter* p) {
    if (!p) return;
    color = p->GetColor();
    if (layout && layout->FindObject("player_color"))
        layout->ThrowRequest(REQUEST_COLOR, "player_color", engVariant(color));
}

void Wheel::OnEvent(LayoutRequest* request) {
    // Clicks are dropped while the wheel turns, moves up or down, or is blocked.
    if (flRotating || flMoving || flBlocking) return;
    if (!LayoutRequest::IsClick(*request) || !LayoutRequest::IsNamed(*request, "but_rotate_wheel")) return;
    const float time = g_fastMode ? kRandomSpinFast : kRandomSpin;
    if (Trigger(kTrigTutorial)) {
        if (Trigger(kTrigTutorialHold)) return;
        // The tutorial's third move goes to the three-step section once; the flag clears only when
        // spins are not held back, so a held click leaves it for the next click.
        if (Trigger(kTrigTutorialMove3)) {
            if (!Trigger(kTrigNoSpin)) {
                Trigger(kTrigTutorialMove3) = 0;
                SpinToSection(2);
            }
        } else if (GetWorldLink()->TutorialCurrentItem() == 2) {
            GetWorldLink()->TutorialSetDone(7);
            GetWorldLink()->TutorialSetItem(-1);
            SpinToSection(3);
        } else {
            Spin(time);
        }
    } else {
        Spin(time);
    }
    Counter* p = Player();
    // Notes hide for any player not run by the computer, unless spins are held back.
    if (!Trigger(kTrigNoSpin) && p && p->owner != Counter::OWNER_COMPUTER) HideTurnNotes();
}

// Hit test against a circle about the box centre whose radius is half the button's scaled width;
// every action counts, plain moves included, and a hit hides the stop hint.
int Wheel::OnMouse(int /*action*/, int x, int y) {
    if (!layout) return 0;
    engLayoutObject* button = layout->FindObject("but_rotate_wheel");
    if (!button) return 0;
    const engOBB& box = button->GetOBB();
    const engPointF c = box.GetCenter();
    const float dx = static_cast<float>(x) - c.x;
    const float dy = static_cast<float>(y) - c.y;
    const float radius = box.GetSize().x * box.GetScale().x * 0.5f;
    if (dx * dx + dy * dy > radius * radius) return 0;
    GetWorldLink()->HideStopHint();
    return 1;
}

int Wheel::DispatchMouse(int action, int x, int y) {
    if (!IsActive()) return 0;
    const int point[2] = {x, y};
    // The layout and OnMouse both see every action, neither cutting the other short, and the
    // result is 1 when either handled it.
    const bool byLayout = layout && layout->Mouse(action, point);
    const int byScreen = OnMouse(action, x, y);
    return byLayout || byScreen ? 1 : 0;
}

void Wheel::Update(float dt) {
    animations.Update(dt);
    LayoutWrapper::Update(dt);
}

void Wheel::Spin(float time) {
    Counter* p = Player();
    // Traced before the guard, so refused spins are logged too.
    TraceFor(p, L" rotate wheel");
    if (Trigger(kTrigNoSpin) || flRotating) return;
    if (IsHuman(p) && g_userInterface) g_userInterface->EnableCardsButton(false);
    if (clickSound) clickSound->Play();
    ShowEffect(false);

    // A fresh sequence for every spin, from the (fixable) engine clock.
    EngineDateTime now;
    if (g_app) g_app->GetLocalTime(&now);
    // Seeded with the seconds since midnight of the engine's local time.
    Platform::rand_seed(static_cast<unsigned>(now.Hour() * 3600 + now.Minute() * 60 + now.Second()));

    const Gameplay& rules = g_gameplay;
    // An h below the rules' cardEventFrec takes the card-or-event branch; the forced h = 0 takes
    // it whenever cardEventFrec is above 0.
    int h = RandomBelowMean4(100);
    bool forcedComputer = false;
    if (p) {
        const int maxTurns = rules.wheel.maxTurnsWithoutCard;
        if (p->owner == Counter::OWNER_HUMAN && p->numTurnsWithoutCard >= maxTurns) {
            h = 0;
            p->numTurnsWithoutCard = 0;
        } else if (p->owner == Counter::OWNER_COMPUTER && p->numTurnsWithoutCard >= 2 * maxTurns) {
            h = 0;
            p->numTurnsWithoutCard = 0;
            forcedComputer = true;
        }
        // No card and no event on a player's first spin.
        if (!forcedComputer && p->day == 0) h = rules.wheel.cardEventFrec + 1;
    }

    if (h < rules.wheel.cardEventFrec) {
        const int h2 = RandomBelowMean4(100);
        const int k = RandomBelowMean4(3);
        // An h2 below cardCoef aims at the card section, otherwise at the event.
        sectionIndex = CardOrEventTurn(curSection, k, h2 < rules.wheel.cardCoef);
    } else {
        // r runs from 0 to 8.
        sectionIndex = MoveTurn(curSection, Platform::rand_int() % 9, sectionTypes);
    }
    anlge = sectionIndex * kSectionDegrees;
    // A turn of at most 4 sections gets a whole extra turn, so every spin goes past half a circle:
    // from 7 to the card after one turn is 2 sections, 90 degrees, raised to 450.
    if (anlge <= 180.0f) anlge += 360.0f;
    // The double modulo keeps the section in 0..7 whatever the sign of the sum.
    curSection = ((curSection + sectionIndex) % kSections + kSections) % kSections;
    StartRotation(time);
    flRotating = true;
    flBlocking = true;
}

void Wheel::SpinToSection(int type) {
    Counter* p = Player();
    TraceFor(p, L" rotate wheel on section");
    // Unlike Spin, a blocked wheel also refuses here.
    if (flRotating || flBlocking || Trigger(kTrigNoSpin)) return;
    if (IsHuman(p) && g_userInterface) g_userInterface->EnableCardsButton(false);
    if (clickSound) clickSound->Play();
    ShowEffect(false);
    // Two whole turns back to section 0, then on to the target: from 3 to the three-step type's
    // section 4 is (16 - 3 + 4) * 45 = 765 degrees. An unknown type keeps the section and turns
    // exactly 720.
    anlge = (16 - curSection) * kSectionDegrees;
    const int target = SectionOfType(type);
    if (target >= 0) curSection = target;
    anlge += curSection * kSectionDegrees;
    StartRotation(kTargetSpin);
    if (IsHuman(p)) HideTurnNotes();
    flRotating = true;
    flBlocking = true;
}

void Wheel::StartRotation(float time) {
    // Eases out to anlge over the given time; its end comes back to OnAnimationEnd as "rotate".
    animations.AddAnimation("rotate", this, layout, "img_wheel", std::nullopt, std::nullopt, anlge, time, nullptr,
                            nullptr, engEasing::SineOut, nullptr, false);
}

void Wheel::HideTurnNotes() { GetWorldLink()->HideTurnNotes(); }

void Wheel::OnAnimationEnd(const std::string& animation) {
    if (animation == "rotate") {
        OnRotationEnd();
    } else if (animation == "paused") {
        OnPauseEnd();
    } else if (animation == "move_up") {
        flMoving = false;
        // Only a rise that was waited on shows the start-turn note; the tutorial first moves to
        // item 2, the item OnEvent reacts to.
        if (flWaitsToRise) {
            flWaitsToRise = false;
            if (GetWorldLink()->IsTutorialActive()) GetWorldLink()->TutorialSetItem(2);
            GetWorldLink()->ShowStartTurnNote();
        }
    } else if (animation == "move_down") {
        flMoving = false;
        Counter* p = Player();
        // Lowering applies the section only for a human out of hospital, and the request is
        // dropped in every case so a later lowering does not repeat it.
        if (flExecuteWhenDown && IsHuman(p) && p->state != Counter::STATE_HOSPITAL) {
            flExecuteWhenDown = false;
            Execute();
        }
        flExecuteWhenDown = false;
    }
}

void Wheel::OnRotationEnd() {
    if (clickSound) clickSound->Stop();
    if (layout) {
        engLayoutObject* image = layout->FindObject("img_wheel");
        const float rest = curSection * kSectionDegrees;
        // Snaps to the exact rest angle of the chosen section; the comparison is in whole degrees,
        // so a leftover fraction stays.
        if (image && static_cast<int>(image->GetAngle()) != static_cast<int>(rest)) image->SetAngle(rest);
    }
    // A pause that moves nothing: the result stays in view before it acts.
    animations.AddAnimation("paused", this, layout, "img_wheel", std::nullopt, std::nullopt, 0.0f, kPause, nullptr,
                            nullptr, nullptr, nullptr, false);

    const int type = CurrentSectionType();
    Counter* p = Player();
    // Only move sections get the camera follow and the share news.
    if (!p || !IsMove(type)) return;
    WorldLink* world = GetWorldLink();
    // The camera follows the stop StopAhead gives type + 1 ahead of the player's station.
    if (Stop* target = world->StopAhead(p->stationId, type + 1)) world->SetFollowTarget(target, 0.5f);

    // Ownership news when the player passes a share step first among all owners.
    const double total = world->StopsValueTotal();
    if (total <= 0.0) return;
    const float share = StopsShare(p->GetOwnershipsValue(), total);
    // The news needs a share above the player's previous best and no other owner strictly ahead; a
    // tie with the best owner still passes.
    if (share <= p->maxProcentOwnerships || world->BestOwnerShareOfStops() > share) return;
    int percent = 0;
    // Takes the highest step crossed since the previous best: from 0.3 to 0.55, 0.8 is not reached
    // and 0.5 is crossed, so 50 is told. A previous best exactly on a step does not count as
    // crossing it.
    for (size_t i = 0; i < sizeof(kShareSteps) / sizeof(kShareSteps[0]); ++i) {
        if (share > kShareSteps[i] && p->maxProcentOwnerships < kShareSteps[i]) {
            percent = kSharePercents[i];
            break;
        }
    }
    // The best is raised even when no step was crossed.
    p->maxProcentOwnerships = share;
    if (percent == 0) return;
    // Name, percent and level name go into the localized text in that order.
    std::wstring text = engLocal::Instance()->Localize("Newspaper4");
    FormatWith(text, p->GetName());
    FormatWith(text, percent);
    FormatWith(text, g_world && g_world->level ? g_world->level->GetLocalizedName() : std::wstring());
    world->ShowFinanceNews(text);
    if (g_userInterface) g_userInterface->AddHistoryMessage(text, TBaseColor<int>(255, 255, 255, 255));
    if (Trigger(kTrigTutorial) && !Trigger(kTrigShareNewsStep)) Trigger(kTrigShareNewsSeen) = 1;
}

void Wheel::OnPauseEnd() {
    flRotating = false;
    Counter* p = Player();
    if (!p) return;
    // A computer's section applies at once, with the wheel left up.
    if (!IsHuman(p)) {
        flMovePause = false;
        Execute();
        return;
    }
    // The human's wheel lowers and runs Execute once it is down.
    MoveDown(true);
    const int type = CurrentSectionType();
    // Cleared before the checks, so only a move started below leaves it set.
    flMovePause = false;
    if (!IsMove(type)) return;
    if (p->state == Counter::STATE_HOSPITAL || p->state == Counter::STATE_PARKING) return;
    if (!p->HasTurnCards()) return;
    // The move starts now and waits on the turn-card panel.
    flMovePause = true;
    // When Execute runs on the lowered wheel it finds flMovePause set and returns, so these steps
    // are not taken twice.
    p->MoveSteps(type + 1);
    // The piece is held still and silent while the turn-card panel is open.
    p->speed = 0.0f;
    if (p->stepsSound) p->stepsSound->Stop();
    if (g_userInterface) g_userInterface->ShowTurnCards(p, type + 1);
    if (g_world && g_world->camera) {
        // The camera keeps both the stop startTurns ahead and the start position in view.
        if (Stop* end = GetWorldLink()->StopAhead(p->stationId, p->startTurns))
            g_world->camera->KeepInView(end->GetAnchorPoint(), p->startPos);
    }
}

void Wheel::Execute() {
    Counter* p = Player();
    TraceFor(p, L" wheel execute ");
    // A computer's notes go here; a human's went at the click.
    if (p && !IsHuman(p)) HideTurnNotes();
    // Consumes the one Execute that follows a move OnPauseEnd already started.
    if (flMovePause) {
        flMovePause = false;
        return;
    }
    if (!p) return;
    const int type = CurrentSectionType();
    if (IsMove(type)) {
        p->MoveSteps(type + 1);
    } else if (type == kTypeEvent) {
        GetWorldLink()->WheelRandomEvent();
    } else if (type == kTypeCard) {
        if (IsHuman(p)) {
            OfferCards(p);
        } else {
            // A computer takes a single weighted pick, with no choice.
            GetWorldLink()->WheelGiveCard(p, PickWeighted(*CardList::Instance()));
        }
    }
    // Only a human's count changes here: a card resets it and anything else adds one, which feeds
    // the forced card in Spin.
    if (IsHuman(p)) p->numTurnsWithoutCard = type == kTypeCard ? 0 : p->numTurnsWithoutCard + 1;
}

void Wheel::OfferCards(Counter* player) {
    const CardList& deck = *CardList::Instance();
    const std::vector<CardDef*> drawable = DrawableCards(deck);
    if (drawable.size() < 2) {
        // Nothing to choose from: the one card there is, or none.
        GetWorldLink()->WheelGiveCard(player, drawable.empty() ? nullptr : drawable.front());
        return;
    }
    CardDef* first = PickWeighted(deck);
    CardDef* second = PickWeighted(deck);
    // Up to 999 redraws for a second card that differs from the first.
    for (int draws = 1; second == first && draws < kMaxCardDraws; ++draws) second = PickWeighted(deck);
    // Then the first drawable card unlike the first pick; with at least two distinct drawable
    // cards, one of the first two always differs.
    if (second == first) second = drawable.front() != first ? drawable.front() : drawable[1];
    GetWorldLink()->WheelOfferCards(first, second);
}

float Wheel::RootCenterY() const {
    engLayoutObject* root = layout ? layout->GetRoot() : nullptr;
    // Without a layout or root the wheel counts as down.
    return root ? root->GetOBB().GetCenter().y : kDownY;
}

void Wheel::MoveWheelBy(const char* animation, float targetY) {
    // The move is relative: from 970 to kUpY at 650 the offset is -320.
    const engPointF move{0.0f, targetY - RootCenterY()};
    animations.AddAnimation(animation, this, layout, "all_wheel", std::nullopt, move, 0.0f, kUpDownTime,
                            engEasing::SineIn, nullptr, nullptr, nullptr, false);
}

void Wheel::MoveUp() {
    // Already up: the rise counts as finished at once, so the start-turn note still shows.
    if (!flIsDown) {
        OnAnimationEnd("move_up");
        return;
    }
    MoveWheelBy("move_up", kUpY);
    flIsDown = false;
    flMoving = true;
}

void Wheel::MoveDown(bool executeWhenDown) {
    // Already down: nothing changes, including the execute request.
    if (flIsDown) return;
    MoveWheelBy("move_down", kDownY);
    flBlocking = true;
    flIsDown = true;
    flMoving = true;
    flExecuteWhenDown = executeWhenDown;
}

void Wheel::PutDown() {
    flIsDown = true;
    if (!layout) return;
    // Snaps down with no animation; Update(0) applies it in the same frame.
    if (engLayoutObject* wheel = layout->FindObject("all_wheel")) wheel->SetCenterXY(wheel->GetCenter().x, kDownY);
    layout->Update(0.0f);
}

void Wheel::Save(engXmlElement parent) {
    engXmlElement e = parent.AddChild("wheel");
    e.SetFloat("anlge", anlge);
    e.SetInt("sectionIndex", sectionIndex);
    e.SetInt("curSection", curSection);
    e.SetInt("flRotating", flRotating ? 1 : 0);
    e.SetInt("flMoving", flMoving ? 1 : 0);
    e.SetInt("flBlocking", flBlocking ? 1 : 0);
    e.SetInt("flIsDown", flIsDown ? 1 : 0);
    e.SetInt("flMovePause", flMovePause ? 1 : 0);
    e.SetColor("color", color);
    engLayoutObject* root = layout ? layout->GetRoot() : nullptr;
    // Without a layout the saved position is the lowered centre at x 512.
    e.SetPoint("pos", root ? root->GetOBB().GetCenter() : engPointF{512.0f, kDownY});
    e.SetInt("flByTurns", flByTurns ? 1 : 0);
    animations.Save(e);
}

void Wheel::Load(engXmlElement parent) {
    engXmlElement e = parent.FirstChildNamed("wheel");
    // Without the element the current state stays as it is.
    if (!e.IsValid()) return;
    e.GetFloat("anlge", anlge);
    e.GetInt("sectionIndex", sectionIndex);
    e.GetInt("curSection", curSection);
    e.GetBool("flRotating", flRotating);
    e.GetBool("flMoving", flMoving);
    e.GetBool("flBlocking", flBlocking);
    e.GetBool("flIsDown", flIsDown);
    e.GetBool("flMovePause", flMovePause);
    e.GetColor("color", color);
    engPointF pos;
    e.GetPoint("pos", pos);  // read back, not applied
    e.GetBool("flByTurns", flByTurns);
    // An out-of-range section falls back to 0 before the image is turned to it.
    if (curSection < 0 || curSection >= kSections) curSection = 0;
    SetSectionIndex(curSection);
    animations.Load(layout, this, e);
    if (layout && layout->FindObject("player_color"))
        layout->ThrowRequest(REQUEST_COLOR, "player_color", engVariant(color));
    bool loweringRestored = false;
    for (const auto& a : animations.Animations())
        if (a->name == "move_down") loweringRestored = true;
    // A lowered, still wheel with no restored lowering animation is put straight at the down
    // position, x 512.
    if (flIsDown && !flMoving && !loweringRestored && layout) {
        if (engLayoutObject* wheel = layout->FindObject("all_wheel")) wheel->SetCenterXY(512.0f, kDownY);
        layout->Update(0.0f);
    }
}
