// The seats of a custom game: "ChoosePlayer" shows up to five seat windows.
// Seat 0 is the current profile's player; the others are people or computer
// rivals added by the user, and while a seat is free one empty seat follows
// the players. "play" turns the seats into GlobalData's seats and starts the
// game on the chosen level; "back" returns to the level choice.
#pragma once

#include <string>
#include <vector>

#include "board/GlobalData.h"
#include "world/LayoutWrapper.h"

class engImage;
class Prompt;

class ChoosePlayerWindow : public LayoutWrapper {
public:
    enum State { kPerson = 0, kComputer = 1, kEmpty = 2 };

    ChoosePlayerWindow();
    ~ChoosePlayerWindow() override;

    void Init() override;
    void OnEvent(LayoutRequest* request) override;

    void SetState(int newState);
    // Seat 0: a person that can be neither closed nor made a computer.
    void MakeHumanSeat();
    void SetSeat(int index);
    void SetName(const std::wstring& newName);
    void SetColour(int index);
    void SetFace(int index);
    void ShowFace(engImage* image);
    // Random free colour and unused face (with its name). False when no
    // face is free: the seat keeps what it had.
    bool PickHumanIdentity();
    bool PickComputerIdentity();
    PlayerSeat GetPlayerInfo();
    // Gives the held colour back.
    void FreeColour();
    // Moves the panel so that its centre is at the point (screen pixels).
    void PlaceAt(float x, float y);

    // The seat windows shown now, to keep names and faces apart.
    static std::vector<ChoosePlayerWindow*>& Windows();

    int seat = 0;
    int facePosition = 0;
    int state = kEmpty;
    bool human = true;
    std::wstring name;
    int colour = -1;
    int face = 0;
    engImage* portrait = nullptr;
    // Normal until the difficulty group reports a choice.
    int difficulty = 1;
    bool groupSeen = false;
    bool identityPicked = false;

private:
    void ShowColour();
    void StepColour(int step);
    bool PickIdentity(bool forComputer);
};

class ChoosePlayer : public LayoutWrapper, public BlackoutInterface {
public:
    static constexpr int kSeats = 5;

    static ChoosePlayer* Instance();

    ~ChoosePlayer() override;

    void Init() override;
    void OnEvent(LayoutRequest* request) override;
    void DrawAbove() override;
    void OnUpdate(float dt) override;
    int OnMouse(int action, int x, int y) override;
    void OnKey(int key, bool down) override;
    void OnChar(int character) override;
    void OnBlackoutHide() override;
    void OnBlackoutShow() override { FillSeats(); }

    void FillSeats();
    // An empty seat in the first free place.
    void AddSeat();
    void StartGame();
    // Shows the warning prompt with a localised text for 5 s.
    void Warn(const char* key);

    ChoosePlayerWindow* GetSeat(int i) const;
    int SeatCount() const;
    Prompt* GetWarningPrompt() const { return warningPrompt; }

    int pendingSeat = -1;

private:
    ChoosePlayer();
    void PlaceSeat(int i);
    void DiscardSeats();

    std::vector<ChoosePlayerWindow*> seats;
    Prompt* warningPrompt = nullptr;
};
