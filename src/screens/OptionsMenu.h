// The pause menu of a running game: resume, the full options screen, restart
// the level, back to the main menu (each of the last two asked first), a
// full-screen switch and the two volumes, written to options.xml at once.
#pragma once

#include <string>
#include <vector>

#include "world/LayoutWrapper.h"

class MessageDialog;

// The front end's options screen as this menu opens it; it comes back
// through OptionsMenu::ShowAfterOptions when it closes.
class GameOptionsScreen {
public:
    virtual ~GameOptionsScreen() = default;
    virtual void ShowFromGame() = 0;
};

class OptionsMenu : public LayoutWrapper, public MessageListener {
public:
    enum State { SHOWN = 0, TO_RESUME = 1, TO_OPTIONS = 2 };

    OptionsMenu();
    ~OptionsMenu() override;

    void Init() override;
    using LayoutWrapper::Show;
    // Fades in over the game and takes the mouse, keys and update.
    void Show() override;
    void OnEvent(LayoutRequest* event) override;
    void HideToResume();
    void HideToOptions();
    void ShowAfterOptions();
    void OnMessageResult(std::string messageName, std::string answer) override;

    int GetState() const { return state; }
    MessageDialog* GetDialog() const { return dialog; }

private:
    void Ask(const char* layoutName, const char* screenName);
    void Fade(const char* var, float from, float to);
    void ShowVolumes();
    // Whether leaving now keeps a game to continue.
    static bool GameIsSaved();
    void ExitToMainMenu();
    void Restart();

    int state = SHOWN;
    std::vector<ScreenEntry> savedScreens;
    MessageDialog* dialog = nullptr;
    bool fullscreenEchoSeen = false;
};
