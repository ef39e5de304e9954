// The rules' numbers from "gameplay.xml" and the root of "data/vehicles.xml",
// one process-wide set named element by element as the files name them
// (g_gameplay.stops.sellcoef is the attribute "sellcoef" of "stops"). The game
// world's readers fill it; a value the files do not give stays 0 (empty).
#pragma once

#include <string>

struct Gameplay {
    struct {
        float oneStopUpgradePrice = 0.0f;  // growth of the price per upgrade level
        float rentWithOneUpgr = 0.0f;
        float sellcoef = 0.0f;             // share paid back on a sale or downgrade
        float sellGoodCoef = 0.0f;
        float coefPledge = 0.0f;           // redemption factor of a mortgage
        int minnumprod = 0;
        float goodPriceCoef = 0.0f;
    } stops;
    struct {
        float interactiveTime = 0.0f;
        float passiveTime = 0.0f;
    } TimeMoneyAnimation;
    struct {
        int cardEventFrec = 0;
        int cardCoef = 0;
        int maxTurnsWithoutCard = 0;
    } wheel;
    struct {
        int startstopmoney = 0;
    } moneyOperations;
    struct {
        int startInv = 0;
        int endInv = 0;
    } investorStop;
    struct {
        float stops = 0.0f;
        float goods = 0.0f;
    } HintDelay;
    struct {
        int startTax = 0;
        int endTax = 0;
    } TaxesStop;
    struct {
        int daysInHosp = 0;
        int treatmentPice = 0;
    } HospitalStop;
    struct {
        std::string stopHiglight;
        std::string counterHiglight;
    } Effects;
    struct {
        int speed = 0;
        float coefSpeedBeginer = 0.0f;
        float coefSpeedProfessional = 0.0f;
    } HumanPlayer;
    struct {
        int speed = 0;
    } ComputerPlayer;
    struct {
        int daysInParking = 0;
    } ParkingStop;
    struct {
        float morgage = 0.0f;  // share of the price paid for a mortgage
        float sellUpgrade = 0.0f;
    } DialogNoMoney;
    struct {
        struct {
            int begin = 0;
            int end = 0;
        } Lotery;
        struct {
            int sum = 0;
        } Birthday;
    } Events;
    struct {
        float priceIncrease = 0.0f;
        int excessCardPrices = 0;
        int stepsForBuyNewCard = 0;
    } Card;
    struct {
        float clickTime = 0.0f;
    } Tutorial;
    struct {
        int numStepToNewCrisis = 0;
        int numStepToEndCrisis = 0;
    } Crisis;
    struct {
        int topLaps = 0;
    } Newspaper;
    // Root attributes of "data/vehicles.xml".
    struct {
        float relcoef = 0.0f;
        float repaircoef = 0.0f;  // share of a repair the owner is spared
        int daytodeduct = 0;
    } vehicles;
};

extern Gameplay g_gameplay;
