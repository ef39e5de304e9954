// The wheel of fortune that starts every turn. It rises for a human's turn,
// turns by whole 45-degree sections when spun and stops on one of eight:
// a move of one to six steps, a card or a random event. Cards and events come
// with the rules' frequency, a player long without a card is given one, and a
// player's first spin always moves. After a pause the wheel goes down and the
// section takes effect; a computer's wheel takes effect without going down.
#pragma once

#include <string>
#include <vector>

#include "app/Types.h"
#include "app/Xml.h"
#include "world/LayoutWrapper.h"
#include "world/VarAnimation.h"

class Counter;
class MySound;

class Wheel : public LayoutWrapper, public AnimationListener {
public:
    static constexpr int kSections = 8;
    static constexpr float kSectionDegrees = 45.0f;
    // Section types: 0..5 move type + 1 steps.
    static constexpr int kTypeEvent = 10;
    static constexpr int kTypeCard = 11;
    // Centre y of the wheel raised and lowered.
    static constexpr float kUpY = 650.0f;
    static constexpr float kDownY = 970.0f;

    Wheel();
    ~Wheel() override;

    // ---- screen slots ----
    void Init() override;
    void OnEvent(LayoutRequest* request) override;
    int OnMouse(int action, int x, int y) override;
    int DispatchMouse(int action, int x, int y) override;
    void Update(float dt) override;
    void OnAnimationEnd(const std::string& name) override;

    // ---- spinning ----
    // A random spin over `time` seconds.
    void Spin(float time);
    // A spin that ends on the section of that type, in 2 s.
    void SpinToSection(int type);
    // Applies the section under the pointer.
    void Execute();

    // ---- up and down ----
    void MoveUp();
    void MoveDown(bool executeWhenDown);
    void PutDown();

    void SetPlayerColor();
    // In the given player's colour: a continued game shows the coming turn's.
    void SetPlayerColor(Counter* player);
    void SetSectionIndex(int index);
    int CurrentSectionType() const;
    void ShowEffect(bool shown);

    // ---- saved game: the "wheel" element under the game's "saves_data" ----
    void Save(engXmlElement parent);
    void Load(engXmlElement parent);

    // The section the wheel stops on for a type, -1 for no such type.
    static int SectionOfType(int type);
    // Sections a random spin turns from `from`: to the card (card true) or the
    // event section after k + 1 whole turns; or to the move r (0..8) picks,
    // passing over a card or event section it would land on.
    static int CardOrEventTurn(int from, int k, bool card);
    static int MoveTurn(int from, int r, const std::vector<int>& types);

    // ---- members ----
    VarAnimation animations;  // rotation, pause, up and down
    bool flByTurns = false;
    float anlge = 0.0f;  // degrees the last spin turned
    int sectionIndex = 0;
    int curSection = 0;
    bool flRotating = false;
    bool flMoving = false;
    bool flBlocking = false;
    bool flIsDown = false;
    bool flMovePause = false;
    bool flWaitsToRise = false;
    bool flExecuteWhenDown = false;
    TBaseColor<int> color{255, 255, 255, 255};
    std::vector<int> sectionTypes;
    MySound* clickSound = nullptr;  // held by the sound manager

private:
    void StartRotation(float time);
    void OnRotationEnd();
    void OnPauseEnd();
    // The start-of-turn note and the stop notes over the map go away.
    void HideTurnNotes();
    void MoveWheelBy(const char* animation, float targetY);
    // The centre y of the layout's root box.
    float RootCenterY() const;
    // The two cards a human chooses from; the second differs from the first
    // when the deck has another drawable card.
    void OfferCards(Counter* player);
};
