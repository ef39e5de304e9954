// A world link for board tests: installs itself for its lifetime, records
// every hook called (name and the arguments that matter) and keeps a record
// of each hint listener it hands out, so tests can read what a stop told its
// bubble. The listeners themselves belong to the layouts they are set on.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/GlobalData.h"
#include "board/WorldLink.h"

class RecordingWorldLink : public WorldLink {
public:
    // What a stop told one hint bubble.
    struct Hint {
        engLayout::Listener* listener = nullptr;
        int popup = -1;
        bool onPopup = true;   // not yet taken off its pop-up
        bool deleted = false;  // its layout deleted it
        Counter* owner = nullptr;
        int price = -1;
        int rent = -1;
        std::wstring text1;
    };

    struct GameHint {
        std::string name, layout, showAnimation, hideAnimation;
    };

    struct Call {
        std::string name;
        const void* a = nullptr;  // first pointer argument, if any
        const void* b = nullptr;  // second pointer argument, if any
        int value = 0;            // first int argument, if any
    };

    RecordingWorldLink() { SetWorldLink(this); }
    // Game hints made here are records that die with the link: the
    // program-wide data must not keep them for the next test's world.
    ~RecordingWorldLink() override {
        for (const auto& hint : gameHints) GlobalData::Instance()->ForgetHint(reinterpret_cast<MyHint*>(hint.get()));
        SetWorldLink(nullptr);
    }
    RecordingWorldLink(const RecordingWorldLink&) = delete;
    RecordingWorldLink& operator=(const RecordingWorldLink&) = delete;

    int Count(const std::string& name) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
    }
    const Call* Last(const std::string& name) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    // The record of a live listener, or null.
    Hint* HintOf(const engLayout::Listener* listener) const {
        for (const auto& h : hints)
            if (h->listener == listener && !h->deleted) return h.get();
        return nullptr;
    }
    // Listeners still on a pop-up, in its order.
    std::vector<Hint*> OnPopup(int popup) const {
        std::vector<Hint*> out;
        for (const auto& h : hints)
            if (h->popup == popup && h->onPopup) out.push_back(h.get());
        return out;
    }

    // ---- hooks ----
    void AddGoal(Mission* mission) override { calls.push_back({"AddGoal", mission}); }
    Counter* CurrentPlayer() override { return currentPlayer; }
    void NoteStopMortgaged(Counter* owner, Stop* stop) override { calls.push_back({"NoteStopMortgaged", owner, stop}); }

    engLayout::Listener* AddHintListener(int popup) override {
        hints.push_back(std::make_shared<Hint>());
        hints.back()->popup = popup;
        hints.back()->listener = new Listener(hints.back());
        calls.push_back({"AddHintListener", hints.back()->listener, nullptr, popup});
        return hints.back()->listener;
    }
    int HintListenerIndex(int popup, engLayout::Listener* listener) override {
        std::vector<Hint*> list = OnPopup(popup);
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->listener == listener) return static_cast<int>(i);
        return -1;
    }
    void RemoveHintListener(int popup, int index) override {
        calls.push_back({"RemoveHintListener", nullptr, nullptr, popup});
        std::vector<Hint*> list = OnPopup(popup);
        if (index >= 0 && index < static_cast<int>(list.size())) list[index]->onPopup = false;
    }
    void HintSetOwner(engLayout::Listener* l, Counter* owner) override {
        if (Hint* h = HintOf(l)) h->owner = owner;
    }
    void HintSetPrice(engLayout::Listener* l, int price) override {
        if (Hint* h = HintOf(l)) h->price = price;
    }
    void HintSetRent(engLayout::Listener* l, int rent) override {
        if (Hint* h = HintOf(l)) h->rent = rent;
    }
    void HintSetText1(engLayout::Listener* l, const std::wstring& text) override {
        if (Hint* h = HintOf(l)) h->text1 = text;
    }

    // A game hint is a record here; its address stands for the pop-up.
    MyHint* CreateGameHint(const char* name, const char* layout, const char* show, const char* hide) override {
        gameHints.push_back(std::make_shared<GameHint>(GameHint{name, layout, show, hide}));
        MyHint* hint = reinterpret_cast<MyHint*>(gameHints.back().get());
        calls.push_back({"CreateGameHint", hint});
        return hint;
    }
    void SetGameHintDelay(MyHint* hint, float seconds) override {
        calls.push_back({"SetGameHintDelay", hint, nullptr, static_cast<int>(seconds * 1000)});
    }
    void HideGameHint(MyHint* hint) override { calls.push_back({"HideGameHint", hint}); }
    // The record behind a game hint pointer.
    static const GameHint* GameHintOf(const MyHint* hint) { return reinterpret_cast<const GameHint*>(hint); }

    void ShowPlayerMoney(Counter* counter) override { calls.push_back({"ShowPlayerMoney", counter}); }
    void AnimateMoneyChange(Counter* counter, int amount, bool) override {
        calls.push_back({"AnimateMoneyChange", counter, nullptr, amount});
    }

    void SetComand(const std::string& name) override {
        calls.push_back({"SetComand"});
        comands.push_back(name);
    }
    engPointF MapSize() override { return mapSize; }

    std::vector<Call> calls;
    std::vector<std::shared_ptr<Hint>> hints;
    std::vector<std::shared_ptr<GameHint>> gameHints;
    Counter* currentPlayer = nullptr;
    std::vector<std::string> comands;  // names given to SetComand, in order
    engPointF mapSize;

private:
    // Marks its record when the layout that owns it deletes it.
    struct Listener : engLayout::Listener {
        explicit Listener(std::shared_ptr<Hint> r) : record(std::move(r)) {}
        ~Listener() override { record->deleted = true; }
        std::shared_ptr<Hint> record;
    };
};
