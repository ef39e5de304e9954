/*
 * Shows the newspaper over the game as a finance, base, win, lose or statistics page. It spins in
 * with a sound while the music fades down, then spins out. Post fills a page, records the command
 * and shows it, or queues it while Busy() reports a paper. Show saves the screen stack and pauses
 * the command manager. Hide spins the paper away, and the animation end that follows an armed hide
 * runs OnHidden: restore screens, unpause, send the command to the world, then post the next
 * waiting paper. state 0 means up or spinning in, and 1 means spinning away or gone. NewsLayout
 * loads the same layout and only hit-tests its hide button.
 */
#include "screens/Newspaper.h"

#include <algorithm>
#include <cstdio>

#include "app/Engine.h"
#include "app/StringUtil.h"
#include "app/Variant.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/Share.h"
#include "layout/Layout.h"
#include "layout/LayoutAnimation.h"
#include "layout/LayoutObject.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "screens/ScreenTools.h"
#include "world/GameWorld.h"
#include "world/MyHint.h"
#include "world/ScreenNames.h"
#include "world/VarAnimation.h"

namespace {

constexpr float kSpinTime = 1.2f;
constexpr float kSpinTurns = 720.0f;
constexpr float kSmallScale = 0.1f;
constexpr float kSoundInTime = 2.0f;
constexpr float kSoundOutTime = 0.4f;
constexpr float kMusicDownTime = 1.0f;
constexpr float kMusicUpTime = 0.8f;
constexpr int kLeaguePlaces = 3;

// ShowPanel makes exactly one of these visible and hides the rest.
const char* const kPanels[] = {"fin_news", "base_news", "auto_news", "base_win", "base_lose", "papper"};

bool TutorialRuns() {
    const std::vector<int>& t = GlobalData::Instance()->triggers;
    // Checks the vector's size before reading the tutorial trigger.
    return t.size() > kTriggerTutorial && t[kTriggerTutorial] != 0;
}

Level* WorldLevel() { return g_gameWorld ? g_gameWorld->level : nullptr; }

// A share of all the stops' value in whole per cent.
int PercentOfStops(double value) {
    // With no world the total is 0.
    return SharePercent(StopsShare(value, g_gameWorld ? g_gameWorld->TotalStopsValue() : 0.0));
}

std::wstring FaceName(const Counter* c) { return screens::PicturePath(c->faceImage); }

}  // namespace

Newspaper::Newspaper() { name = ScreenName::kNewspaper; }

void Newspaper::Init() {
    if (!layout) layout = new engLayout();
    layout->Load("newspaper");
    layout->Acquire();
    ShowPanel("fin_news");
    // papper is 0 on every page except the win page.
    Set("papper", engVariant(0));
    SetVisible("statistic", false);
    ScreenManager::Instance()->Register(name, this);
    MySoundManager* sounds = MySoundManager::Instance();
    newspaperSound = sounds->Find("newspaper");
    awardSound = sounds->Find("award");
    award = false;
    // A new game starts with no paper up and none waiting.
    state = 1;
    shown = false;
    hideArmed = false;
    waiting.clear();
}

void Newspaper::Set(const char* var, const engVariant& value) {
    // Variables missing from the layout are skipped.
    if (layout && layout->FindObject(var)) layout->ThrowRequest(REQUEST_VALUE, var, value);
}

void Newspaper::SetVisible(const char* var, bool on) {
    if (layout && layout->FindObject(var)) layout->ThrowRequest(REQUEST_VISIBLE, var, engVariant(on));
}

void Newspaper::ShowPanel(const char* panel) {
    for (const char* p : kPanels) SetVisible(p, std::string(p) == panel);
}

void Newspaper::ShowTextPage(const char* panel, const char* textVar, const std::wstring& text) {
    ShowPanel(panel);
    Set("papper", engVariant(0));
    SetVisible("statistic", false);
    Set(textVar, engVariant(text));
    // Kept only for the traces in Show and OnHidden.
    captureText = text;
}

void Newspaper::ShowFinanceNews(const std::wstring& text) { ShowTextPage("fin_news", "news_capture", text); }

void Newspaper::ShowBaseNews(const std::wstring& text) { ShowTextPage("base_news", "txt_base_news", text); }

void Newspaper::ShowLoseNews(const std::wstring& text) { ShowTextPage("base_lose", "txt_base_lose", text); }

void Newspaper::ShowWinNews(const std::wstring& text, Counter* winner) {
    ShowPanel("base_win");
    SetVisible("papper", true);
    Set("papper", engVariant(1));
    SetVisible("statistic", false);
    // Makes the next Show play the award sound instead of the newspaper sound.
    award = true;
    Set("txt_base_win", engVariant(text));
    captureText = text;
    Set("winer_date", engVariant(Today()));
    if (!winner) return;
    Set("winer_money", engVariant(FormatMoney(winner->money)));
    Set("winer_face", engVariant(FaceName(winner)));
    // The winner's share of all stops' value, in whole per cent.
    Set("winer_percent", engVariant(PercentOfStops(winner->GetOwnershipsValue())));
}

void Newspaper::ShowStatistic() {
    award = false;
    for (const char* p : kPanels) SetVisible(p, false);
    Set("papper", engVariant(0));
    SetVisible("statistic", true);
    if (Level* level = WorldLevel()) Set("city_name", engVariant(level->GetLocalizedName()));

    struct Entry {
        Counter* player;
        int value;
    };
    std::vector<Entry> league;
    if (g_gameWorld) {
        for (Counter* c : g_gameWorld->players) {
            if (!c || c->flIsBankrupt) continue;
            const int value = c->GetOwnershipsValue();
            // Bankrupt players and negative values stay out of the league.
            if (value >= 0) league.push_back({c, value});
        }
    }
    // Richest first; equal values keep the world's order.
    std::stable_sort(league.begin(), league.end(), [](const Entry& a, const Entry& b) { return a.value > b.value; });

    Set("date_statistic", engVariant(Today()));
    for (int p = 1; p <= kLeaguePlaces; ++p) {
        const std::string n = std::to_string(p);
        const bool present = p <= static_cast<int>(league.size());
        // Places past the league's size are hidden; with two players, place 3 is hidden.
        for (const char* base : {"name", "procent", "face", "sum"}) SetVisible((base + n).c_str(), present);
        if (!present) continue;
        const Entry& e = league[static_cast<size_t>(p - 1)];
        Set(("name" + n).c_str(), engVariant(e.player->GetName()));
        Set(("procent" + n).c_str(), engVariant(PercentOfStops(e.value)));
        Set(("face" + n).c_str(), engVariant(FaceName(e.player)));
        // Values under 1000 are shown whole; 25000 shows FormatMoney(25) followed by K.
        const std::wstring sum = e.value < 1000 ? FormatMoney(e.value) : FormatMoney(e.value / 1000) + L"K";
        Set(("sum" + n).c_str(), engVariant(sum));
    }
}

// The command is sent once, by OnHidden.
void Newspaper::SetCapture(const std::string& name) { command = name; }

void Newspaper::Spin(float from, float to, float fromAngle, float toAngle) {
    if (!layout) return;
    engLayoutAnimation spin;
    engLayoutAnimation::Value* scale = spin.AddValue(engLayoutAnimation::kScale, "SineOut");
    scale->SetBeginUniform(from);
    scale->SetEndUniform(to);
    scale->SetTime(kSpinTime);
    engLayoutAnimation::Value* angle = spin.AddValue(engLayoutAnimation::kAngle, "SineOut");
    angle->SetBeginUniform(fromAngle);
    angle->SetEndUniform(toAngle);
    angle->SetTime(kSpinTime);
    // The duration is recomputed after both values are added.
    spin.RecalcDuration();
    layout->AddAnimation(spin, false, nullptr);
}

void Newspaper::Show() {
    screens::Trace("Show Newspaper capture:");
    screens::Trace(captureText);
    if (Busy()) {
        // Taking the screens again would save the first paper's stack over
        // the game's: this one is refused and the caller posts it instead.
        screens::Trace("Some newspaper is showed before");
        return;
    }
    ScreenManager* screens = ScreenManager::Instance();
    screens->SaveState(savedScreens);
    screens->Hide(name);
    // During the tutorial the paper goes below the tutorial screen, so the tutorial stays on top.
    if (TutorialRuns() && screens->IsShown(ScreenName::kTutorial))
        screens->ShowBelow(ScreenName::kTutorial, name, 1, 1, 1, 1, 1);
    else
        screens->Show(name, 1, 1, 1, 1, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_UPDATE, 1);
    // These screens keep updating beneath the exclusive paper.
    for (const char* live : {ScreenName::kUI, ScreenName::kGameWorld, ScreenName::kNoteStartTurn,
                             ScreenName::kNoteBuyStop, ScreenName::kNoteStartStop})
        screens->SetScreenFlag(live, SCREEN_FLAG_UPDATE, 1);
    screens->SetScreenFlag(ScreenName::kUI, SCREEN_FLAG_MOUSE, 1);
    ComandManager::Instance()->paused = true;
    // From 0.1 scale to full while turning 720 degrees, over 1.2 seconds.
    Spin(kSmallScale, 1.0f, 0.0f, kSpinTurns);
    // shown becomes true only when this spin's animation end arrives.
    state = 0;
    if (MySound* sound = award ? awardSound : newspaperSound) sound->FadeTo(kSoundInTime);
    if (Level* level = WorldLevel()) level->FadeMusic(kMusicDownTime);
}

void Newspaper::Hide() {
    // Armed only when the paper was up; a Hide with state already 1 never reaches OnHidden.
    hideArmed = state == 0;
    if (hideArmed) {
        // Read: the mouse goes back to the game's screens at once, so the
        // player's next click (the wheel's Spin, as often as not) is not lost
        // to a paper that is only spinning away. It acts when the paper has
        // gone and the rest of the screens' state is back.
        ScreenManager* screens = ScreenManager::Instance();
        for (const ScreenEntry& e : savedScreens)
            if (e.screen) screens->SetScreenFlag(e.screen->GetName(), SCREEN_FLAG_MOUSE, e.flags[SCREEN_FLAG_MOUSE]);
        screens->SetScreenFlag(name, SCREEN_FLAG_MOUSE, 0);
    }
    // Picked before award is cleared, so the sound that started is the one faded out.
    MySound* sound = award ? awardSound : newspaperSound;
    shown = false;
    award = false;
    Spin(1.0f, kSmallScale, kSpinTurns, 0.0f);
    state = 1;
    if (sound) sound->Fade(false, kSoundOutTime);
    if (Level* level = WorldLevel()) level->RiseMusic(kMusicUpTime);
}

void Newspaper::Fill(Page page, const std::wstring& text, Counter* winner) {
    switch (page) {
        case PAGE_FINANCE: ShowFinanceNews(text); break;
        case PAGE_BASE: ShowBaseNews(text); break;
        case PAGE_WIN: ShowWinNews(text, winner); break;
        case PAGE_LOSE:
            // Only the lose page clears award; finance and base keep its value.
            award = false;
            ShowLoseNews(text);
            break;
        case PAGE_STATISTIC: ShowStatistic(); break;
    }
}

void Newspaper::Post(Page page, const std::wstring& text, Counter* winner, const std::string& name) {
    // One paper at a time: a paper still spinning away has its command and
    // its saved screens to hand back first.
    if (Busy()) {
        screens::Trace("Some newspaper is showed before");
        // Queued with its own command, to be posted from OnHidden.
        waiting.push_back({page, text, winner, name});
        return;
    }
    Fill(page, text, winner);
    SetCapture(name);
    Show();
}

void Newspaper::OnHidden() {
    ScreenManager::Instance()->RestoreState(savedScreens);
    ComandManager::Instance()->paused = false;
    award = false;
    screens::Trace("Hide Newspaper with capture:");
    screens::Trace(captureText);
    // Sent once: a later paper without its own command repeats nothing.
    const std::string sent = command;
    command.clear();
    if (!sent.empty() && g_gameWorld) g_gameWorld->SetComand(sent);
    // The command may have brought a paper of its own; a waiting one follows that.
    if (state == 1 && !waiting.empty()) {
        Waiting next = waiting.front();
        waiting.pop_front();
        Post(next.page, next.text, next.winner, next.command);
    }
}

void Newspaper::OnEvent(LayoutRequest* event) {
    if (LayoutRequest::IsClick(*event)) {
        // The hide button works only after the spin-in has ended.
        if (LayoutRequest::IsNamed(*event, "but_hide") && shown) Hide();
        return;
    }
    if (!LayoutRequest::IsAnimEnd(*event)) return;
    if (state == 1) {
        // Only the hide that followed a show ends a paper, once.
        if (!hideArmed) return;
        hideArmed = false;
        OnHidden();
    } else {
        // Any animation end while state is 0 marks the paper as fully shown.
        shown = true;
    }
}

std::wstring& Newspaper::FormatYear(std::wstring& s, uint16_t year) {
    // The year as four digits.
    return FormatIntToString(s, L"%04d", year);
}

std::wstring Newspaper::Today() {
    EngineDateTime now;
    if (g_engine) g_engine->GetLocalTime(&now);
    // Filled with the month as two digits and then the year as four. With no engine the date keeps
    // its default values.
    std::wstring date = L"%1/%2";
    FormatByte(date, L"%02d", static_cast<uint8_t>(now.Month()));
    FormatYear(date, static_cast<uint16_t>(now.Year()));
    return date;
}

// ---------------------------------------------------------------- NewsLayout

NewsLayout::NewsLayout() {
    // Loads and registers in the constructor, unlike Newspaper, which does so in Init.
    name = ScreenName::kNews;
    layout = new engLayout();
    layout->Load("newspaper");
    layout->Acquire();
    ScreenManager::Instance()->Register(name, this);
}

void NewsLayout::OnEvent(LayoutRequest* event) {
    // The world never raises its news flag, so the shell's button never acts.
    (void)event;
}

void NewsLayout::Hide() {
    if (!g_gameWorld) return;
    // In fast mode the news pause animation is removed first. The world is then told it ended
    // either way, so the game goes on.
    if (g_gameWorld->IsFastMode() && g_gameWorld->varAnimation) g_gameWorld->varAnimation->RemoveAnimation("news_pause");
    g_gameWorld->OnAnimationEnd("news_pause");
}

int NewsLayout::OnMouse(int /*action*/, int x, int y) {
    engLayoutObject* button = layout ? layout->FindObject("but_hide") : nullptr;
    if (!button) return 0;
    const float p[2] = {static_cast<float>(x), static_cast<float>(y)};
    // Returns 1, and hides the stop hint, only for points inside the hide button's box; otherwise
    // 0.
    if (!button->GetOBB().Contains(p)) return 0;
    if (MyHint* hint = GlobalData::Instance()->stopHint) hint->Hide();
    return 1;
}
