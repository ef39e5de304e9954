/*
 * Drives three card screens built on layouts. HumanCardDialog slides in two offered cards and
 * takes one click to pick one. It flies the chosen card to the current player's HUD panel while
 * fading the other, and at the end of that flight copies the choice into the world's received card
 * and sets the "card_received" command. CardLayout goes through growing, flying and fading phases,
 * each moved on by an animation end; after the fade it restores the screens and queues
 * "card_received". Both take input through TakeInput and give it back with RestoreState.
 * UseCardDialog shows a card with only its use button, and on use removes that card type from the
 * current player and shows the stop's note.
 */
#include "screens/CardScreens.h"

#include "board/CardList.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/GlobalData.h"
#include "board/Stop.h"
#include "layout/Layout.h"
#include "layout/LayoutAnimation.h"
#include "media/MySound.h"
#include "screens/DialogFrame.h"
#include "screens/ScreenTools.h"
#include "screens/StopNotes.h"
#include "world/GameWorld.h"
#include "world/ScreenNames.h"

namespace {

// kSlideTime is the slide-in of the two offered cards; kCardFadeTime is CardLayout's fade after
// the flight.
constexpr float kSlideTime = 0.5f;
constexpr float kCardFadeTime = 0.5f;
// Rest positions of the two offered cards; Show slides them in from x -150 and x 1182.
const engPointF kCard1At{379.0f, 367.0f};
const engPointF kCard2At{653.0f, 367.0f};
const engPointF kScreenCentre{512.0f, 384.0f};

// The card shrinks, spins and flies to the point.
void StartFlight(engLayout* layout, engLayoutObject* card, engPointF to, float seconds) {
    if (!layout || !card) return;
    // Scale to 0.1, the move and a full 360-degree turn share one duration, so the card arrives
    // small at the point. Without a layout or card nothing happens.
    engLayoutAnimation animation;
    engLayoutAnimation::Value* scale = animation.AddValue(engLayoutAnimation::kScale, "SineOut");
    scale->SetEndUniform(0.1f);
    scale->SetTime(seconds);
    engLayoutAnimation::Value* move = animation.AddValue(engLayoutAnimation::kPos, "SineIn");
    move->SetEndXY(to.x, to.y);
    move->SetTime(seconds);
    engLayoutAnimation::Value* turn = animation.AddValue(engLayoutAnimation::kAngle, "SineIn");
    turn->SetEndUniform(360.0f);
    turn->SetTime(seconds);
    animation.RecalcDuration();
    layout->AddAnimation(animation, false, card);
}

// Alpha from the object's own value to `to`.
void FadeObject(engLayout* layout, engLayoutObject* object, float to, float seconds, const char* easing) {
    if (!layout || !object) return;
    engLayoutAnimation animation;
    engLayoutAnimation::Value* value = animation.AddValue(engLayoutAnimation::kFade, easing);
    value->SetEndUniform(to);
    value->SetTime(seconds);
    animation.RecalcDuration();
    layout->AddAnimation(animation, false, object);
}

// The centre of the player's panel on the heads-up display.
bool PanelCentre(Counter* counter, engPointF& out) {
    LayoutWrapper* hud = ScreenManager::Instance()->Find(ScreenName::kUI);
    engLayout* layout = hud ? hud->GetLayout() : nullptr;
    engLayoutObject* panel = layout && counter ? layout->FindObject("player_base" + std::to_string(counter->id)) : nullptr;
    // On failure, out keeps its old value; HumanCardDialog::Show then flies to the previous
    // target.
    if (!panel) return false;
    out = panel->GetOBB().GetCenter();
    return true;
}

// Saves the screen state into saved for a later RestoreState, then shows the named screen with
// mouse, keys and update exclusive to it.
void TakeInput(const std::string& name, std::vector<ScreenEntry>& saved) {
    ScreenManager* screens = ScreenManager::Instance();
    screens->SaveState(saved);
    screens->Show(name, 1, 1, 1, 1, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_KEY, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_UPDATE, 1);
    // The game world keeps running under the card.
    screens->SetScreenFlag(ScreenName::kGameWorld, SCREEN_FLAG_UPDATE, 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// HumanCardDialog

HumanCardDialog::HumanCardDialog() { name = ScreenName::kHumanCardDialog; }

void HumanCardDialog::Init() {
    // The layout is created once and reused by later Init calls. Init also forgets both offered
    // cards.
    if (!layout) layout = new engLayout();
    layout->Load("cards2");
    layout->Acquire();
    layout->Update(0.0f);
    card1 = nullptr;
    card2 = nullptr;
    ScreenManager::Instance()->Register(name, this);
}

// The pointer is kept even when null; the texts are pushed only when there is both a layout and a
// card.
void HumanCardDialog::SetCard1(CardDef* card) {
    card1 = card;
    if (!layout || !card) return;
    layout->ThrowRequest(REQUEST_VALUE, "card_name1", engVariant(card->name));
    layout->ThrowRequest(REQUEST_VALUE, "card_text1", engVariant(card->text));
    layout->ThrowRequest(REQUEST_VALUE, "card_ico1", engVariant(screens::PicturePath(card->image)));
}

void HumanCardDialog::SetCard2(CardDef* card) {
    card2 = card;
    if (!layout || !card) return;
    layout->ThrowRequest(REQUEST_VALUE, "card_name2", engVariant(card->name));
    layout->ThrowRequest(REQUEST_VALUE, "card_text2", engVariant(card->text));
    layout->ThrowRequest(REQUEST_VALUE, "card_ico2", engVariant(screens::PicturePath(card->image)));
}

// Both cards go back to their rest spot, full size and no turn before animating, so a previous
// flight leaves no trace; the slide's fade from 0 also undoes last time's fade-out.
void HumanCardDialog::Show() {
    if (!layout) return;
    engLayoutObject* first = layout->FindObject("card1");
    engLayoutObject* second = layout->FindObject("card2");
    engLayoutObject* title = layout->FindObject("main_title");
    for (auto [card, at] : {std::pair{first, kCard1At}, std::pair{second, kCard2At}}) {
        if (!card) continue;
        card->SetCenterXY(at.x, at.y);
        card->SetScaleUniform(1.0f);
        card->SetAngle(0.0f);
    }
    if (title) title->SetAlpha(0.0f);
    // Each card slides horizontally from beyond its side to its rest x over kSlideTime, while its
    // alpha rises over the first 0.2 seconds.
    for (auto [card, fromX, toX] : {std::tuple{first, -150.0f, kCard1At.x}, std::tuple{second, 1182.0f, kCard2At.x}}) {
        if (!card) continue;
        engLayoutAnimation slide;
        engLayoutAnimation::Value* x = slide.AddValue(engLayoutAnimation::kX, "SineIn");
        x->SetBeginUniform(fromX);
        x->SetEndUniform(toX);
        x->SetTime(kSlideTime);
        engLayoutAnimation::Value* alpha = slide.AddValue(engLayoutAnimation::kFade, "SineIn");
        alpha->SetBeginUniform(0.0f);
        alpha->SetEndUniform(1.0f);
        alpha->SetTime(0.2f);
        slide.RecalcDuration();
        layout->AddAnimation(slide, false, card);
    }
    if (title) screens::AnimateValue(layout, title, engLayoutAnimation::kFade, 0.0f, 1.0f, 0.1f, "SineIn", kSlideTime);

    // target becomes the current player's panel centre; with no panel found it keeps its previous
    // value.
    Counter* counter = g_world ? g_world->CurrentPlayer() : nullptr;
    PanelCentre(counter, target);
    if (counter) counter->numTurnsWithoutCard = 0;

    layout->ShowObject("take1", true);
    layout->ShowObject("take2", true);
    layout->Update(0.0f);
    // Clearing taken opens the take buttons for one click.
    taken = false;
    TakeInput(name, savedState);
    if (g_world && g_world->soundReceiveCard) g_world->soundReceiveCard->Play();
}

void HumanCardDialog::PlayTake(int n) {
    if (!layout) return;
    engLayoutObject* chosenCard = layout->FindObject(n == 1 ? "card1" : "card2");
    engLayoutObject* other = layout->FindObject(n == 1 ? "card2" : "card1");
    // Both animations take kFlightTime: the chosen card flies to target and the other fades out.
    StartFlight(layout, chosenCard, target, CardLayout::kFlightTime);
    layout->ShowObject("take1", false);
    layout->ShowObject("take2", false);
    FadeObject(layout, other, 0.0f, CardLayout::kFlightTime, "SineOut");
    taken = true;
    chosen = n;
}

void HumanCardDialog::OnEvent(LayoutRequest* event) {
    if (LayoutRequest::IsClick(*event)) {
        if (taken) return;  // one choice per offer
        if (LayoutRequest::IsNamed(*event, "take1"))
            PlayTake(1);
        else if (LayoutRequest::IsNamed(*event, "take2"))
            PlayTake(2);
        return;
    }
    // Only the end of the chosen card's flight completes the offer; the other card's fade end does
    // not match the name and is ignored.
    if (!taken || !LayoutRequest::IsAnimEnd(*event)) return;
    const bool done = (chosen == 1 && LayoutRequest::IsNamed(*event, "card1")) ||
                      (chosen == 2 && LayoutRequest::IsNamed(*event, "card2"));
    CardDef* card = chosen == 1 ? card1 : card2;
    if (!done || !card) return;
    taken = false;
    // Input is given back before the world check, so it returns even without a world.
    ScreenManager::Instance()->RestoreState(savedState);
    if (!g_world) return;
    // The choice is copied into the world's received card before the command that reads it is set.
    card->Assign(g_world->receivedCard);
    g_world->SetComand("card_received");
}

// ---------------------------------------------------------------------------
// CardLayout

CardLayout::CardLayout() {
    name = ScreenName::kCard;
    layout = new engLayout();
    layout->Load("cards");
    layout->Acquire();
    // The card object may be missing; Show and Fly check it.
    layout->ShowObject("but_use", false);
    card = layout->FindObject("card");
    ScreenManager::Instance()->Register(name, this);
}

// Static, so UseCardDialog can fill its own "cards" layout, which uses the same object names.
void CardLayout::FillCard(const CardDef* card, LayoutWrapper* screen) {
    engLayout* layout = screen ? screen->GetLayout() : nullptr;
    if (!layout || !card) return;
    layout->ThrowRequest(REQUEST_VALUE, "card_name", engVariant(card->name));
    layout->ThrowRequest(REQUEST_VALUE, "card_text", engVariant(card->text));
    layout->ThrowRequest(REQUEST_VALUE, "card_ico", engVariant(screens::PicturePath(card->image)));
}

// target is where Fly later sends the card.
void CardLayout::Show(float x, float y) {
    target = engPointF{x, y};
    shown = false;
    if (card) {
        card->SetCenterXY(kScreenCentre.x, kScreenCentre.y);
        card->SetAlpha(1.0f);
        card->SetAngle(0.0f);
    }
    layout->ShowObject("but_use", false);
    if (engLayoutObject* root = layout->GetRoot()) root->SetCenterXY(kScreenCentre.x, kScreenCentre.y);
    // Animations and requests left from a previous card are dropped so their ends cannot move the
    // new card's phase on.
    layout->ClearAnimations();
    layout->ClearRequests();
    // The card grows from 0.01 to full size over kGrowTime; the end of this growth closes
    // PHASE_SHOWING.
    screens::AnimateValue(layout, card, engLayoutAnimation::kScale, 0.01f, 1.0f, kGrowTime, "SineOut");
    phase = PHASE_SHOWING;
    autoClose = false;
    TakeInput(name, savedState);
    // queued allows only one restore and one command per card.
    queued = false;
}

void CardLayout::Fly() {
    StartFlight(layout, card, target, kFlightTime);
    phase = PHASE_FLYING;
}

void CardLayout::OnEvent(LayoutRequest* event) {
    // Any animation end moves the phase on, whatever object it came from. The end of the growth
    // makes the card closable and, in fast mode, starts the automatic close. The end of the flight
    // starts the fade, and the end of the fade restores the screens and queues "card_received"
    // once.
    if (LayoutRequest::IsAnimEnd(*event)) {
        if (phase == PHASE_SHOWING) {
            shown = true;
            if (g_world && g_world->IsFastMode()) {
                autoClose = true;
                autoTimer = 0.0f;
            }
        } else if (phase == PHASE_FLYING) {
            FadeObject(layout, card, 0.0f, kCardFadeTime, "SineOut");
            phase = PHASE_FADING;
        } else if (phase == PHASE_FADING && !queued) {
            queued = true;
            ScreenManager::Instance()->RestoreState(savedState);
            ComandManager::Instance()->AddComand("card_received", 0.0f);
        }
        return;
    }
    // A close click counts only after the growth has ended. In fast mode it flies the card only
    // while the automatic close is pending, and in every case it clears shown so that later clicks
    // are ignored.
    if (!LayoutRequest::IsClick(*event) || !LayoutRequest::IsNamed(*event, "close") || !shown) return;
    const bool fast = g_world && g_world->IsFastMode();
    const bool fly = !fast || autoClose;
    autoClose = false;
    shown = false;
    if (fly) Fly();
}

// After kWaitTime seconds of pending automatic close, the card flies as a click would make it.
void CardLayout::OnUpdate(float dt) {
    if (!autoClose) return;
    autoTimer += dt;
    if (autoTimer >= kWaitTime) {
        autoClose = false;
        shown = false;
        Fly();
    }
}

// ---------------------------------------------------------------------------
// UseCardDialog

UseCardDialog::UseCardDialog() { name = ScreenName::kUseCard; }

UseCardDialog::~UseCardDialog() = default;

void UseCardDialog::Init() {
    if (!layout) layout = new engLayout();
    layout->Load("cards");
    layout->Acquire();
    // Only "but_use" answers here.
    layout->ShowObject("close", false);
    ScreenManager::Instance()->Register(name, this);
}

// Each call replaces the kept card with its own CardDef, filled by Assign from the offered one. A
// null offer leaves none, and a use click then removes nothing.
void UseCardDialog::Show(const CardDef* offered) {
    GlobalData::Instance()->HideHints();
    CardLayout::FillCard(offered, this);
    if (layout) {
        if (engLayoutObject* root = layout->GetRoot()) {
            root->SetCenterXY(kScreenCentre.x, kScreenCentre.y);
            root->SetScaleUniform(1.0f);
            root->SetAngle(0.0f);
        }
        dialogframe::FadeLayout(layout, 0.0f, 1.0f, "SineOut");
        layout->ShowObject("but_use", true);
    }
    hidden = false;
    card.reset();
    if (offered) {
        card = std::make_unique<CardDef>();
        offered->Assign(*card);
    }
    // Shown without taking input exclusively, unlike the two other screens.
    ScreenManager::Instance()->Show(name, 1, 1, 1, 1, 1);
}

// Only fades; the screen leaves the manager on the next animation end that OnEvent receives while
// hidden.
void UseCardDialog::Hide() {
    if (layout) dialogframe::FadeLayout(layout, 1.0f, 0.0f, "SineOut");
    hidden = true;
}

void UseCardDialog::OnEvent(LayoutRequest* event) {
    if (hidden) {
        if (LayoutRequest::IsAnimEnd(*event)) ScreenManager::Instance()->Hide(name);
        return;
    }
    if (!LayoutRequest::IsClick(*event) || !LayoutRequest::IsNamed(*event, "but_use")) return;
    Counter* counter = g_world ? g_world->CurrentPlayer() : nullptr;
    // Removes a card by the kept card's type, then drops the kept copy before hiding.
    if (counter && card) counter->RemoveCard(card->type, 0);
    card.reset();
    Hide();
    Stop* stop = counter ? counter->CurrentStop() : nullptr;
    // The stop's dialog tells that the card spared the taxes.
    if (g_world && stop && stop->kind == STOP_TAXES) g_world->taxesVisit = GameWorld::TaxesVisit{true, 0};
    // Taxes stops get text "Table2" and parking stops "Table1"; any other stop keeps the note's
    // current text.
    if (g_world && g_world->noteBuyStop) {
        if (stop && stop->kind == STOP_TAXES) g_world->noteBuyStop->SetText(screens::Text("Table2"));
        if (stop && stop->kind == STOP_PARKING) g_world->noteBuyStop->SetText(screens::Text("Table1"));
        g_world->noteBuyStop->Show(stop);
    }
    // Queued in this order: an unnamed command with 1.0 as its argument, then
    // "show_standart_dialog".
    ComandManager::Instance()->AddComand("", 1.0f);
    ComandManager::Instance()->AddComand("show_standart_dialog", 0.0f);
}
