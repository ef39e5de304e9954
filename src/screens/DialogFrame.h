// What every modal dialog of a turn shares: it sits directly below the
// heads-up display, takes the mouse and keys from everything but the display
// and the tutorial, dims the board with the shadow, fades in and out on its
// layout's root, and on closing hands the input back as it found it and lets
// the turn go on ("next_player", then "prepare_action").
//
// The dialogs build their own show and close from the steps below, because
// each departs from the common order in small ways.
#pragma once

#include <string>

#include "app/Types.h"
#include "app/Variant.h"
#include "world/LayoutWrapper.h"

class Counter;
class engLayout;
class engLayoutHintListener;
class ScreenShadow;
class Stop;

namespace dialogframe {

constexpr float kFadeTime = 0.3f;
// A hide end clears hovers with a pointer move off the screen and runs every
// animation left to its end with one long update.
constexpr int kOffScreen = -100;
constexpr float kFlushTime = 10.0f;

// A fresh layout loaded and acquired in place of `old`, which is deleted.
engLayout* ReloadLayout(engLayout* old, const std::string& layoutName);
// Fades the alpha of the layout's root from `from` to `to` in 0.3 s.
void FadeLayout(engLayout* layout, float from, float to, const char* easing);

int Trigger(int index);
void SetTrigger(int index, int value);
int GameType();

// The game world's shadow; null outside a game world.
ScreenShadow* Shadow();
// Shown unless it is already shown or fading in.
void ShowShadow();
void FadeOutShadow();

// The hint pop-ups of the map go away (the player's own stop's stays).
void HideHintPopups();
// Heads-up display calls.
void HideGoalList();
void EnableCardsButton(bool on);
void AddHistoryMessage(const std::wstring& text);

// The tutorial's hooks; without a tutorial nothing is done and nothing shown.
bool TutorialDone(int flag);
void SetTutorialDone(int flag);
void TutorialSetItem(int item);
void TutorialShowItem(int item);
int TutorialCurrentItem();

// The current player of the game world; null outside a game.
Counter* CurrentPlayer();
// Appends the two commands that end a move, after a trace line.
void QueueNextTurn(const char* logText);
void Trace(const char* text);
// The warning prompt with a localised text for five seconds; nothing when it does not exist.
void Warn(const char* textKey);

}  // namespace dialogframe

// The common fields and steps of the dialogs. The layout owns the hint listener.
class FrameDialog : public LayoutWrapper, public Dialog {
public:
    FrameDialog(const char* screenName, const char* layoutName, bool withHints);

    // Loads the layout, installs the hint listener and registers the screen.
    void Init() override;

    bool IsOpen() const { return shown; }

    // Shared by every dialog of this kind, named as the dialogs' rules name them.
    bool shown = false;
    int closing = 0;
    bool handOver = false;
    engLayoutHintListener* hints = nullptr;

protected:
    // Requests to the dialog's own layout.
    void SetValue(const char* var, const engVariant& value);
    void SetEnabled(const char* var, bool on);
    void SetVisible(const char* var, bool on);
    void SetColor(const char* var, const TBaseColor<int>& color);
    // The object's name with a decimal index appended.
    static std::string Indexed(const char* base, int index);

    // The alpha of the root from `from` to `to` in 0.3 s.
    void Fade(float from, float to, const char* easing);
    void FadeIn(const char* easing = "SineIn") { Fade(0.0f, 1.0f, easing); }
    // Also arms the hide end, which then runs once.
    void FadeOut(const char* easing = "SineIn");
    // The dialog goes directly below "UI" and alone takes the mouse and keys.
    void TakeInput();
    // How a show treats the shadow: not at all, shown unless already up, or
    // always started afresh.
    enum class Veil { kNone, kIfHidden, kRestart };
    // The stack saved, the shadow, the input taken and the display kept
    // live: the middle of most shows.
    void TakeInputOverBoard(Veil veil);
    // The fade-in starts and the dialog counts as open.
    void Opened();
    // "UI" keeps updating and hearing the mouse.
    void KeepHudLive();
    // The tutorial keeps hearing the mouse and updating.
    void KeepTutorialLive();
    // True once for the "animend" of `root` that ends a fade-out.
    bool IsHideEnd(const LayoutRequest& event, const char* root = "base");
    void ClearHover();
    // The hide end that hands the input back and ends the move.
    void EndMove(const char* logText);
    // Hides this dialog and opens trading for the current stop, whose close
    // then ends the move for both. False, with nothing done, when there is
    // no trade screen: the caller closes normally so the turn goes on.
    bool HandOverToTrade();

    // The stop's picture and its information text as a hint of "img_attractions".
    void FillPicture(const Stop* stop);
    void FillInfo(const Stop* stop);
    // Goods of a trading stop with their bargain or profit marks; true when
    // the player can sell some goods here at a profit.
    bool FillGoods(const Stop* stop, const Counter* player);

    std::string layoutName;
    bool withHints = false;
    bool hideEndArmed = false;
};
