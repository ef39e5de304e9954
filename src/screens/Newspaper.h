// The newspaper: a front page that spins in over the game at its turning
// points (finance and city news, the winner's and the loser's page, the
// league of the three richest), holds the turn until the player puts it
// away, and then hands its stored command to the game world so the turn
// goes on where the world left it. One layout holds every page; each kind of
// news shows its own panel.
//
// A paper that arrives while another is up or leaving waits for it: the
// first one's saved screen state and command stay intact and the second
// follows once it is gone.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/Variant.h"
#include "world/LayoutWrapper.h"

class Counter;
class MySound;

class Newspaper : public LayoutWrapper {
public:
    enum Page { PAGE_FINANCE, PAGE_BASE, PAGE_WIN, PAGE_LOSE, PAGE_STATISTIC };

    Newspaper();

    void Init() override;
    void OnEvent(LayoutRequest* event) override;

    // Fill one page; the others are hidden.
    void ShowFinanceNews(const std::wstring& text);
    void ShowBaseNews(const std::wstring& text);
    void ShowLoseNews(const std::wstring& text);
    void ShowWinNews(const std::wstring& text, Counter* winner);
    void ShowStatistic();
    // The command sent to the game world once the paper is put away.
    void SetCapture(const std::string& command);

    using LayoutWrapper::Show;
    // Spins in and holds the turn. Refused (logged) while a paper is up.
    virtual void Show();
    // Spins away; the command follows when the paper is gone.
    virtual void Hide();

    // Fills, captures and shows now, or keeps the whole page for later when
    // a paper is up.
    void Post(Page page, const std::wstring& text, Counter* winner, const std::string& command);

    // "%04d" of the year in place of the lowest placeholder of `s`.
    static std::wstring& FormatYear(std::wstring& s, uint16_t year);
    // The month and year of today, "MM/YYYY".
    static std::wstring Today();

    bool IsUp() const { return state == 0; }
    int GetState() const { return state; }
    bool IsShown() const { return shown; }
    bool IsAward() const { return award; }
    const std::string& GetCommand() const { return command; }
    const std::wstring& GetCaptureText() const { return captureText; }
    size_t WaitingCount() const { return waiting.size(); }

private:
    struct Waiting {
        Page page;
        std::wstring text;
        Counter* winner;
        std::string command;
    };

    void Fill(Page page, const std::wstring& text, Counter* winner);
    // One of the pages that carry a single text.
    void ShowTextPage(const char* panel, const char* textVar, const std::wstring& text);
    // Shows the one panel among the six; "statistic" and "papper" are set by the caller.
    void ShowPanel(const char* panel);
    void Set(const char* var, const engVariant& value);
    void SetVisible(const char* var, bool on);
    void Spin(float from, float to, float fromAngle, float toAngle);
    void OnHidden();
    // Up, or read and spinning away.
    bool Busy() const { return state == 0 || hideArmed; }

    int state = 1;
    bool shown = false;
    bool hideArmed = false;
    bool award = false;
    std::string command;
    std::wstring captureText;
    std::vector<ScreenEntry> savedScreens;
    MySound* newspaperSound = nullptr;
    MySound* awardSound = nullptr;
    std::deque<Waiting> waiting;
};

// A bare page with a hide button over the same layout. No flow of the game
// shows it; the world's news flag that would let its button act stays off.
class NewsLayout : public LayoutWrapper {
public:
    NewsLayout();

    void OnEvent(LayoutRequest* event) override;
    int OnMouse(int action, int x, int y) override;
    void Hide();
};
