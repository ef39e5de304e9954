// The in-game screen and the owner of everything that lives only while a
// level is played: the map, the players, the goods and car tables, the wheel,
// the camera, the value animations, the storm and one of every in-game dialog
// and note. It is the board's link to the world (WorldLink) while it exists.
//
// The operations are spread over several sources by concern:
//   GameWorld.cpp        construction, Init, entering and leaving, drawing,
//                        mouse, keys, the camera listener, message answers
//   GameWorldData.cpp    the rule, goods, car and rival files; the market
//   GameWorldTurns.cpp   the command dispatcher and the turn operations
//   GameWorldVisit.cpp   stop visits and notes
//   GameWorldEnd.cpp     newspapers, crisis, end of day and end of game
//   GameWorldSave.cpp    saving and loading a game
//   GameWorldStart.cpp   new game, restart and reload stages
//   GameWorldGoals.cpp   goals and the level result
//   GameWorldEvents.cpp  random events and received cards
//   GameWorldUpdate.cpp  the per-frame update
//   GameWorldScreens.cpp the newspaper, the standings, the tutorial and the
//                        in-game menu as the world opens them
// Members that stand for screens of later work are pointers that stay null
// until those screens exist; every use checks them.
#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Task.h"
#include "app/Types.h"
#include "app/Xml.h"
#include "board/CardList.h"
#include "board/Product.h"
#include "board/Vehicle.h"
#include "board/WorldLink.h"
#include "engine/IEngine.h"
#include "world/LayoutWrapper.h"

class CardLayout;
class CardDialog;
class Counter;
class DialogAutoshop;
class DialogBuyPlace;
class DialogHospitalIn;
class DialogMissionComplete;
class DialogNoMoney;
class DialogPayRent;
class DialogRivalsStop;
class DialogStop;
class DialogTips;
class engImage;
class engParticleEmitterRef;
class GameScreen;
class HumanCardDialog;
class Level;
class LoadingScreen;
class MessageDialog;
class Mission;
class MyHint;
class MySound;
class Newspaper;
class NewsLayout;
class NoteBuyStop;
class NoteRent;
class NoteSellStop;
class NoteStartStop;
class NoteStartTurn;
class Prompt;
class ScreenShadow;
class StandartDialog;
class StatisticDialog;
class Stop;
class Storm;
class TradeDialog;
class UseCardDialog;
class VarAnimation;
class Wheel;
class WonGame;
class WorldMapLayout;
class UserInterface;
struct GoodsOffer;

// The heads-up display: one instance while a game world is entered (null otherwise).
extern UserInterface* g_userInterface;
// Seconds a turn rests after a visit (shorter in fast mode) and the fast-mode switch.
extern float g_pauseDelay;
extern int g_fastMode;

// A computer rival's face and names, from "competitors.xml".
struct CompetitorFace {
    engImage* face = nullptr;  // held by the image manager
    std::wstring name;         // localized
    std::string key;           // as the file names it
};

// The goods slots of one trading stop, as the market set-up sees them.
struct MarketStop {
    GoodsOffer* slots = nullptr;
    int count = 0;
};

class GameWorld : public LayoutWrapper,
                  public AnimationListener,
                  public WorldOfCamera,
                  public MessageListener,
                  public BlackoutInterface,
                  public WorldLink {
public:
    // The game world's state flags: a crisis runs; the mouse is ignored.
    static constexpr int kStateCrisis = 0;
    static constexpr int kStateNoMouse1 = 1;
    static constexpr int kStateNoMouse2 = 2;
    static constexpr int kStateCount = 3;
    // The market's two extra numbers per slot at the start of a game.
    static constexpr int kMarketUntouched = 100000000;
    // Draws of one slot and rounds of balancing before the market gives up
    // on data that cannot satisfy it.
    static constexpr int kMaxGoodDraws = 64;
    static constexpr int kMaxBalanceRounds = 32;

    GameWorld();
    ~GameWorld() override;

    // ---- screen slots ----
    // The screens and data of a game, set up in parts (SetUpNextPart): all
    // at once, or, entered through the fade, the first part there and the
    // others one a loading frame.
    void Init() override;
    void SetUpNextPart();
    void FinishSetUp();  // the parts left, at once
    bool SetUpDone() const { return setUpPart >= kSetUpParts; }
    void DrawAbove() override;
    void OnUpdate(float dt) override;  // GameWorldUpdate.cpp
    int OnMouse(int action, int x, int y) override;
    void OnKey(int key, bool down) override;
    void OnAnimationEnd(const std::string& name) override;  // GameWorldTurns.cpp
    void OnScaleChanged(engPointF scale) override;
    void OnShiftChanged(engPointF shift) override;
    void OnMessageResult(std::string messageName, std::string answer) override;
    void OnBlackoutHide() override;
    void OnBlackoutShow() override;

    int GetStateFlag(int index) const { return states[index]; }
    void SetStateFlag(int value, int index) { states[index] = value; }
    void MoveCamera(float dx, float dy);
    // Wheel steps (towardPointer) or the display's zoom buttons (+1 in, -1 out).
    void Zoom(float steps, bool towardPointer = true);
    void HideGameHints() override;

    // ---- the frame update (GameWorldUpdate.cpp) ----
    void UpdateLoading(float dt);
    // The game's screens over the map once the load has ended.
    void ShowGameScreens();
    void ChooseTipOrTutorial();
    // The tips dialog shows the current tip when the profile wants tips.
    void ShowTipIfWanted();
    void UpdateStopHighlight(float dt);
    void UpdateSaleNotes(float dt);
    void UpdateTour(float dt);
    void OnTourEnded();
    void UpdateProfileWrite(float dt);
    // The in-memory profiles copy goes to disk, merged into the file; false
    // when nothing was written.
    bool WriteProfiles();
    // WriteProfiles for the save pending; one not made stays pending.
    void WritePendingSave();

    // ---- the level (GameWorld.cpp) ----
    // The map of `curLevel` from the level list: stops placed, effects
    // restarted, the level's figures copied (the next stage starts its
    // music). False when its route is broken: the load stops there and the
    // player is told (RefuseLevel).
    bool LoadLevelMap();
    // The pictures the city's first frame draws go to the renderer in the
    // load stages, a part in each, while the loading screen still draws:
    // that frame would otherwise hand over them all, the whole map among them.
    enum class FirstPictures { Screens, MapParts, MapAndPieces };
    void ReadyFirstPictures(FirstPictures part);
    // Drops everything that points at a stop of the map, before its stops go.
    void ForgetStops();
    // The level can't be played: the load ends, a message says so, and its
    // answer leads to the main menu.
    void RefuseLevel();
    bool levelRefused = false;
    // The camera over the loaded map, standing on the opening flight's first point.
    void SetupCamera();
    // A map point on screen through the camera.
    engPointF ToScreen(engPointF mapPoint) const;
    // Stops, effects and the storm follow a new camera shift or scale.
    void PlaceOnCamera();
    // The notes over stops follow the camera; with a scale, their layouts take it first.
    void PlaceNotes(const engPointF* scale);
    // The click that pays every pending sale of a computer player at once.
    void PaySalesAtOnce();
    // Developer key: the wheel's next result (the wheel does it once it exists).
    void ForceWheelSection(int section);
    static void StopCameraMoves(GameScreen* view);

    // ---- data files and the market (GameWorldData.cpp) ----
    // Each reads its file from the resources; a missing file changes nothing.
    void LoadGameplay(const char* path = "gameplay.xml");
    void LoadVehicles(const char* path = "data/vehicles.xml");
    void LoadProducts(const char* path = "products.xml");
    void LoadCompetitors(const char* path = "competitors.xml");
    // The level's trading stops get their goods and prices.
    void SetupMarket();
    void SetupMarket(std::vector<MarketStop>& stops);
    // Gives the slot a level product the stop does not sell yet; false (slot
    // left empty) when the level has none left for it.
    bool AssignGood(GoodsOffer& slot, const std::vector<int>& stopIds);
    void BalanceMarket(std::vector<MarketStop>& stops);
    // The lowest and highest price the market has seen for a goods id.
    void GetGoodPriceRange(int goodsId, int* lowest, int* highest) const;

    // ---- turns (GameWorldTurns.cpp) ----
    // The player whose turn it is; null before the players exist.
    Counter* CurrentPlayer() override;
    // The command dispatcher: runs the named command now; unknown names
    // (and "pause_end_turn") only hold the queue.
    void SetComand(const std::string& name) override;
    void NextPlayer() override;
    // The start-of-turn banner for the new player.
    void AnnounceTurn(Counter* player, bool dayEnded);
    // The banner's words as the player's turn begins.
    std::wstring TurnNoteText(const Counter* player, bool dayEnded) const;
    void PrepaerAction();
    void PlayerAction();
    // The first turn of an entered game: a computer's starts by itself, a
    // human's waits for a click on the wheel.
    void StartFirstTurn();
    // A lowered wheel comes up for the turn, the banner after it.
    void RaiseWheelForTurn();
    bool WheelIsDown() const;
    // The human's cards button may be enabled (the tutorial holds it back at first).
    bool CardsButtonAllowed() const;
    // The dialog of the stop a human stands on (null: the current player's stop).
    void ShowCorrectDialog(Stop* stop = nullptr);
    // A dialog of the game other than `exceptName` is on screen.
    bool SomeDialogsAreShowing(const std::string& exceptName = std::string());
    void CheckBankrupt(Counter* counter);
    void OnDialogHidden(const std::string& screenName);
    void FocusOnCounter(Counter* counter);
    void KeepCounterClear(Counter* counter) override;
    void CountLap(Counter* counter, int stopIndex) override;
    void PlantStartBargain();
    // The stop highlight moves to the stop, fading out and in over `period`.
    void LightStop(Stop* stop, float period);
    void PlaceStopHighlight();
    void RefreshOwnerMarks();
    bool IsFastMode() override { return g_fastMode != 0; }
    // Queued turn endings: the pause after a visit, then the next player.
    static void QueueTurnEnd(float pause);
    static void QueueNextPlayer();
    // What a newspaper page is about.
    enum NewsPage { NEWS_FINANCE, NEWS_BASE, NEWS_WIN, NEWS_LOSE, NEWS_STATISTIC };
    // Shows the page with the command its hiding sends; without a newspaper
    // screen the command follows at once, as if it had been read and closed.
    virtual void ShowNews(NewsPage page, const std::wstring& text, const std::string& capture);
    // The held-back end of the game (trigger 19) is shown now.
    void ShowPendingEnd();

    // The dialogs a stop visit opens for a human player.
    enum StopDialogKind {
        DIALOG_STOP, DIALOG_RIVALS_STOP, DIALOG_PAY_RENT, DIALOG_AUTOSHOP, DIALOG_STANDART, DIALOG_HOSPITAL,
        DIALOG_NO_MONEY
    };
    // Opens it for the stop; without that screen the turn goes on as its closing would.
    void ShowStopDialog(StopDialogKind kind, Stop* stop);
    // The world's dialog of that kind, null while it does not exist.
    Dialog* StopDialog(StopDialogKind kind);
    bool WheelLandedOnCardOrEvent();
    // A human's taxes or parking card is offered for use at its stop.
    void ShowUseCardDialog(CardDef* card);

    // ---- stop visits (GameWorldVisit.cpp) ----
    // With the board's hooks OnVehicleBought and the ones below.
    void VisitStop(Stop* stop, Counter* counter) override;
    void OnStopBought(Counter* counter, Stop* stop) override;
    void NoteStopMortgaged(Counter* owner, Stop* stop) override;
    void NoteStopRedeemed(Counter* counter, Stop* stop) override;
    void NoteStopSold(Counter* counter, Stop* stop) override;
    void NoteUpgradeSold(Counter* counter, int levels, int amount) override;
    void ShowBuyStopNote(const std::wstring& text, Stop* stop) override;
    // "visit_special_stop": the visit goes on after its newspaper.
    void VisitSpecialStop();
    // A computer's decision at its stop, then the sale wait or the money
    // check; false when the turn is settled elsewhere (wait or bankruptcy).
    bool ComputerDecides(Counter* counter, bool checkMoney);
    // Pays what a computer's sales raised to it at once, when no sale note
    // is there to pay it out.
    void PayPendingSales();
    // The taxes stop's newspaper: a drawn share of the visitor's money.
    void ShowTaxNews(Counter* counter);
    // A computer's sale waits for its note; false when no note could be shown.
    bool StartSaleNote(const std::wstring& text, Stop* stop, bool ownLayout);
    void NoteSaleWaiting(Counter* counter, const std::wstring& text, Stop* stop, bool ownLayout);
    // A human's purchase counts for the stop-buying goal.
    void AdvanceBuyingGoal(Counter* counter);
    void OnStopUpgraded(Counter* counter, Stop* stop) override;
    void OnGoodsTransported(Counter* counter, int goodsId, int amount);

    // ---- end of the day and of the game (GameWorldEnd.cpp) ----
    void EndOfDay();
    // The first due newspaper of the chain; false when none is due.
    bool NextNewspaper(bool endOfDay = false);
    void StormEnded();
    // Every investors stop shows whether a crisis runs.
    void ShowCrisisIcons(bool crisis);
    // "player_win_game" and "game_over": the level is left.
    void LeaveWon();
    void LeaveLost();
    // The profile keeps no saved game of a level that has ended.
    void ForgetSavedGame();
    // The fade from the world to a registered screen.
    void FadeTo(const char* screenName);
    float SoldStopsShare() override;
    double TotalStopsValue() const;
    float BestOwnerShare() const;
    // The player's share of all the stops' value, as every screen shows it.
    float OwnershipShare(const Counter* counter) const;
    // Whether the player's share has reached the level's goal.
    bool ReachesGoal(const Counter* counter) const;
    bool IsCrisis() override { return !states.empty() && states[kStateCrisis] != 0; }

    // ---- saved game (GameWorldSave.cpp) ----
    // Units each goods offer of a stop holds after a load.
    static constexpr int kLoadedUnits = 100000;
    // Into `document`, once a turn; the disk write comes later (WriteProfiles).
    void SaveGameWorld();
    // Resets the world and queues the five load stages.
    void LoadGameWorld();
    void LoadGameWorld1();
    void LoadGameWorld2();
    void LoadGameWorld3();
    void LoadGameWorld4();
    void LoadGameWorld5();
    // The first player's share of the stops' value, in whole percent.
    int HumanShare();
    // The start-of-turn note names the current player (also the wheel's hook).
    void ShowStartTurnNote() override;
    // The saved player is the one whose turn has just ended, and the saved
    // queue hands the turn on: the index of the next one still in the game
    // (-1 with nobody left); `newDay` tells whether the day turns with it.
    int ComingPlayer(bool* newDay) const;
    // A continued game shows the coming turn before it starts: the banner,
    // the wheel's ring and glow as the turn will show them.
    void ShowComingTurn(Counter* player, bool newDay);

    // ---- new game, restart, reload (GameWorldStart.cpp) ----
    void StartWorld();
    // Resets the world and queues the five new-game stages.
    void ReloadWorld();
    void ReloadWorld1();
    void ReloadWorld2();
    void ReloadWorld3();
    void ReloadWorld4();
    void ReloadWorld5();
    // Appends a seat for a random rival; false when colours or unused rivals
    // ran out and the seat repeats one.
    bool PickRandomRival();
    // A rival's character from the level's difficulty letters.
    static int CharacterFromDifficulty(const std::string& difficulty, int rival);
    void DeletePlayers();
    // What the program keeps beside the world and belongs to one game starts
    // afresh, so a game after another in one sitting plays as a first one.
    static void ForgetEarlierGames();
    // The display's goal-list button, for a campaign only.
    static void EnableGoalsButton(bool enabled);
    // The win bar shows the shares of the campaign only.
    static void ShowWinBar(bool shown);

    // ---- goals (GameWorldGoals.cpp) ----
    void AddGoal(Mission* mission) override;
    int FindActiveGoal(int type) override;
    void CompleteGoal(int slot) override;
    int FindPendingGoal(int type) override;
    void RemoveQueuedGoal(int index) override;
    void OnVehicleBought(Counter* counter) override;
    void RefreshGoals();
    // The level ends with this player (null: the current one) as its winner.
    void OnLevelFinished(Counter* winner);
    // Slots 0..n-1 take the queue's head; clearTail empties the others.
    void FillGoalSlots(bool clearTail);
    // The display's goal panel, flashing a slot (-1 none) and opening the list then.
    void ShowGoalPanel(int flashSlot);
    void ShowHumanShare();
    // The mission-complete dialog shows the goal just reached.
    void ShowCompletedMission(Mission* mission);
    // "1" and a digit per distinction of the won level.
    std::string StarsText() const;
    // The profile keeps the won level: state 2, share, stars and rival names.
    void RecordWonLevel(int share);
    void AnnounceLevelEnd(const std::wstring& text, const std::string& command, bool won);

    // ---- random events and cards (GameWorldEvents.cpp) ----
    void RandomEvent();
    void ExecuteEvent();
    void ReceiveCard(Counter* counter, CardDef* card);
    void WheelRandomEvent() override { RandomEvent(); }
    void WheelGiveCard(Counter* counter, CardDef* card) override;
    // The card flies from the point on the display; the turn goes on when it lands.
    void ShowReceivedCard(engPointF from);
    bool EventAllowed(const EventDef& event, const Counter* p) const;
    // An event the current player can have, or null when none can happen.
    EventDef* DrawEvent(const Counter* p) const;
    std::wstring RaisePrices(std::wstring text);
    std::wstring RaiseEstate(std::wstring text, Counter* p);
    // True when the player drives to a hospital and the visit goes on with the turn.
    bool SendToHospital(Counter* p);
    void FinishEvent();
    // Stops from the player's stop to the next hospital ahead; -1 when the
    // route comes back without one.
    int StopsToHospital(Counter* counter);

    // ---- the newspaper, the standings, the tutorial and the in-game menu
    // (GameWorldScreens.cpp) ----
    // The wheel's share news: a finance page that carries no command.
    void ShowFinanceNews(const std::wstring& text) override;
    // The standings board; false without one.
    bool ShowStatistics() override;
    // Headless runs and tests read every newspaper at once, as without a newspaper screen.
    bool newsCloseAtOnce = false;
    // The in-game menu's restart: the world starts the level anew on its next frame.
    bool restartRequested = false;
    // The tutorial's hooks, answered while a tutorial exists.
    void TutorialSetItem(int item) override;
    bool IsTutorialActive() override;
    int TutorialCurrentItem() override;
    void TutorialSetDone(int step) override;
    // Prepares the tutorial for another game: no item, nothing done, inactive.
    static void ResetTutorial();
    // The turn engine's steps of a tutorial game: the first stop bought, a
    // move about to start, a round of turns ended and a day ended.
    void TutorialStopBought();
    void TutorialBeforeMove();
    void TutorialRoundEnded();
    void TutorialDayEnded();

    // ---- the board's link (others in the groups above; the heads-up
    // display's hooks go with it) ----
    const Vehicle* GetVehicleRow(int index) override;
    int GetVehicleCount() override { return static_cast<int>(vehicles.size()); }
    const Product* GetProduct(int goodsId) override;
    MyHint* CreateGameHint(const char* name, const char* layout, const char* showAnimation,
                           const char* hideAnimation) override;
    void SetGameHintDelay(MyHint* hint, float seconds) override;
    void HideGameHint(MyHint* hint) override;
    engLayout::Listener* AddHintListener(int popup) override;
    int HintListenerIndex(int popup, engLayout::Listener* listener) override;
    void RemoveHintListener(int popup, int index) override;
    void HintSetOwner(engLayout::Listener* listener, Counter* owner) override;
    void HintSetPrice(engLayout::Listener* listener, int price) override;
    void HintSetRent(engLayout::Listener* listener, int rent) override;
    void HintSetText1(engLayout::Listener* listener, const std::wstring& text) override;
    Stop* GetStop(int index) override;
    int GetStopCount() override;
    Stop* StopAhead(int index, int n) override;
    Stop* NextStopAfter(int index) override;
    bool GetWaypoint(int index, engPointF* position, bool* nextIsStop, int* next) override;
    engPointF MapSize() override;
    void FollowCounter(Counter* counter) override;
    ActionEffect* CreateEmitterEffect(const std::string& emitter, engPointF at, float seconds) override;
    ActionEffect* CreateImageEffect(const std::wstring& picture, engPointF at, float seconds,
                                    const std::string& sound) override;
    void StartEffect(ActionEffect* effect) override;
    bool IsEffectFinished(ActionEffect* effect) override;
    void MoveEffect(ActionEffect* effect, float dx, float dy) override;
    void UpdateEffect(ActionEffect* effect, float dt) override;
    void DrawEffect(ActionEffect* effect) override;
    void DeleteEffect(ActionEffect* effect) override;
    // Answered by the heads-up display while there is one.
    void ShowPlayerMoney(Counter* counter) override;
    void AnimateMoneyChange(Counter* counter, int amount, bool animate) override;
    void HideStatusIcon(Counter* counter) override;
    void AddHistoryMessage(const std::wstring& text, const TBaseColor<int>& colour) override;
    // The wheel's and the heads-up display's requests, answered by the notes
    // and dialogs the world owns.
    void WheelOfferCards(CardDef* first, CardDef* second) override;
    void HideTurnNotes() override;
    void ShowCardDialog() override;
    double StopsValueTotal() override { return TotalStopsValue(); }
    float BestOwnerShareOfStops() override { return BestOwnerShare(); }
    void SetFollowTarget(Stop* stop, float seconds) override { LightStop(stop, seconds); }
    void FocusOnPlayer(Counter* counter) override { FocusOnCounter(counter); }
    void HideStopHint() override;

    // ---- members, in declaration order ----
    std::vector<Product> allProducts;
    std::vector<Product> levelProducts;
    Level* level = nullptr;  // owned, like every screen and runner below
    std::vector<Vehicle> vehicles;
    engImage* waypointImage = nullptr;
    Wheel* wheel = nullptr;
    GameScreen* camera = nullptr;
    VarAnimation* varAnimation = nullptr;
    NoteRent* noteRent = nullptr;
    NoteBuyStop* noteBuyStop = nullptr;
    NoteStartStop* noteStartStop = nullptr;
    NoteStartTurn* noteStartTurn = nullptr;
    DialogStop* dialogStop = nullptr;
    DialogRivalsStop* dialogRivalsStop = nullptr;
    DialogAutoshop* dialogAutoshop = nullptr;
    StandartDialog* standartDialog = nullptr;
    TradeDialog* tradeDialog = nullptr;
    DialogHospitalIn* dialogHospitalIn = nullptr;
    DialogPayRent* dialogPayRent = nullptr;
    DialogNoMoney* dialogNoMoney = nullptr;
    UseCardDialog* useCardDialog = nullptr;
    DialogBuyPlace* dialogBuyPlace = nullptr;
    CardDialog* cardDialog = nullptr;
    StatisticDialog* statisticDialog = nullptr;
    ScreenShadow* screenShadow = nullptr;
    DialogMissionComplete* dialogMissionComplete = nullptr;
    MessageDialog* messageDialog = nullptr;
    Newspaper* newspaper = nullptr;
    WonGame* wonGame = nullptr;
    DialogTips* dialogTips = nullptr;
    HumanCardDialog* humanCardDialog = nullptr;
    Storm* storm = nullptr;
    Prompt* warningPrompt = nullptr;  // not owned
    Prompt* helpPrompt = nullptr;     // not owned
    engXml document;
    bool savePending = false;
    float saveTimer = 0.0f;
    CardDef receivedCard;
    MySound* soundReceiveCard = nullptr;
    std::vector<int> states;
    bool dragging = false;
    int curLevel = 0;
    engPointF dragPoint{0.0f, 0.0f};
    std::vector<CompetitorFace> competitorFaces;
    int numComp = 0;
    std::vector<Counter*> players;  // owned, in turn order
    Counter* winner = nullptr;
    std::unique_ptr<EventDef> currentEvent;
    int lotteryWin = 0;
    // What the investors paid (negative: took) at this turn's visit, for the
    // special-stop dialog to tell; empty once the turn passes.
    std::optional<int> investorsResult;
    // How this turn's visit of the tax office went, for the special-stop
    // dialog to tell; empty once the turn passes.
    struct TaxesVisit {
        bool cardUsed = false;
        int paid = 0;  // 0 without a card: too little money to tax
    };
    std::optional<TaxesVisit> taxesVisit;
    CardLayout* cardLayout = nullptr;
    NewsLayout* newsLayout = nullptr;
    int days = 0;
    int numPlayers = 0;
    int curPlayer = 0;
    int prevPlayer = 0;
    int laps = 0;
    WorldMapLayout* worldMapLayout = nullptr;
    engParticleEmitterRef* stopHighlight = nullptr;     // owned
    engParticleEmitterRef* counterHighlight = nullptr;  // owned
    Stop* lightStop = nullptr;
    int lightStopIndex = -1;
    // The stop highlight blinks in steps of this many seconds.
    static constexpr float kHighlightBlink = 0.25f;
    float highlightTime = 0.0f;
    bool highlightOn = false;
    // Moving the highlight to a newly lit stop: it fades out over the period
    // on the old stop, jumps, and fades in on the new one (the turn change
    // sets the period and starts the fade-out).
    float highlightPeriod = 0.5f;
    bool highlightFadingOut = false;
    bool highlightFadingIn = false;
    Counter* highlightedCounter = nullptr;
    float counterHighlightTime = 0.0f;  // dropped after 5 s
    std::list<LayoutWrapper*> saleNotes;  // owned sale notes
    engImage* startIcon = nullptr;
    int goalSlotCount = 3;
    std::vector<Mission*> goalQueue;
    std::vector<Mission*> goalSlots;
    EngineDateTime startTime{};
    int levelSumOfTheCrisis = 0;
    int levelNumStopsToEndCrisis = 0;
    int levelStartMoney = 0;
    int levelNumCompetitors = 0;
    std::string levelDifficulty;
    bool loading = true;
    bool loadFrameDrawn = false;
    engTaskQueue tasks;
    LayoutWrapper* loadingScreen = nullptr;  // owned; the progress screen of the staged load
    int tourLeg = 0;
    float tourTime = 0.0f;
    float tourLegTime = 0.0f;
    bool touring = false;
    engXml loadDocument;
    engXmlElement savedGame;
    MySound* soundBuySell = nullptr;
    MySound* soundNewTask = nullptr;
    MySound* soundSirena = nullptr;
    MySound* soundNewVehicle = nullptr;
    bool waitingSoldStops = false;
    std::vector<int> modifiedProducts;  // product indices whose price range changed
    int lapsSinceStatistic = 0;
    int loadFramesDrawn = 0;
    // The set-up's parts, in order; the next one to run.
    void SetUpTradeAndTurnNote();  // the note readies its pictures: a part's worth
    void SetUpNotesAndCards();
    void SetUpStopDialogs();
    void SetUpNews();
    void SetUpDisplay();
    static constexpr int kSetUpParts = 5;
    int setUpPart = kSetUpParts;
    bool setUpInParts = false;
    bool justLoaded = false;
    std::vector<std::string> dialogNames;
    bool notReady = true;
    // The start-of-turn banner waits for the lowered wheel to come up.
    bool startNoteArmed = false;
    engPointF lastPointer{0.0f, 0.0f};  // the last pointer position seen
    // Zoom targets in 1/70 of the scale: the last applied and the map's
    // minimum; -1 until the first zoom over the current map.
    float zoomLastTarget = -1.0f;
    float zoomMinTarget = -1.0f;
};
