// The turn engine: the command dispatcher and the turn operations.
#include <algorithm>
#include <climits>

#include "board/CardList.h"
#include "board/Competitor.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/Level.h"
#include "board/Mission.h"
#include "board/Product.h"
#include "board/Stop.h"
#include "media/MySound.h"
#include "media/ParticleEmitterRef.h"
#include "screens/NoteStartTurn.h"
#include "screens/StopNotes.h"
#include "screens/TradeDialog.h"
#include "screens/UserInterface.h"
#include "screens/Wheel.h"
#include "world/BlackoutScreen.h"
#include "world/GameScreen.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/TurnSupport.h"

using namespace turn;

// Seconds of wait that QueueTurnEnd puts before next_player after a hospital or parking turn, so
// that turn's note stays on screen meanwhile.
float g_pauseDelay = 4.5f;
// Nonzero makes a computer's wheel spin take 0.5 instead of 1.5 (the value PlayerAction passes to
// Spin).
int g_fastMode = 0;

namespace {

// A computer's used card flies off its piece for this long.
constexpr float kCardPictureTime = 3.0f;

// The wheel sits at the bottom of the screen: a piece this close to it is
// moved out of its way.
constexpr float kWheelX = 506.0f;
constexpr float kWheelY = 695.0f;
// A radius: KeepCounterClear compares the squared distance from the wheel's centre with its
// square.
constexpr float kWheelClearance = 232.0f;

// Plants a card's picture over a computer's piece, after its other effects.
void ShowCardOverPiece(Counter* c, const wchar_t* picture) {
    // Only a Competitor gets the picture; any other counter returns with nothing queued.
    Competitor* rival = dynamic_cast<Competitor*>(c);
    if (!rival) return;
    WorldLink* link = GetWorldLink();
    // The picture appears at the piece's position at the moment of the call and lasts
    // kCardPictureTime, 3 seconds.
    rival->QueueEffect(link->CreateImageEffect(picture, c->pos, kCardPictureTime, ""));
}

// A player holds pointers to its own copies of the card definitions; the
// received card is only a passing copy.
CardDef* OwnCardDef(Counter* c, const CardDef& card) {
    // A definition matches on both type and value, and the first match wins; with none held, the
    // shared one from CardList is used instead.
    for (auto& def : c->cardDefs)
        if (def->type == card.type && def->value == card.value) return def.get();
    return CardList::Instance()->Find(card.type, card.value);
}

}  // namespace

// Gives null for -1 or any index past the seated players; curPlayer itself is never clamped, so
// callers test the result.
Counter* GameWorld::CurrentPlayer() {
    if (curPlayer < 0 || curPlayer >= static_cast<int>(players.size())) return nullptr;
    return players[curPlayer];
}

void GameWorld::OnAnimationEnd(const std::string& /*name*/) {}

// SetComand has no branch for "pause_end_turn", so it only holds the queue for pause seconds
// before next_player runs.
void GameWorld::QueueTurnEnd(float pause) {
    Queue("pause_end_turn", pause);
    QueueNextPlayer();
}

// The turn change and the new player's action are always queued as this pair, in this order.
void GameWorld::QueueNextPlayer() {
    Queue("next_player", 1.0f);
    Queue("prepare_action", 0.0f);
}

// ---------------------------------------------------------------- commands

void GameWorld::SetComand(const std::string& name) {
    // "bankrupt" is the command of the bankruptcy news when a human is still playing. With an end
    // pending it shows that end once no dialog is up, and queues no turn change; otherwise play
    // passes on.
    if (name == "bankrupt") {
        if (Get(kEndPending)) {
            if (!SomeDialogsAreShowing()) {
                Set(kEndPending, 0);
                ShowPendingEnd();
            }
            return;
        }
        Log("GameWorld::SetComand1: next_player, prepare_action");
        QueueNextPlayer();
    } else if (name == "next_player") {
        Log("GameWorld::SetComand2: exectue next_player");
        // The player whose turn it was ends it; a world with no one seated has no turn to end.
        if (Counter* p = CurrentPlayer())
            p->EndTurn();
        else
            NextPlayer();
    } else if (name == "prepare_action") {
        PrepaerAction();
    } else if (name == "player_action") {
        PlayerAction();
    } else if (name == "after_event_showing") {
        // Without a current event the command does nothing.
        if (currentEvent) ExecuteEvent();
    } else if (name == "visit_special_stop") {
        VisitSpecialStop();
    } else if (name == "card_received") {
        // The received card goes in as the player's own definition. A human keeps the stop's
        // dialog and gets the cards button back; a computer decides at once and the turn passes.
        Counter* p = CurrentPlayer();
        if (!p) return;
        p->AddCard(OwnCardDef(p, receivedCard), true);
        if (IsHuman(p)) {
            ShowCorrectDialog();
            if (g_userInterface) g_userInterface->EnableCardsButton(CardsButtonAllowed());
        } else {
            p->DecideAtStop(1.0f);
            Log("GameWorld::SetComand4: next_player, prepare_action");
            QueueNextPlayer();
        }
    } else if (name == "wheel_execute") {
        if (wheel) wheel->Execute();
    } else if (name == "show_start_turn") {
        // The banner shows here only if AnnounceTurn armed it because the wheel was down. Clearing
        // the flag keeps a repeated command from showing it twice.
        if (startNoteArmed && noteStartTurn) {
            startNoteArmed = false;
            noteStartTurn->Show();
        }
        Counter* p = CurrentPlayer();
        // Only a human's turn unblocks the wheel, so clicks can spin it only then.
        if (wheel && p && IsHuman(p)) wheel->flBlocking = false;
    } else if (name == "show_standart_dialog") {
        if (Counter* p = CurrentPlayer()) ShowStopDialog(DIALOG_STANDART, p->CurrentStop());
    } else if (name == "storm_ended") {
        StormEnded();
    } else if (name == "player_win_game") {
        LeaveWon();
    } else if (name == "game_over") {
        LeaveLost();
    } else if (name == "asynchronous_newspaper") {
        NextNewspaper();
    }
}

// Only these two values show news; any other pendingEndCommand shows nothing. The command goes on
// with the news, so closing it leads to LeaveLost or LeaveWon through SetComand.
void GameWorld::ShowPendingEnd() {
    GlobalData* data = GlobalData::Instance();
    if (data->pendingEndCommand == "game_over")
        ShowNews(NEWS_LOSE, data->pendingEndCaption, data->pendingEndCommand);
    else if (data->pendingEndCommand == "player_win_game")
        ShowNews(NEWS_WIN, data->pendingEndCaption, data->pendingEndCommand);
}

// ---------------------------------------------------------------- turn change

void GameWorld::NextPlayer() {
    Log("NextPlayer");
    // While sold-stop notes are still playing, the change is skipped; UpdateSaleNotes queues
    // next_player again once the last note has closed.
    if (waitingSoldStops) return;
    // Saved before this turn change touches anything: the save holds this
    // command still to run, and a loaded game runs the whole change once.
    if (!BlackoutScreen::Instance()->active) SaveGameWorld();
    // Turns since the crisis are counted only after one has ended; kCrisisTurns counts the turns
    // while one lasts. Both grow once per player turn, not per day.
    if (Get(kCrisisEndedOnce)) Add(kTurnsSinceCrisis, 1);
    if (IsCrisis()) Add(kCrisisTurns, 1);

    // The smaller of the two, so no index below passes the vector's end.
    const int count = std::min(numPlayers, static_cast<int>(players.size()));
    // A card discount lasts only for the turn of the player who got it.
    if (Counter* leaving = CurrentPlayer()) leaving->cardsDiscount = 0.0f;
    investorsResult.reset();
    taxesVisit.reset();
    prevPlayer = curPlayer;

    // With nobody left to play, the game is over rather than searched for ever.
    bool anyoneLeft = false;
    // Only the first count players are checked: the same ones the search below visits, so it
    // always finds someone and ends.
    for (int i = 0; i < count; ++i) anyoneLeft = anyoneLeft || !players[i]->flIsBankrupt;
    if (!anyoneLeft) {
        Log("GameWorld::NextPlayer: every player is bankrupt");
        // The queued commands are dropped so that nothing after the end runs; game_over leads to
        // LeaveLost.
        ComandManager::Instance()->Clear();
        SetComand("game_over");
        return;
    }

    bool dayEnded = false;
    // Moves on at least once, skipping the bankrupt; wrapping to 0 ends the day. Example: three
    // players, curPlayer 2, player 0 bankrupt: 3 wraps to 0 (day ended), 0 is skipped, so player 1
    // plays. From -1 the first step gives 0 with no day ended.
    do {
        if (++curPlayer >= count) {
            curPlayer = 0;
            dayEnded = true;
            TutorialRoundEnded();
        }
    } while (players[curPlayer]->flIsBankrupt);

    Counter* p = players[curPlayer];
    // The first turn after a load is highlighted at once.
    const bool afterLoad = justLoaded;
    justLoaded = false;
    if (g_userInterface) {
        g_userInterface->HighlightPlayer(curPlayer, afterLoad ? 0.00001f : 1.0f);
        // Pushes the interface on by a second, so the near-zero highlight from the line above is
        // complete in this frame.
        if (afterLoad) g_userInterface->Update(1.0f);
        if (IsHuman(p)) g_userInterface->EnableCardsButton(CardsButtonAllowed());
    }

    // The same fade as LightStop(here, 0.5f): out at the old stop, moved, in at the new one.
    if (stopHighlight) {
        Stop* here = p->CurrentStop();
        if (here && here != lightStop) {
            lightStop = here;
            highlightTime = 0.0f;
            highlightFadingOut = true;
            highlightFadingIn = false;
            highlightPeriod = 0.5f;
        }
    }

    if (wheel) wheel->SetPlayerColor();
    // The note is made before NewDay runs below, which is why TurnNoteText counts the ended day
    // itself.
    AnnounceTurn(p, dayEnded);

    if (camera) camera->Follow(p);

    // Every seated player's NewDay runs, bankrupt or not, before EndOfDay.
    if (dayEnded) {
        for (int i = 0; i < count; ++i) players[i]->NewDay();
        EndOfDay();
    }
    // Owner marks are refreshed on every turn change.
    RefreshOwnerMarks();
    if (tradeDialog) tradeDialog->ShowDiscountButtons();
}

// kTutorialShown must reach 10 in tutorial mode; outside it the button is always allowed.
bool GameWorld::CardsButtonAllowed() const {
    // The tutorial lets the cards in only once it has shown its first steps.
    return !Get(kTutorialMode) || Get(kTutorialShown) >= 10;
}

// False when there is no wheel.
bool GameWorld::WheelIsDown() const { return wheel && wheel->flIsDown; }

// Only a lowered wheel is raised here; with the wheel already up nothing is queued, and
// AnnounceTurn has shown the banner itself.
void GameWorld::RaiseWheelForTurn() {
    if (!WheelIsDown()) return;
    wheel->MoveUp();
    // The wheel rises meanwhile; then the banner.
    Queue("", 0.7f);
    Queue("show_start_turn", 0.6f);
}

// A computer always gets the computer note. A parked human gets it too, except on the day
// PrepaerAction frees them, daysInParking + 1. Example: daysInParking 2, dayInParking 2 and a day
// just ended gives day 3, so the human note.
std::wstring GameWorld::TurnNoteText(const Counter* p, bool dayEnded) const {
    const char* key = "TurnNoteForHuman";
    if (!IsHuman(p)) {
        key = "TurnNoteForComp";
    } else if (p->state == Counter::STATE_PARKING) {
        // Parked, a human waits like a computer until the day they drive off.
        const int day = p->dayInParking + (dayEnded ? 1 : 0);
        if (day != g_gameplay.ParkingStop.daysInParking + 1) key = "TurnNoteForComp";
    }
    std::wstring text = Text(key);
    FormatWith(text, p->name);
    return text;
}

void GameWorld::AnnounceTurn(Counter* p, bool dayEnded) {
    const bool human = IsHuman(p);
    // Cleared each turn so a banner armed for an earlier turn is never shown by a later
    // show_start_turn.
    startNoteArmed = false;
    if (!human) {
        Log(p, L" is computer");
    } else if (p->state == Counter::STATE_PARKING) {
        Log(p, L" in the parking");
        // A parked human cannot use cards on a waiting turn.
        if (g_userInterface) g_userInterface->EnableCardsButton(false);
    } else if (p->state == Counter::STATE_HOSPITAL) {
        Log(p, L" is hospitalized");
        // A hospitalised player gets no banner and a lowered wheel, and the turn note is not even
        // built.
        if (noteStartTurn) noteStartTurn->Hide();
        if (wheel) wheel->MoveDown(false);
        return;
    }
    const std::wstring text = TurnNoteText(p, dayEnded);
    // Only a free human gets the wheel's and the banner's human effect, and the unblocked wheel.
    const bool freeHuman = human && p->state == Counter::STATE_FREE;
    if (wheel) wheel->ShowEffect(freeHuman);
    if (!noteStartTurn) {
        // With no banner, a free human's raised wheel is unblocked at once; a lowered one stays
        // blocked.
        if (freeHuman && wheel && !wheel->flIsDown) wheel->flBlocking = false;
        return;
    }
    noteStartTurn->ShowEffect(freeHuman);
    noteStartTurn->SetText(text);
    // A tutorial step keeps the banner away.
    if (freeHuman && Get(kTutorialStep8)) {
        noteStartTurn->Hide();
        return;
    }
    // Under a lowered wheel the banner waits for the wheel to come up.
    if (WheelIsDown()) {
        startNoteArmed = true;
        return;
    }
    noteStartTurn->Show();
    if (freeHuman && wheel) wheel->flBlocking = false;
}

// Unlike AnnounceTurn this sets the wheel's colour from the given player and never arms the banner
// or unblocks the wheel.
void GameWorld::ShowComingTurn(Counter* player, bool newDay) {
    const bool human = IsHuman(player);
    const bool freeHuman = human && player->state == Counter::STATE_FREE;
    if (wheel) {
        wheel->SetPlayerColor(player);
        wheel->ShowEffect(freeHuman);
    }
    if (!noteStartTurn) return;
    noteStartTurn->SetText(TurnNoteText(player, newDay));
    noteStartTurn->ShowEffect(freeHuman);
    // None in hospital, none while the tutorial holds it; otherwise up at
    // once, even over a lowered wheel: the saved banner is not this turn's.
    const bool none = (human && player->state == Counter::STATE_HOSPITAL) || (freeHuman && Get(kTutorialStep8));
    if (none)
        noteStartTurn->Hide();
    else
        noteStartTurn->Show();
}

// Only stops that can be bought have owner marks to refresh.
void GameWorld::RefreshOwnerMarks() {
    for (int i = 0, n = GetStopCount(); i < n; ++i) {
        Stop* stop = GetStop(i);
        if (stop && stop->IsBuyable()) stop->RefreshOwnerMark();
    }
}

// Queues prepare_action with no next_player, so curPlayer stays on the player already chosen.
void GameWorld::StartFirstTurn() {
    Counter* p = CurrentPlayer();
    if (!p || p->flIsBankrupt) return;
    if (wheel) wheel->SetPlayerColor();
    // A human starts by spinning the wheel; a computer cannot click.
    if (IsHuman(p)) {
        // A lowered wheel stays blocked.
        if (wheel && !wheel->flIsDown) wheel->flBlocking = false;
        return;
    }
    Queue("prepare_action", 0.0f);
}

// ---------------------------------------------------------------- the action

void GameWorld::PrepaerAction() {
    Log("Prepare action");
    // Runs before the check for a current player.
    TutorialBeforeMove();
    Counter* p = CurrentPlayer();
    if (!p) return;
    Log(p, IsHuman(p) ? L" is human" : L" is computer");

    if (p->state == Counter::STATE_HOSPITAL) {
        Log(p, L" is hosptitalized");
        const int daysInHosp = g_gameplay.HospitalStop.daysInHosp;
        if (IsHuman(p)) {
            // On the last day in hospital a human gets the release message and the turn ends; on
            // the other days the hospital dialog is shown.
            if (p->dayInHospital == daysInHosp) {
                std::wstring text = Text("HistoryMes11");
                FormatWith(text, p->name);
                AddHistoryMessage(text, HistoryColour());
                ShowBuyStopNote(text, p->CurrentStop());
                if (noteRent) noteRent->Hide();
                Log("GameWorld::PrepaerAction()2: pause_end_turn, next_player, prepare_action");
                QueueTurnEnd(g_pauseDelay);
            } else {
                ShowStopDialog(DIALOG_HOSPITAL, p->CurrentStop());
                if (wheel && !wheel->flIsDown) wheel->MoveDown(false);
            }
            // No cards on any human hospital turn.
            if (g_userInterface) g_userInterface->EnableCardsButton(false);
            return;
        }
        // Days still to pay, today included. Example: daysInHosp 3 and dayInHospital 1 give 3.
        const int daysLeft = daysInHosp - p->dayInHospital + 1;
        // A computer pays once per stay: with a medical card of value 0 if it holds one, or else
        // for every day left, if it can afford it.
        if (!p->flTreatmentWasPaid) {
            if (p->FindCardByValue(CARD_MEDICAL, 0.0f)) {
                p->RemoveCardByValue(CARD_MEDICAL, 0.0f);
                ShowCardOverPiece(p, L"gfx/Game_UI/Cards/oponent_card_medical");
                p->flTreatmentWasPaid = true;
            } else {
                p->PayIfAffordable(daysLeft * g_gameplay.HospitalStop.treatmentPice);
            }
        }
        // Paid gives Table5 with the name; unpaid gives Table6 with the days left.
        std::wstring text = Text(p->flTreatmentWasPaid ? "Table5" : "Table6");
        if (p->flTreatmentWasPaid)
            FormatWith(text, p->name);
        else
            FormatWith(text, daysLeft);
        ShowBuyStopNote(text, p->CurrentStop());
        Log("GameWorld::PrepaerAction()1: pause_end_turn, next_player, prepare_action");
        QueueTurnEnd(g_pauseDelay);
        return;
    }

    if (p->state == Counter::STATE_PARKING) {
        Log(p, L" in the parking");
        // The release day, which TurnNoteText also uses. Example: daysInParking 2: days 1 and 2
        // are waited, and on day 3 the piece turns free and moves.
        if (p->dayInParking == g_gameplay.ParkingStop.daysInParking + 1) {
            HideStatusIcon(p);
            p->state = Counter::STATE_FREE;
            if (IsHuman(p) && noteStartTurn) noteStartTurn->ShowEffect(true);
            RaiseWheelForTurn();
            Queue("player_action", 0.0f);
            if (IsHuman(p) && g_userInterface) g_userInterface->EnableCardsButton(CardsButtonAllowed());
            return;
        }
        // Days below 2 take the count-aware text, so the wording fits the number. Either text is
        // filled with the name first, then the day.
        std::wstring text = p->dayInParking < 2 ? CountText("HistoryMes7", p->dayInParking) : Text("HistoryMes6");
        FormatWith(text, p->name);
        FormatWith(text, p->dayInParking);
        AddHistoryMessage(text, HistoryColour());
        ShowBuyStopNote(text, p->CurrentStop());
        if (noteRent) noteRent->Hide();
        Log("GameWorld::PrepaerAction()2: pause_end_turn, next_player, prepare_action");
        QueueTurnEnd(g_pauseDelay);
        return;
    }

    Log(p, L" isn't hospitalized and no in the parking");
    // With the wheel down, its two queued waits come before player_action, so the action starts
    // only after the rise and the banner.
    RaiseWheelForTurn();
    Queue("player_action", 0.0f);
}

void GameWorld::PlayerAction() {
    Log("player action");
    Counter* p = CurrentPlayer();
    if (!p) return;
    // A human's spin starts with their own click.
    if (IsHuman(p)) {
        // The player clicks the wheel.
        if (wheel) wheel->flBlocking = false;
        return;
    }
    if (wheel) {
        // Blocked so that no click can start a second spin while the computer's wheel turns.
        wheel->flBlocking = true;
        wheel->Spin(g_fastMode ? 0.5f : 1.5f);
        return;
    }
    // Without a wheel (a world of tests) a computer's spin comes out as a plain move.
    p->MoveSteps(RandomBelow(6) + 1);
}

// ---------------------------------------------------------------- bankruptcy

void GameWorld::CheckBankrupt(Counter* counter) {
    if (!counter) return;
    // For any counter but id 0, the bankruptcy goal is completed if it is on show, or removed if
    // it is still queued.
    if (counter->id != 0) {
        const int shown = FindActiveGoal(MISSION_BANKRUPT);
        if (shown >= 0) {
            CompleteGoal(shown);
        } else {
            const int queued = FindPendingGoal(MISSION_BANKRUPT);
            if (queued >= 0) RemoveQueuedGoal(queued);
        }
    }
    if (g_userInterface) g_userInterface->ShowBankrupt(counter);
    // Set before the count below, so this counter is not counted as left; it fades from full alpha
    // over 4 seconds.
    counter->flIsBankrupt = true;
    counter->curAnim = 0;
    counter->alpha = 1.0f;
    counter->fadeTime = 0.0f;
    counter->fadeDuration = 4.0f;

    // Counts over all players, not just the first numPlayers, and keeps the last solvent one.
    int left = 0;
    Counter* last = nullptr;
    bool humanLeft = false;
    for (Counter* c : players) {
        if (c->flIsBankrupt) continue;
        ++left;
        last = c;
        humanLeft = humanLeft || IsHuman(c);
    }

    std::wstring text = Text("Newspaper8");
    FormatWith(text, counter->name);
    // With no human left the news leads straight to game_over.
    ShowNews(NEWS_FINANCE, text, humanLeft ? "bankrupt" : "game_over");
    AddHistoryMessage(text, HistoryColour());

    // A human is left and only one player is: that human becomes current and wins the level.
    if (humanLeft && left == 1) {
        curPlayer = static_cast<int>(std::find(players.begin(), players.end(), last) - players.begin());
        if (GlobalData::Instance()->gameType == GlobalData::kGameCampaign) Set(kWonByBankruptcy, 1);
        OnLevelFinished(last);
    }
}

// Screens are matched by name against dialogNames. exceptName lets OnDialogHidden leave out the
// dialog being hidden, which may still be listed.
bool GameWorld::SomeDialogsAreShowing(const std::string& exceptName) {
    const std::vector<ScreenEntry> shown = ScreenManager::Instance()->Entries();
    for (const ScreenEntry& entry : shown) {
        if (!entry.screen) continue;
        for (const std::string& dialog : dialogNames) {
            if (entry.screen->GetName() == dialog && dialog != exceptName) {
                Log("GameWorld::SomeDialogsAreShowing() return true");
                return true;
            }
        }
    }
    return false;
}

void GameWorld::OnDialogHidden(const std::string& screenName) {
    // Each waiting show happens only once no other dialog is up; its flag is cleared first, so it
    // shows once.
    if (Get(kEndPending) && !SomeDialogsAreShowing(screenName)) {
        Set(kEndPending, 0);
        ShowPendingEnd();
    }
    if (Get(kStatisticDue) && !SomeDialogsAreShowing(screenName)) {
        Set(kStatisticDue, 0);
        ShowNews(NEWS_STATISTIC, std::wstring(), std::string());
    }
}

// ---------------------------------------------------------------- laps and the start

void GameWorld::CountLap(Counter* counter, int stopIndex) {
    // A hospitalised counter gets no start money and counts no lap.
    if (!counter || counter->state == Counter::STATE_HOSPITAL) return;
    counter->ChangeMoney(g_gameplay.moneyOperations.startstopmoney, true);
    ShowPlayerMoney(counter);
    if (soundBuySell) soundBuySell->Play();
    // Only the counter with id 0 counts laps. Every topLaps laps the statistic news is flagged,
    // and OnDialogHidden shows it when the dialogs close; with topLaps 3 that is after laps 3, 6
    // and so on.
    if (counter->id == 0) {
        ++laps;
        if (++lapsSinceStatistic >= g_gameplay.Newspaper.topLaps) {
            lapsSinceStatistic = 0;
            Set(kStatisticDue, 1);
        }
    }
    std::wstring text = Text("Table9");
    FormatWith(text, counter->name);
    FormatWith(text, FormatMoney(g_gameplay.moneyOperations.startstopmoney));
    // Without the note screen the money is still paid and the lap counted; only the note is
    // skipped.
    if (!noteStartStop) return;
    noteStartStop->SetText(text);
    if (Stop* stop = GetStop(stopIndex)) noteStartStop->Show(stop);
}

// The start stop is found by name. The trade stop 4 ahead is left with one bargain, and the one 7
// ahead is set to buy that product dear.
void GameWorld::PlantStartBargain() {
    if (!level) return;
    const std::wstring startName = level->GetStartStopName();
    Stop* start = nullptr;
    for (int i = 0, n = GetStopCount(); i < n && !start; ++i) {
        Stop* stop = GetStop(i);
        if (stop && stop->GetName() == startName) start = stop;
    }
    if (!start) return;

    int chosen = -1;
    TradeStop* near = dynamic_cast<TradeStop*>(StopAhead(start->stationIndex, 4));
    if (near && near->hasGoods) {
        std::vector<int> cheap;
        for (int k = 0; k < TradeStop::OFFER_SLOTS; ++k) {
            // Cheap by the product's own range, as the trade dialog marks a bargain.
            const Product* product = GetProduct(near->offers[k].goodsId);
            if (product && product->IsGoodPrice(near->offers[k].price)) cheap.push_back(k);
        }
        // With no bargain, a random slot drops to the product's lowest price. If that still is no
        // bargain, it drops to the product's min rounded down to thousands, at least 1000: min
        // 4750 gives 4000.
        if (cheap.empty()) {
            GoodsOffer& slot = near->offers[Platform::rand_int() % TradeStop::OFFER_SLOTS];
            if (const Product* product = GetProduct(slot.goodsId)) {
                slot.price = product->lowestPrice;
                // The map's lowest can still be dear for the product; the
                // tutorial's first purchase takes only a marked bargain.
                if (!product->IsGoodPrice(slot.price)) slot.price = std::max(1000, product->min / 1000 * 1000);
                chosen = slot.goodsId;
            }
        } else {
            // The first bargain is kept; every other one is raised to the highest price so that
            // only one is left.
            chosen = near->offers[cheap.front()].goodsId;
            for (size_t i = 1; i < cheap.size(); ++i) {
                GoodsOffer& slot = near->offers[cheap[i]];
                slot.price = GetProduct(slot.goodsId)->highestPrice;
            }
        }
    }
    // Nothing cheap was planted: there is nothing to sell dear further on.
    const Product* product = GetProduct(chosen);
    if (!product) return;
    TradeStop* far = dynamic_cast<TradeStop*>(StopAhead(start->stationIndex, 7));
    if (!far || !far->hasGoods) return;
    // A slot that already offers the product gets the highest price; otherwise slot 0 is
    // overwritten with it.
    for (GoodsOffer& slot : far->offers) {
        if (slot.goodsId == chosen) {
            slot.price = product->highestPrice;
            return;
        }
    }
    far->offers[0].goodsId = chosen;
    far->offers[0].price = product->highestPrice;
}

// ---------------------------------------------------------------- highlight and camera

void GameWorld::LightStop(Stop* stop, float period) {
    // The same stop is ignored, so a fade under way is not restarted.
    if (!stopHighlight || !stop || stop == lightStop) return;
    lightStop = stop;
    highlightTime = 0.0f;
    // UpdateStopHighlight fades out at the old place, moves the highlight when the fade ends, then
    // fades in.
    highlightFadingOut = true;
    highlightFadingIn = false;
    highlightPeriod = period;
}

void GameWorld::PlaceStopHighlight() {
    if (!stopHighlight || !lightStop) return;
    const engPoint at = lightStop->position;
    // Converted to screen space on each call, so the highlight follows the camera.
    stopHighlight->ShiftTo(ToScreen({static_cast<float>(at.x), static_cast<float>(at.y)}));
}

void GameWorld::KeepCounterClear(Counter* counter) {
    if (!counter || !camera) return;
    // The piece's offset from the wheel's centre, in the same terms as kWheelX and kWheelY.
    const float x = counter->pos.x + g_cameraShift.x - kWheelX;
    const float y = counter->pos.y + g_cameraShift.y - kWheelY;
    if (x * x + y * y >= kWheelClearance * kWheelClearance) return;
    // Sideways, away from the wheel, far enough to clear it.
    const float side = x < 0.0f ? -1.0f : 1.0f;
    // Example: x = -100 gives side -1 and shiftBy = -132, so the camera centre moves 132 along x.
    // Only x changes.
    const float shiftBy = side * (kWheelClearance - std::abs(x));
    // No scale change; the flight takes 0.3 seconds.
    camera->FlyTo(engPointF{camera->GetCenter().x - shiftBy, camera->GetCenter().y}, std::nullopt, 0.3f, true);
}
