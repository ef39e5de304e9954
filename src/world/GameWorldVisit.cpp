// Stop visits: what each stop kind settles, the dialog a human gets, the
// computer's decision and the notes of purchases, mortgages and sales.
#include "board/CardList.h"
#include "board/Competitor.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/Level.h"
#include "board/Mission.h"
#include "board/Stop.h"
#include "layout/Layout.h"
#include "media/MySound.h"
#include "screens/CardScreens.h"
#include "screens/DialogAutoshop.h"
#include "screens/DialogHospitalIn.h"
#include "screens/DialogNoMoney.h"
#include "screens/DialogPayRent.h"
#include "screens/DialogRivalsStop.h"
#include "screens/DialogStop.h"
#include "screens/StandartDialog.h"
#include "screens/Wheel.h"
#include "screens/NoteStartTurn.h"
#include "screens/StopNotes.h"
#include "screens/UserInterface.h"
#include "world/GameScreen.h"
#include "world/GameWorld.h"
#include "world/TurnSupport.h"

using namespace turn;

namespace {

// Line logged with the turn's end, by stop kind.
const char* TailLine(int kind) {
    // Only trade, hospital, autoshop, start and parking have a tail line; any other kind gives an
    // empty string.
    switch (kind) {
        case STOP_TRADE: return "Stop::TYPE_TRADE: pause_end_turn, next_player, prepare_action";
        case STOP_HOSPITAL: return "Stop::TYPE_HOSPITAL2: pause_end_turn, next_player, prepare_action";
        case STOP_AUTOSHOP: return "Stop::TYPE_AUTOSHOP: pause_end_turn, next_player, prepare_action";
        case STOP_START: return "Stop::TYPE_START: pause_end_turn, next_player, prepare_action";
        case STOP_PARKING: return "Stop::TYPE_PARKING: pause_end_turn, next_player, prepare_action";
        default: return "";
    }
}

// Logged at the start of every visit's switch; an unknown kind logs an empty line.
const wchar_t* KindLine(int kind) {
    switch (kind) {
        case STOP_TRADE: return L"type trade";
        case STOP_HOSPITAL: return L"type hospital";
        case STOP_AUTOSHOP: return L"type autoshop";
        case STOP_INVESTORS: return L"type Investor";
        case STOP_START: return L"type start";
        case STOP_TAXES: return L"type taxes";
        case STOP_PARKING: return L"type parking";
        default: return L"";
    }
}

// The win bar follows the person's share in the campaign only.
bool IsCampaign() { return GlobalData::Instance()->gameType == GlobalData::kGameCampaign; }

// A computer's used card flies off its piece.
void ShowUsedCard(Counter* c, const wchar_t* picture) {
    // Only a Competitor owns an effect queue; any other counter shows nothing.
    Competitor* rival = dynamic_cast<Competitor*>(c);
    if (!rival) return;
    rival->QueueEffect(GetWorldLink()->CreateImageEffect(picture, c->pos, 3.0f, ""));
}

// A sale note that steps aside once it has played, so the world pays its
// amount and moves on to the next.
class SaleNote : public NoteSellStop {
public:
    // Builds on the note's own layout name; StartSaleNote picks "note_sell_stop" or
    // "note_buystop".
    explicit SaleNote(const char* layoutName) : NoteSellStop(layoutName) {}
    // The base handles the event first; once that closes the note, deactivating it makes IsActive
    // false, so the wrapper stops drawing, updating and dispatching to it.
    void OnEvent(LayoutRequest* event) override {
        NoteSellStop::OnEvent(event);
        if (IsClosed()) Deactivate();
    }
};

// Truncates toward zero: a price of 1000 at 0.5 gives 500, and 999 at 0.5 gives 499.
int Scaled(int price, float coefficient) {
    return static_cast<int>(static_cast<float>(price) * coefficient);
}

}  // namespace

// ---------------------------------------------------------------- the visit

void GameWorld::VisitStop(Stop* s, Counter* c) {
    if (!s || !c) return;
    Log(c, L" visite stop");
    // The camera stops following and moving, so the view rests on the stop while the visit is
    // settled.
    if (camera) {
        camera->ClearFollow();
        camera->StopMoving();
    }

    // Computer visitors pay their rent here; a human pays in the rent dialog.
    Counter* owner = s->GetOwner();
    // Rent is taken here only when another counter owns the stop, the stop is not mortgaged and
    // the visitor is a computer.
    if (owner && owner != c && !s->IsMortgaged() && !IsHuman(c)) {
        const int rent = s->GetRent();
        int paid = rent;
        // A computer that can cover the rent by selling pays all of it, even into debt. One that
        // cannot pays only what it could raise: with rent 500, money 100, ownerships 600 and
        // sellcoef 0.5, it has 400 available and pays 400. That leaves money at -300 for
        // ComputerDecides to settle or bankrupt.
        if (c->money < rent) {
            // What it could raise by selling everything.
            const int available = static_cast<int>(
                static_cast<float>(c->money) + static_cast<float>(c->GetOwnershipsValue()) * g_gameplay.stops.sellcoef);
            if (available < rent) paid = available;
        }
        c->ChangeMoney(-paid, true);
        owner->ChangeMoney(paid, true);
        if (soundBuySell) soundBuySell->Play();
        // The note shows the whole rent, whatever could be paid.
        if (noteRent) noteRent->ShowRent(c, s);
        ShowPlayerMoney(c);
        ShowPlayerMoney(owner);
        // History line: visitor, owner and the amount actually paid.
        std::wstring text = Text("HistoryMes5");
        FormatWith(text, c->name);
        FormatWith(text, owner->name);
        FormatWith(text, FormatMoney(paid));
        AddHistoryMessage(text, HistoryColour());
    }

    Log(KindLine(s->kind));
    const bool human = IsHuman(c);
    switch (s->kind) {
        case STOP_TRADE:
            if (human) {
                Log(c, L" is human");
                // A human on a free or own stop gets the stop dialog. On a rival's mortgaged stop
                // the human gets the rivals dialog, which takes no rent; otherwise the pay-rent
                // dialog.
                if (!owner || owner == c)
                    ShowStopDialog(DIALOG_STOP, s);
                else
                    ShowStopDialog(s->IsMortgaged() ? DIALOG_RIVALS_STOP : DIALOG_PAY_RENT, s);
            } else if (ComputerDecides(c, true)) {
                // Reached only when ComputerDecides found no pending sale notes and no debt. A
                // computer that did nothing waits half the pause: a pause of 2 becomes 1.
                QueueTurnEnd(c->flThereWereSomeActions ? g_pauseDelay : g_pauseDelay / 2.0f);
                Log(TailLine(s->kind));
            }
            break;
        case STOP_HOSPITAL:
            // A counter driven here in the hospital state gets its speed back as human or
            // computer, stops driving, and has its turn ended by a note, whoever it is. Its state
            // is not changed here. Any other visitor is treated as on a plain stop.
            if (c->state == Counter::STATE_HOSPITAL) {
                Log(c, L" is hospitalised");
                if (soundSirena) soundSirena->Stop();
                c->speed = static_cast<float>(human ? g_gameplay.HumanPlayer.speed : g_gameplay.ComputerPlayer.speed);
                c->flDriveToHospital = false;
                std::wstring text = Text("Table4");
                FormatWith(text, c->name);
                ShowBuyStopNote(text, s);
                Log("Stop::TYPE_HOSPITAL1: pause_end_turn, next_player, prepare_action");
                QueueTurnEnd(g_pauseDelay);
            } else if (human) {
                ShowStopDialog(DIALOG_STANDART, s);
                Log(c, L" is human show standart dialog");
            } else if (ComputerDecides(c, true)) {
                QueueTurnEnd(c->flThereWereSomeActions ? g_pauseDelay : g_pauseDelay / 2.0f);
                Log(TailLine(s->kind));
            }
            break;
        case STOP_AUTOSHOP:
        case STOP_START:
            // Autoshop and start run the computer's decision without the money check, so the turn
            // end is queued even with debt or sale notes pending.
            if (human) {
                ShowStopDialog(s->kind == STOP_AUTOSHOP ? DIALOG_AUTOSHOP : DIALOG_STANDART, s);
                Log(c, s->kind == STOP_AUTOSHOP ? L" is human show dialog autoshop" : L" is human show start dialog");
            } else {
                Log(c, L"  is computer do think");
                ComputerDecides(c, false);
                QueueTurnEnd(c->flThereWereSomeActions ? g_pauseDelay : g_pauseDelay / 2.0f);
                Log(TailLine(s->kind));
            }
            break;
        case STOP_INVESTORS: {
            // The amount moves in steps of 1000 above startInv: with startInv 5000 and endInv
            // 15000, RandomBelowMean4 gets 10 and the result is 5000 plus 1000 times its value.
            const int amount = g_gameplay.investorStop.startInv +
                               1000 * RandomBelowMean4((g_gameplay.investorStop.endInv - g_gameplay.investorStop.startInv) / 1000);
            const bool crisis = IsCrisis();
            std::wstring text = Text(crisis ? "Newspaper5" : "Newspaper6");
            FormatWith(text, c->name);
            FormatWith(text, FormatMoney(crisis ? 2 * amount : amount));
            ShowNews(NEWS_FINANCE, text, "visit_special_stop");
            AddHistoryMessage(text, HistoryColour());
            // In a crisis the visitor loses twice the amount instead of gaining it; the signed
            // value is kept in investorsResult. This case queues no turn end itself.
            investorsResult = crisis ? -2 * amount : amount;
            c->ChangeMoney(*investorsResult, true);
            break;
        }
        case STOP_TAXES:
            // A taxes card of value 0 exempts the visitor. A human is offered the card and the
            // break skips the rest, including the cards button. A computer spends the card at
            // once, shows it flying off, and ends the turn with a note.
            if (CardDef* card = c->FindCardByValue(CARD_TAXES, 0.0f)) {
                if (human) {
                    ShowUseCardDialog(card);
                    break;
                }
                c->RemoveCardByValue(CARD_TAXES, 0.0f);
                ShowUsedCard(c, L"gfx/Game_UI/Cards/oponent_card_taxes");
                ShowBuyStopNote(Text("Table3"), s);
                Log("Stop::TYPE_TAXES: pause_end_turn, next_player, prepare_action");
                QueueTurnEnd(g_pauseDelay);
            } else {
                ShowTaxNews(c);
            }
            break;
        case STOP_PARKING:
            Log(c, human ? L" is human" : L" is computer");
            // A parking card keeps the counter out of parking. A human is offered it, and the
            // break leaves the rest to that dialog. A computer spends it and goes on to its
            // decision below.
            if (CardDef* card = c->FindCardByValue(CARD_PARKING, 0.0f)) {
                Log(c, L" use parking coupon");
                if (human) {
                    ShowUseCardDialog(card);
                    break;
                }
                c->RemoveCardByValue(CARD_PARKING, 0.0f);
                ShowUsedCard(c, L"gfx/Game_UI/Cards/oponent_card_parking");
            } else {
                Log(c, L" put in the parking");
                // Parked from day 0. A human then gets the standard dialog, and a computer falls
                // through to the same decision as a computer with a card.
                c->state = Counter::STATE_PARKING;
                c->dayInParking = 0;
                if (g_userInterface) g_userInterface->ShowParkingIcon(c, true);
                if (human) {
                    ShowStopDialog(DIALOG_STANDART, s);
                    break;
                }
            }
            Log(c, L" think");
            ComputerDecides(c, false);
            QueueTurnEnd(c->flThereWereSomeActions ? g_pauseDelay : g_pauseDelay / 2.0f);
            Log(TailLine(s->kind));
            break;
        default:
            Log("unknow stop use default options");
            // An unknown stop kind passes the turn straight on.
            QueueNextPlayer();
            break;
    }
    // The spin took the cards away from the person; the stop gives them back.
    if (human && g_userInterface) g_userInterface->EnableCardsButton(CardsButtonAllowed());
}

// The rate is a percent of the visitor's money: with rate 15 and money 2000 the tax is 300,
// truncated. Money of 0 or less gives a tax of 0, the no-tax text without an amount, and no
// charge. The visit is recorded in taxesVisit; no turn end is queued here.
void GameWorld::ShowTaxNews(Counter* c) {
    const int rate = g_gameplay.TaxesStop.startTax +
                     RandomBelowMean4(g_gameplay.TaxesStop.endTax - g_gameplay.TaxesStop.startTax);
    const int tax = c->money > 0 ? static_cast<int>(rate * 0.01 * c->money) : 0;
    // "Paid $0 in taxes" reads like a fault: a player with too little money is
    // told that nothing was owed.
    std::wstring text = Text(tax > 0 ? "Newspaper7" : "Newspaper10");
    FormatWith(text, c->name);
    if (tax > 0) FormatWith(text, FormatMoney(tax));
    ShowNews(NEWS_FINANCE, text, "visit_special_stop");
    AddHistoryMessage(text, HistoryColour());
    taxesVisit = TaxesVisit{false, tax};
    if (tax > 0) c->ChangeMoney(-tax, true);
}

// A hospitalised player is skipped. A human gets the standard dialog, or the no-money dialog when
// money is 0 or less. A computer passes the turn only when its money-checked decision succeeds.
void GameWorld::VisitSpecialStop() {
    Counter* p = CurrentPlayer();
    if (!p || p->state == Counter::STATE_HOSPITAL) return;
    if (IsHuman(p)) {
        ShowStopDialog(p->money > 0 ? DIALOG_STANDART : DIALOG_NO_MONEY, p->CurrentStop());
        return;
    }
    if (!ComputerDecides(p, true)) return;
    Log("GameWorld::SetComand3: next_player, prepare_action");
    QueueNextPlayer();
}

// Pending sales are credited before the debt check so they count: money -200 with a pending 300
// ends at 100 and returns true. It returns false while sale notes are still playing (their sales
// are not paid yet) or after CheckBankrupt on debt. Without checkMoney it always returns true once
// it has decided.
bool GameWorld::ComputerDecides(Counter* c, bool checkMoney) {
    Log(c, L" is computer do think");
    c->DecideAtStop(1.0f);
    if (!waitingSoldStops) PayPendingSales();
    if (!checkMoney) return true;
    if (waitingSoldStops) return false;
    if (c->money < 0) {
        CheckBankrupt(c);
        return false;
    }
    Log(c, L" isn't bankrupt");
    return true;
}

// The sum goes to the current player, not to a counter passed in. The list is cleared even when
// there is no current player, and then the amounts are dropped.
void GameWorld::PayPendingSales() {
    std::vector<int>& pending = GlobalData::Instance()->pendingSales;
    if (pending.empty()) return;
    int sum = 0;
    for (int amount : pending) sum += amount;
    pending.clear();
    if (Counter* p = CurrentPlayer()) p->ChangeMoney(sum, true);
}

// Shows the dialog again for a human current player, on the given stop or, when that is null, the
// player's own stop. An unknown kind only logs an error and shows nothing.
void GameWorld::ShowCorrectDialog(Stop* s) {
    Counter* p = CurrentPlayer();
    if (!p || !IsHuman(p)) return;
    if (!s) s = p->CurrentStop();
    if (!s) return;
    switch (s->kind) {
        case STOP_TRADE:
            if (!s->GetOwner() || s->GetOwner() == p) {
                ShowStopDialog(DIALOG_STOP, s);
            } else {
                // Arriving by a card or an event pays no rent.
                ShowStopDialog(WheelLandedOnCardOrEvent() ? DIALOG_RIVALS_STOP : DIALOG_PAY_RENT, s);
            }
            break;
        case STOP_HOSPITAL:
            ShowStopDialog(p->state == Counter::STATE_HOSPITAL ? DIALOG_HOSPITAL : DIALOG_STANDART, s);
            break;
        case STOP_AUTOSHOP: ShowStopDialog(DIALOG_AUTOSHOP, s); break;
        case STOP_INVESTORS:
        case STOP_START:
        case STOP_TAXES:
        case STOP_PARKING: ShowStopDialog(DIALOG_STANDART, s); break;
        default: engLog::Instance()->Write(engLogRecord(LOG_ERROR, "ERROR: [GameWorld::ShowCorrectDialog] Uncknow stop type!"));
    }
}

// Without a wheel, the landing counts as an ordinary roll.
bool GameWorld::WheelLandedOnCardOrEvent() {
    if (!wheel) return false;
    const int type = wheel->CurrentSectionType();
    return type == Wheel::kTypeCard || type == Wheel::kTypeEvent;
}

// Any of these members may be null; a kind not listed gives nullptr.
Dialog* GameWorld::StopDialog(StopDialogKind kind) {
    switch (kind) {
        case DIALOG_STOP: return dialogStop;
        case DIALOG_RIVALS_STOP: return dialogRivalsStop;
        case DIALOG_PAY_RENT: return dialogPayRent;
        case DIALOG_AUTOSHOP: return dialogAutoshop;
        case DIALOG_STANDART: return standartDialog;
        case DIALOG_HOSPITAL: return dialogHospitalIn;
        case DIALOG_NO_MONEY: return dialogNoMoney;
    }
    return nullptr;
}

void GameWorld::ShowStopDialog(StopDialogKind kind, Stop* stop) {
    Dialog* dialog = StopDialog(kind);
    if (dialog && stop) {
        dialog->Show(stop);
        return;
    }
    // Without the screen, the dialog is answered as closing it would.
    Counter* p = CurrentPlayer();
    // A missing no-money dialog with debt goes to CheckBankrupt; every other missing dialog, or a
    // null stop, passes the turn.
    if (kind == DIALOG_NO_MONEY && p && p->money < 0) {
        CheckBankrupt(p);
        return;
    }
    QueueNextPlayer();
}

void GameWorld::ShowUseCardDialog(CardDef* card) {
    if (useCardDialog) {
        useCardDialog->Show(card);
        return;
    }
    // Without the offer the card stays unused and the stop's dialog follows.
    Queue("", 1.0f);
    Queue("show_standart_dialog", 0.0f);
}

// ---------------------------------------------------------------- notes

void GameWorld::ShowBuyStopNote(const std::wstring& text, Stop* stop) {
    // The text is logged even when there is no note to show it.
    Log(text);
    if (!noteBuyStop) return;
    noteBuyStop->SetText(text);
    noteBuyStop->Show(stop);
}

bool GameWorld::StartSaleNote(const std::wstring& text, Stop* stop, bool ownLayout) {
    // The base Show runs Init to load the layout; Show(stop) below is the Dialog overload. The
    // layout is checked for "pos" before the note is kept.
    auto* note = new SaleNote(ownLayout ? "note_sell_stop" : "note_buystop");
    note->LayoutWrapper::Show();
    if (!note->GetLayout() || !note->GetLayout()->FindObject("pos")) {
        // A note that cannot be seen would never end: the sale pays when the decision ends.
        delete note;
        return false;
    }
    note->SetText(text);
    note->Show(stop);
    saleNotes.push_back(note);
    return true;
}

void GameWorld::NoteSaleWaiting(Counter* c, const std::wstring& text, Stop* stop, bool ownLayout) {
    // waitingSoldStops is set only when a note really started. Until it is cleared,
    // ComputerDecides holds back both PayPendingSales and its true result.
    if (IsHuman(c)) return;  // a human's sale pays at once
    if (!StartSaleNote(text, stop, ownLayout)) return;
    waitingSoldStops = true;
    if (noteStartTurn) noteStartTurn->Hide();
    // Other notes are hidden so that the sale note stands alone; the rent note fades out after 2
    // seconds.
    if (noteBuyStop) noteBuyStop->Hide();
    if (noteStartStop) noteStartStop->Hide();
    if (noteRent) noteRent->StartTimedHide(2.0f);
}

void GameWorld::OnStopBought(Counter* c, Stop* s) {
    if (!c || !s) return;
    if (!IsHuman(c)) {
        std::wstring text = Text("Table8");
        FormatWith(text, c->name);
        FormatWith(text, FormatMoney(s->GetBasePrice()));
        ShowBuyStopNote(text, s);
        if (soundBuySell) soundBuySell->Play();
    }
    GlobalData* data = GlobalData::Instance();
    // Buying goals move only in a campaign, and only for a human with id 0. Level completion is
    // checked after every purchase, by any counter.
    if (data->gameType == GlobalData::kGameCampaign && IsHuman(c) && c->id == 0) AdvanceBuyingGoal(c);
    if (IsHuman(c)) TutorialStopBought();
    if (IsCampaign()) ShowHumanShare();
    if (ReachesGoal(c)) OnLevelFinished(c);
}

// A set nbas flag is cleared, and the first open buy mission starts at 1. Otherwise the shown goal
// counts up: with value 3 and counter 2, the purchase makes 3, completes it, and the next open buy
// mission starts at 3. Failing that, a queued goal counts up and leaves the queue when reached;
// the range checks cover a -1 index.
void GameWorld::AdvanceBuyingGoal(Counter* c) {
    MissionManager* missions = MissionManager::Instance();
    if (c->nbas) {
        c->nbas = false;
        if (Mission* first = missions->FirstOpen(MISSION_BUY_STOPS)) {
            first->counter = 1;
            AddGoal(first);
        }
        return;
    }
    const int shown = FindActiveGoal(MISSION_BUY_STOPS);
    if (shown >= 0 && shown < static_cast<int>(goalSlots.size()) && goalSlots[shown]) {
        Mission* goal = goalSlots[shown];
        if (++goal->counter >= goal->value) {
            const int count = goal->counter;
            CompleteGoal(shown);
            if (Mission* next = missions->FirstOpen(MISSION_BUY_STOPS)) {
                next->counter = count;
                AddGoal(next);
            }
        } else {
            RefreshGoals();
        }
        return;
    }
    const int queued = FindPendingGoal(MISSION_BUY_STOPS);
    if (queued >= 0 && queued < static_cast<int>(goalQueue.size()) && goalQueue[queued]) {
        if (++goalQueue[queued]->counter >= goalQueue[queued]->value) RemoveQueuedGoal(queued);
    }
}

void GameWorld::NoteStopMortgaged(Counter* c, Stop* s) {
    if (!c || !s) return;
    std::wstring text = Text("HistoryMes8");
    FormatWith(text, c->name);
    FormatWith(text, s->GetName());
    AddHistoryMessage(text, SaleColour());
    // A mortgage uses the "note_buystop" layout, since ownLayout is false.
    NoteSaleWaiting(c, text, s, false);
}

void GameWorld::NoteUpgradeSold(Counter* c, int levels, int amount) {
    if (!c) return;
    // CountText chooses the text for the number of levels sold; the note is placed on the
    // counter's current stop.
    std::wstring text = CountText("HistoryMes12", levels);
    FormatWith(text, c->name);
    FormatWith(text, levels);
    FormatWith(text, FormatMoney(amount));
    AddHistoryMessage(text, SaleColour());
    if (IsCampaign()) ShowHumanShare();
    NoteSaleWaiting(c, text, c->CurrentStop(), false);
}

void GameWorld::NoteStopRedeemed(Counter* c, Stop* s) {
    if (!c || !s) return;
    std::wstring text = Text("HistoryMes10");
    FormatWith(text, c->name);
    FormatWith(text, FormatMoney(s->GetRedeemCost()));
    AddHistoryMessage(text, HistoryColour());
    // Redeeming waits for nothing; only a computer gets a note.
    if (!IsHuman(c)) ShowBuyStopNote(text, c->CurrentStop());
}

void GameWorld::NoteStopSold(Counter* c, Stop* s) {
    if (!c || !s) return;
    std::wstring text = Text("HistoryMes9");
    FormatWith(text, c->name);
    FormatWith(text, s->GetName());
    // Shown amount: price times sellcoef, truncated; 1200 at 0.5 shows 600.
    FormatWith(text, FormatMoney(Scaled(s->GetPrice(), g_gameplay.stops.sellcoef)));
    AddHistoryMessage(text, SaleColour());
    if (IsCampaign()) ShowHumanShare();
    Log(c, L" sell stop");
    if (!IsHuman(c)) {
        if (TradeStop* trade = dynamic_cast<TradeStop*>(s)) trade->StartSoldEffect();
        NoteSaleWaiting(c, text, s, true);
    }
    // Every sale in a crisis counts, a human's too; once the count reaches
    // levelNumStopsToEndCrisis, the crisis is marked as able to end.
    if (IsCrisis()) {
        Add(kCrisisSales, 1);
        if (Get(kCrisisSales) >= levelNumStopsToEndCrisis) Set(kCrisisMayEnd, 1);
    }
}
