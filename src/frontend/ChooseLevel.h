// The level choice "ChooseLevel": three tiles, one per level of the current
// profile, each continuing or starting its level in the game type the main
// menu chose. Campaign tiles open one after another and show the level's
// figures and earned stars; custom-game tiles tell which levels may be
// played and whether a custom game is saved for them.
#pragma once

#include "board/Profile.h"
#include "world/LayoutWrapper.h"
#include "world/LevelChoice.h"

class engLayoutHint;
class GameWorld;
class MessageDialog;
class MySound;

class ChooseLevel : public LayoutWrapper, public BlackoutInterface, public MessageListener, public LevelChoice {
public:
    static constexpr int kTiles = 3;
    static constexpr int kStars = 6;
    // Seconds between two revealed stars.
    static constexpr float kStarStep = 0.5f;

    ChooseLevel();
    ~ChooseLevel() override;

    void Init() override;
    void OnEvent(LayoutRequest* request) override;
    void OnUpdate(float dt) override;
    int OnMouse(int action, int x, int y) override;
    void OnBlackoutShow() override { FillLevels(); }
    void OnBlackoutHide() override { HideScreen(); }
    void OnMessageResult(std::string dialogName, std::string answer) override;

    // Entering: shows the screen alone and fills the tiles.
    void FillLevels();
    void HideScreen();
    void Back();
    void StartSlot(int n);
    // Marks the next level's tile; any other value hides every mark.
    void HighlightSlot(int n) override;
    void UpdateStars(float dt);
    static void DeleteGameWorld(GameWorld* world);

    int GetStarsToShow() const { return starsToShow; }
    int GetStarsShown() const { return starsShown; }
    MessageDialog* GetMessageDialog() const { return messageDialog; }
    engLayoutHint* GetHint() const { return hint; }

private:
    void FillCampaignTile(int l);
    void FillCustomTile(int l);
    void ShowHintGroup(int l, bool show);
    void HideStars(int l);
    void ShowEarnedStars(int l, const std::string& stars);
    void RecordFigures(int l, const ProfileLevel& record);
    void FileFigures(int l);
    void AskQuestion(const char* layoutName, const char* screenName);
    void EnterWorld(int level);

    MessageDialog* messageDialog = nullptr;
    engLayoutHint* hint = nullptr;
    int starsToShow = 0;
    int starsShown = 0;
    float starTimer = 0.0f;
    MySound* starSound = nullptr;
    bool starSoundFound = false;
};
