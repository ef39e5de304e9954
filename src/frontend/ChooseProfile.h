// The profile screens: the list of up to five profiles "ChooseProfile"
// (choose, delete after a question, rename, new), the new-profile screen
// "NewProfile" with name, colour and face, and the renaming screen
// "NewPlayerName". The list owns the other two.
#pragma once

#include <string>
#include <vector>

#include "world/LayoutWrapper.h"
#include "world/ScreenManager.h"

class MessageDialog;

// Makes a name unique among the profiles other than `skip`: "Anna", then
// "Anna.1", "Anna.2", ..., each as the profiles file keeps it.
std::wstring UniqueProfileName(const std::wstring& base, int skip);

class NewProfile : public LayoutWrapper {
public:
    // What follows the closing.
    enum Mode { kModeCampaign = 0, kModeCustom = 1, kModeMenu = 2, kModeList = 3 };

    NewProfile();

    void Init() override;
    void OnEvent(LayoutRequest* request) override;
    // Opens the screen with a placeholder profile appended to the list.
    void Show(int mode);
    using LayoutWrapper::Show;
    // Common end of OK and Cancel.
    void Close();

    int GetMode() const { return mode; }
    int GetIndex() const { return index; }

private:
    void ShowColour();
    void ShowFace();

    std::vector<ScreenEntry> savedScreens;
    int index = 0;
    std::wstring typedName;
    int mode = kModeList;
};

class NewProfileName : public LayoutWrapper {
public:
    NewProfileName();

    void Init() override;
    void OnEvent(LayoutRequest* request) override;
    // Opens the screen for the profile at that index.
    void Show(int profileIndex);
    using LayoutWrapper::Show;

    int GetIndex() const { return index; }

private:
    void Close();

    std::vector<ScreenEntry> savedScreens;
    int index = 0;
    std::wstring typedName;
};

class ChooseProfile : public LayoutWrapper, public MessageListener {
public:
    static constexpr int kRows = 5;

    static ChooseProfile* Instance();

    ~ChooseProfile() override;

    void Init() override;
    void OnEvent(LayoutRequest* request) override;
    void OnMessageResult(std::string messageName, std::string answer) override;
    // Names the list and the two profile screens it owns; each is set up
    // when first shown.
    void SetUpOnFirstShow();

    // Opens the list over the main menu. (Show() is the screen's set-up.)
    void ShowList();
    void Hide();
    void FillList();
    void DeleteProfile(int index);

    NewProfile& GetNewProfile() { return newProfile; }
    NewProfileName& GetNewProfileName() { return newProfileName; }
    int GetSelected() const { return selected; }
    int GetShowState() const { return showState; }

private:
    ChooseProfile();
    void EnableButtons();

    NewProfile newProfile;
    int showState = 1;
    int selected = -1;
    NewProfileName newProfileName;
    MessageDialog* question = nullptr;
};
