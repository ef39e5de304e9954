// Speech-bubble notes drawn on the map over a stop: a stop bought, a lap
// bonus, a card used (NoteBuyStop, NoteStartStop), rent paid (NoteRent), a
// stop sold or mortgaged (NoteSellStop). They grow in, follow the camera,
// shrink away with "hide_dialog" and never take the mouse.
#pragma once

#include <string>

#include "app/Types.h"
#include "board/GameObject.h"
#include "world/LayoutWrapper.h"

class Counter;
class engLayoutObject;
class Stop;

class NoteBuyStop : public LayoutWrapper, public Dialog, public GameObject {
public:
    NoteBuyStop();

    void OnEvent(LayoutRequest* event) override;
    void Init() override;
    // Drawn whether or not the screen is active.
    void Draw() override;

    virtual void SetText(const std::wstring& text);
    // Centres the note over its stop as the camera shows it now.
    virtual void PlaceOverStop();

    // Grows in over the stop, in the owner's face and colour (the current
    // player's when the stop is free).
    void Show(Stop* stop) override;
    // Plays "hide_dialog" once; the screen leaves the list when it ends.
    void Hide() override;
    // LayoutWrapper::Show (which runs Init) stays reachable.
    using LayoutWrapper::Show;

    Stop* GetStop() const { return stop; }
    // The map's stops are about to go: the note stays where it is.
    void ForgetStop() { stop = nullptr; }
    bool IsHiding() const { return hiding; }
    engPointF GetAnchor() const { return anchor; }

protected:
    // The layout file Init loads.
    virtual const char* LayoutName() const { return "note_buystop"; }
    virtual bool RegistersScreen() const { return true; }
    void StartGrow(engLayoutObject* target);

    Stop* stop = nullptr;
    engPointF anchor{0.0f, 0.0f};
    bool hiding = false;
};

// The lap-bonus note: a buy note under a screen name of its own.
class NoteStartStop : public NoteBuyStop {
public:
    NoteStartStop();
};

// A stop sold or mortgaged: not a registered screen; the game world updates
// and draws it and drops it once it reports closed, 4 s after it showed.
class NoteSellStop : public NoteBuyStop {
public:
    static constexpr float kStayTime = 4.0f;

    NoteSellStop();
    explicit NoteSellStop(const std::string& layoutName);

    void OnEvent(LayoutRequest* event) override;
    void OnUpdate(float dt) override;
    // Placed over the stop at the camera's scale every frame, then drawn.
    void Draw() override;
    // Over the current player's stop, whatever is passed.
    void Show(Stop* stop) override;
    using LayoutWrapper::Show;

    bool IsClosed() const { return closed; }

protected:
    const char* LayoutName() const override { return layoutName.c_str(); }
    bool RegistersScreen() const override { return false; }

private:
    std::string layoutName;
    bool closed = false;
    float timer = 0.0f;
};

// Rent paid at a stop: the amount with the payer's and the owner's faces.
class NoteRent : public LayoutWrapper, public Dialog, public GameObject {
public:
    NoteRent();

    void OnEvent(LayoutRequest* event) override;
    void Init() override;
    void OnUpdate(float dt) override;
    void Draw() override;

    void ShowRent(Counter* payer, Stop* stop);
    void PlaceOverStop();
    void Hide() override;
    using LayoutWrapper::Show;

    // The note leaves by itself `seconds` after this (while it is shown).
    void StartTimedHide(float seconds);

    Stop* GetStop() const { return stop; }
    void ForgetStop() { stop = nullptr; }
    bool IsShown() const { return shown; }
    bool IsHiding() const { return hiding; }

    Stop* stop = nullptr;
    engPointF anchor{0.0f, 0.0f};
    bool hiding = false;
    bool shown = false;
    bool timedHide = false;
    float timer = 0.0f;
    float timeLimit = 0.0f;
};
