/*
 * Runs the car dealer's visit. Show checks the stop and the player, takes input over a restarted
 * shadow, and fills both sides and the price. A "but_trade" click goes to BuyVehicle and a
 * "but_close" click to Close. The hide end after the fade-out hands the input back and ends the
 * move. BuyVehicle charges the price that Show last stored in the field, so Show must run first on
 * each visit.
 */
#include "screens/DialogAutoshop.h"

#include "app/StringUtil.h"
#include "board/Counter.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "board/Vehicle.h"
#include "board/WorldLink.h"
#include "layout/Image.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

using namespace dialogframe;

namespace {

constexpr int kTriggerBigVehicle = 29;
constexpr int kBigCargo = 10;

struct CityFactor {
    const char* level;
    float factor;
};
constexpr CityFactor kCityFactors[] = {{"Seattle", 1.0f}, {"Paris", 2.0f}, {"NewYork", 3.0f}};

// Zero outside a game world, which makes every index test below fail.
int VehicleCount() { return g_gameWorld ? static_cast<int>(g_gameWorld->vehicles.size()) : 0; }

}  // namespace

DialogAutoshop::DialogAutoshop() : FrameDialog(ScreenName::kDialogAutoshop, "dialog_autoshop", false) {}

void DialogAutoshop::SetCityFactor(const std::string& levelName) {
    for (const CityFactor& c : kCityFactors)
        if (levelName == c.level) cityFactor = c.factor;
}

// Worked example in Paris: current 1000 and next 3000 give 3000 - 900 = 2100, times 2 = 4200.
// Current 5000 and next 4000 give -500, which is clamped to 0 before the factor.
int DialogAutoshop::ExchangePrice(int currentPrice, int nextPrice) const {
    int p = static_cast<int>(static_cast<float>(nextPrice) - static_cast<float>(currentPrice) * 0.9f);
    if (p < 0) p = 0;
    return static_cast<int>(static_cast<float>(p) * cityFactor);
}

// Side 1 or 2 picks the "cargo", "ico" and "name" objects ending in that digit; a vehicle without
// an image sends an empty name. The caller keeps the index within the vehicle list.
void DialogAutoshop::ShowVehicle(int side, int index) {
    const Vehicle& v = g_gameWorld->vehicles[index];
    const std::string n = std::to_string(side);
    SetValue(("cargo" + n).c_str(), engVariant(v.cargoCapacity));
    SetValue(("ico" + n).c_str(), engVariant(v.image ? v.image->GetName() : std::wstring()));
    SetValue(("name" + n).c_str(), engVariant(v.name));
}

void DialogAutoshop::Show(Stop* stop) {
    Trace("Dialog autoshop: show dialog");
    // The dialog-open trigger goes up before any check, so every early exit must set it back.
    SetTrigger(kTriggerDialogOpen, 1);
    Counter* player = CurrentPlayer();
    if (!stop || stop->kind != STOP_AUTOSHOP || !player || !g_gameWorld) {
        // Nothing to sell here: the trigger goes back and the move ends, so the turn is not left waiting.
        SetTrigger(kTriggerDialogOpen, 0);
        QueueNextTurn("DialogAutoshop::Show: not an autoshop: next_player, prepare_action");
        return;
    }
    HideGoalList();
    HideHintPopups();
    TakeInputOverBoard(Veil::kRestart);
    if (g_gameWorld->level) SetCityFactor(g_gameWorld->level->GetName());

    // v is the player's vehicle and b the next one in the list. With 4 vehicles and v = 1, b = 2
    // and the trade is offered. With v = 3, b = 4 is out of range, so the second branch shows the
    // last vehicle on both sides with no price.
    const int v = player->vehId;
    const int b = v + 1;
    const int count = VehicleCount();
    if (b >= 0 && b < count) {
        SetEnabled("but_trade", true);
        ShowVehicle(1, v);
        ShowVehicle(2, b);
        price = ExchangePrice(g_gameWorld->vehicles[v].price, g_gameWorld->vehicles[b].price);
        SetValue("price", engVariant(FormatMoney(price)));
        SetVisible("veh_expecting", false);
        // When the player cannot afford the trade, the price stays visible, the trade button goes
        // off and a warning appears.
        if (player->money < price) {
            SetEnabled("but_trade", false);
            Warn("DialogTrade4");
        }
    } else if (v == count - 1 && v >= 0) {
        ShowVehicle(1, v);
        ShowVehicle(2, v);
        SetValue("price", engVariant("--"));
        SetEnabled("but_trade", false);
        SetVisible("veh_expecting", true);
    }
    Opened();
}

// Indexes and money are checked again here, so a click that no longer matches the player's state
// does nothing.
void DialogAutoshop::BuyVehicle() {
    Counter* player = CurrentPlayer();
    if (!player || !g_gameWorld) return;
    const int v = player->vehId;
    const int b = v + 1;
    const int count = VehicleCount();
    if (b < 0 || b >= count || player->money < price) return;
    // n is the vehicle after the new one, clamped to the last. With 5 vehicles and v = 2, b = 3
    // and n = 4; with v = 3, b = 4 and n stays 4.
    const int n = v + 2 >= count ? count - 1 : v + 2;
    // With the trade button off and the price a dash, no second purchase is possible until the
    // next Show.
    SetEnabled("but_trade", false);
    SetVisible("veh_expecting", n != b);
    ShowVehicle(1, b);
    ShowVehicle(2, n);
    SetValue("price", engVariant("--"));
    player->SetVehicle(b);
    player->ChangeMoney(-price, true);
    GetWorldLink()->OnVehicleBought(player);
    // In a campaign the trigger is raised once, when the newly offered vehicle n carries at least
    // kBigCargo.
    if (GameType() == GlobalData::kGameCampaign && !Trigger(kTriggerBigVehicle) &&
        g_gameWorld->vehicles[n].cargoCapacity >= kBigCargo)
        SetTrigger(kTriggerBigVehicle, 1);
}

void DialogAutoshop::OnEvent(LayoutRequest* event) {
    // Clicks count only while the dialog is shown; any other event may be the end of the fade-out.
    if (shown && LayoutRequest::IsClick(*event)) {
        if (LayoutRequest::IsNamed(*event, "but_trade"))
            BuyVehicle();
        else if (LayoutRequest::IsNamed(*event, "but_close"))
            Close();
        return;
    }
    if (!IsHideEnd(*event, nullptr)) return;
    Trace("Dialog autoshop: hidded.");
    EndMove("DialogAutoshop::ButtonCloseClick(): next_player, prepare_action");
    ClearHover();
}

// closing blocks a second close until Opened resets it; a custom game also switches the cards
// button off.
void DialogAutoshop::Close() {
    if (closing == 1) return;
    closing = 1;
    Hide();
    if (GameType() == GlobalData::kGameCustom) EnableCardsButton(false);
}

void DialogAutoshop::Hide() {
    SetTrigger(kTriggerDialogOpen, 0);
    FadeOut();
    shown = false;
    FadeOutShadow();
}
