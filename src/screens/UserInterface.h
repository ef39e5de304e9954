// The heads-up display over the city map for the whole game: one panel per
// player (name, face, colour, money counting to its new value, floating gain
// and loss texts, hospital, parking and bankrupt marks), the game's buttons,
// the history ticker, the goal list, the win bar, the turn-card panel with its
// hover preview, and its share of the saved game. One instance at a time,
// reached through g_userInterface.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "app/Types.h"
#include "app/Variant.h"
#include "app/Xml.h"
#include "world/LayoutWrapper.h"
#include "world/VarAnimation.h"

class OptionsMenu;
class Counter;
class engLayoutHint;
class GameScreen;
class Mission;
class Stop;

// The last value of the goal-list switch; 1 at program start.
extern int goalsSwitch;

class UserInterface : public LayoutWrapper, public AnimationListener {
public:
    // One line of the history ticker, already time-stamped.
    struct HistoryEntry {
        std::wstring text;
        TBaseColor<int> color;
    };
    // One running count of a panel's money text.
    struct MoneyCounter {
        int playerId = 0;
        int from = 0;
        int to = 0;
        float elapsed = 0.0f;
        float duration = 0.0f;
    };

    static constexpr int kPanels = 5;
    static constexpr int kGoalSlots = 3;
    static constexpr int kTurnCardSlots = 4;
    // The turn-card slots in order: card values and their objects.
    static constexpr int kTurnCardValues[kTurnCardSlots] = {-1, -2, 1, 2};
    static const char* const kTurnCardButtons[kTurnCardSlots];
    static const char* const kTurnCardImages[kTurnCardSlots];
    static const char* const kTurnCardCounters[kTurnCardSlots];

    UserInterface();
    ~UserInterface() override;

    // ---- screen slots ----
    void Init() override;
    void DrawAbove() override;
    void OnUpdate(float dt) override;
    int OnMouse(int action, int x, int y) override;
    void OnKey(int key, bool down) override;
    void Update(float dt) override;
    void OnEvent(LayoutRequest* request) override;
    void OnAnimationEnd(const std::string& name) override;

    // ---- player panels, money and buttons ----
    void FillPlayerPanels(const std::vector<Counter*>& players);
    void FillPlayerPanel(Counter* player, TBaseColor<int> colour, float time);
    void ShowPlayerMoney(Counter* player);
    // After the player's money has already changed by amount.
    void AnimateMoneyChange(Counter* player, int amount, bool showText);
    void HighlightPlayer(int current, float time);
    void ShowBankrupt(Counter* player);
    void ShowTreatmentIcon(Counter* player);
    void ShowParkingIcon(Counter* player, bool show);
    void HideStatusIcon(Counter* player);
    void EnableButtons(bool goals, bool statistics, bool regim, bool cards, bool players);
    void EnableCardsButton(bool enabled);
    void OpenStatistic();

    // ---- ticker, goals, win bar, turn cards, panels ----
    void AddHistoryMessage(const std::wstring& text, const TBaseColor<int>& colour);
    // One entry per shown slot, null for an empty one; flashSlot -1 flashes nothing.
    void FillGoals(const std::vector<Mission*>& goals, int flashSlot);
    void ShowGoalList();
    void HideGoalList();
    void ResetGoals();
    void ResetGoalEffects();
    void SetWinPercent(float share);
    void SetCurrentPercent(float share);
    void ShowTurnCards(Counter* player, int steps);
    void ResetTurnCards();
    void ShowTurnInfo();
    void HideTurnInfo();
    void PlacePanels();
    void SlidePanels();

    // The hover preview's camera: flies so that both stops are seen, unless
    // both already are on the map's part of the screen (false then).
    bool FrameStops(GameScreen* camera, Stop* target, Stop* from);

    // ---- saved game: the "UI" element under the game's "saves_data" ----
    void Save(engXmlElement parent);
    void Load(engXmlElement parent);

    // ---- members, in this order ----
    // The in-game menu, owned; null while the game has none.
    OptionsMenu* optionsMenu = nullptr;
    VarAnimation animations;
    VarAnimation moneyAnimations;
    std::list<HistoryEntry> historyQueue;
    engPointF panelPositions[kPanels][kPanels];
    std::list<MoneyCounter> moneyCounters;
    std::string runLine0Name = "runline0";
    std::string runLine1Name = "runline1";
    bool flRunLine0Ended = false;
    bool flRunLine1Ended = false;
    bool flHistoryScrolling = false;
    engRect turnCardRects[kTurnCardSlots];
    int turnCardFlags[kTurnCardSlots] = {0, 0, 0, 0};
    bool flTurnCardsShowing = false;
    int playerTurns = 0;
    Stop* previewStop = nullptr;
    engLayoutHint* regimHint = nullptr;  // owned
    float runLineWidth = 800.0f;
    engRect mapViewRect{60, 130, 900, 435};
    bool flGoalsShown = false;
    // The turn card grown by the hover preview ("card_-1", ...), empty when none.
    std::string enlargedCard;
    // The level's winning share as SetWinPercent last had it.
    float winShare = 0.0f;

private:
    // A request to an object of the layout; nothing when it is missing.
    bool Throw(int type, const std::string& var, const engVariant& value);
    void OnClick(const LayoutRequest& request);
    // The bottom bar has slid in: the tutorial or the wheel takes over.
    void OnBottomBarIn();
    void StartNextHistoryLine();
    void ScrollHistoryLines();
    // The turn-card panel has slid in (its buttons' screen rectangles) or out.
    void OnTurnInfoSlid();
    void StoreTurnCardRects();
    // A click on a turn card of value d while the player moves.
    void UseTurnCard(Counter* player, int d);
    // The piece drives on at its base speed, its engine sound on.
    void ResumeMove(Counter* player);
    void OnGoalsSwitch(int value);
    void OnGoalListSlid();
    void ScaleCard(const std::string& card, float scale);
    void SetMoneyText(int playerId, int money);
};
