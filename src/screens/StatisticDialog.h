// The standings: one panel per player, ranked by the value of the stops the
// player owns. Each panel is a header with a drawer beneath it that lists the
// player's stops five at a time; exactly one drawer is open, and clicking a
// closed header slides the open drawer shut and this one open, the panels
// below following. The game below neither updates nor hears the mouse.
#pragma once

#include <string>
#include <vector>

#include "app/Variant.h"
#include "world/LayoutWrapper.h"

class Counter;
class engLayout;
class engLayoutObject;
class MySound;

struct StatisticStopEntry {
    std::wstring name;  // cut to 29 characters and "..."
    int price = 0;      // the base price
    int rent = 0;
    int level = 1;      // upgrade level + 1
    bool mortgaged = false;
};

// One panel; not a screen of its own, the dialog drives it.
class StatisticRow {
public:
    static constexpr int kVisibleEntries = 5;
    static constexpr int kNameLength = 29;
    static constexpr float kSlide = 217.0f;

    enum State { OPEN = 0, CLOSED = 1, SLIDING = 2 };

    StatisticRow();
    ~StatisticRow();
    StatisticRow(const StatisticRow&) = delete;
    StatisticRow& operator=(const StatisticRow&) = delete;

    void Init();
    void SetId(int n);
    void SetPlayer(Counter* player);
    void SetScroll(int first);
    void Update(float dt);
    void Draw();
    void OnMouse(int code, int x, int y);
    void Place();
    void SlideOpen();
    void SlideClosed();
    void OnSlideEnd();
    engLayoutObject* FindDownTarget();

    static std::wstring CutName(const std::wstring& name);

    std::vector<StatisticStopEntry> entries;
    int first = 0;
    float clip[4] = {0, 0, 0, 0};
    int state = OPEN;
    int isTop = 0;
    int endsClosed = 0;
    int infoFollows = 2;
    bool sliderGuard = false;
    engLayout* button = nullptr;
    engLayout* info = nullptr;
    engLayoutObject* anchor = nullptr;
    int percent = 0;
    MySound* sound = nullptr;

    // Every live row in order of construction, and the last header click.
    static std::vector<StatisticRow*> registry;
    static int openIndex;
    static int clickedIndex;
    static bool sliding;

private:
    void UpdateButton(float dt);
    void UpdateInfo(float dt);
    void OnHeaderClick();
    void SlideInfo(float by, int endState);
    void Info(int type, const std::string& var, const engVariant& value);
    void Header(int type, const std::string& var, const engVariant& value);
};

class StatisticDialog : public LayoutWrapper {
public:
    StatisticDialog();
    ~StatisticDialog() override;

    void Init() override;
    void BuildRows();
    using LayoutWrapper::Show;
    virtual void Show();
    void OnEvent(LayoutRequest* event) override;
    void Close();
    void OnUpdate(float dt) override;
    void DrawAbove() override;
    int OnMouse(int code, int x, int y) override;

    const std::vector<StatisticRow*>& Rows() const { return rows; }

private:
    void FreeRows();

    std::vector<StatisticRow*> rows;
    // The screens as they were when the board opened.
    std::vector<ScreenEntry> savedScreens;
};
