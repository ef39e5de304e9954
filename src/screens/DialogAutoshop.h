// The car dealer: the player's vehicle on the left, the next of the list on
// the right, and the price of the exchange (the next one's price less 90% of
// the current one's, times the city's factor). One purchase per visit.
#pragma once

#include "screens/DialogFrame.h"

class Vehicle;

class DialogAutoshop : public FrameDialog {
public:
    DialogAutoshop();

    void Show(Stop* stop) override;
    void Hide() override;
    void OnEvent(LayoutRequest* event) override;

    void BuyVehicle();
    void Close();

    // The city's factor for the level's name; the old one for other names.
    void SetCityFactor(const std::string& levelName);
    // trunc(next - 0.9 current), never below 0, then times the city's factor, truncated.
    int ExchangePrice(int currentPrice, int nextPrice) const;

    int price = 0;
    float cityFactor = 1.0f;

private:
    void ShowVehicle(int side, int index);
};
