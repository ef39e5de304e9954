// The tutorial of the campaign's first city: an overlay that shows one
// explanatory panel (an item) at a time over the running game, holds back
// the buttons the player should not use yet, and moves on when the player
// does what the item explains or clicks its big button. Most items are shown
// by the screens themselves when their situation first arises; the tutorial
// keeps the current item, the time since it appeared, the one-time done
// flags, and shares the numbered trigger flags with the rest of the game.
// Skipping (after a question) or reaching the end releases every block.
#pragma once

#include <string>
#include <vector>

#include "app/Xml.h"
#include "world/LayoutWrapper.h"

class engLayoutObject;
class MessageDialog;

class Tutorial : public LayoutWrapper, public MessageListener {
public:
    static constexpr int kItems = 24;
    static constexpr int kDoneFlags = 11;

    // The one tutorial, made on first use.
    static Tutorial* Instance();
    // The tutorial when it has been made, else null: screens that only
    // report to it do not make it.
    static Tutorial* Existing();
    // Leaves with the game world that used it.
    static void Destroy();

    void Init() override;
    // Hides the current item and shows n (-1 none) with the blocks it brings.
    void SetItem(int n);
    // The same for the screens that show an item directly, without blocks.
    void ShowItem(int k);
    void Reset();
    // Ends the tutorial and releases every block.
    void Finish();
    void OnEvent(LayoutRequest* event) override;
    void OnUpdate(float dt) override;
    int OnMouse(int action, int x, int y) override;
    void OnMessageResult(std::string messageName, std::string answer) override;
    // The "Tutorial" element of a saved game.
    void Save(engXmlElement parent);
    void Load(engXmlElement saved);

    bool Done(int flag) const;
    void SetDone(int flag);
    // The skip button goes while the standings are open.
    void ShowSkipButton(bool on) { ShowObject("skip_button", on); }
    // The skip button belongs to the board: it keeps off every window.
    void DrawBelow() override;
    // The skip button's screen box (x, y, w, h) while it is drawn; false when it is not.
    bool GetSkipButtonBox(float box[4]);
    // The screen's object "tut_6" and the like, for the dialogs that point with them.
    engLayoutObject* FindObject(const char* var);

    int curItem = -1;
    bool flBlocked = false;
    bool flGrabMouse = false;
    float timer = 0.0f;
    std::vector<std::string> items;
    std::vector<int> done;
    MessageDialog* skipDialog = nullptr;
    // Off on the welcome and through the opening flight.
    bool skipOffered = true;

private:
    Tutorial();
    ~Tutorial() override;

    void ShowObject(const char* var, bool on);
    void HideCurrent();
    void Step(int by);
    void OnBigButton();
    bool OnOwnButton(int x, int y);
};
