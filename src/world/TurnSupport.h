// Small helpers shared by the turn engine's sources: the trace log, the
// program-wide flag list, localised texts with placeholders and the queue.
#pragma once

#include <string>
#include <vector>

#include "app/Local.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/GlobalData.h"

namespace turn {

// Flags of the global list the turn engine reads and writes.
enum Trigger {
    kTutorialStep5 = 5,
    kTutorialStep6 = 6,
    kTutorialStep8 = 8,
    kTutorialStep9 = 9,
    kTutorialStep10 = 10,
    kTutorialStep12 = 12,
    kTutorialStep16 = 16,
    kTutorialShown = 17,
    kTutorialMode = 18,
    kEndPending = 19,
    kTutorialStep20 = 20,
    kTutorialStep21 = 21,
    kStormNewsDue = 22,
    kCrisisNewsDue = 23,
    kCrisisMayEnd = 24,
    kWonByBankruptcy = 27,
    kCrisisSales = 31,
    kTurnsSinceCrisis = 32,
    kCrisisEndedOnce = 33,
    kCrisisTurns = 35,
    kStatisticDue = 38,
};

inline int Get(int index) {
    const std::vector<int>& t = GlobalData::Instance()->triggers;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : 0;
}

inline void Set(int index, int value) {
    std::vector<int>& t = GlobalData::Instance()->triggers;
    if (index < 0) return;
    if (static_cast<int>(t.size()) <= index) t.resize(index + 1, 0);
    t[index] = value;
}

inline void Add(int index, int amount) { Set(index, Get(index) + amount); }

inline void Log(const std::string& text) { engLog::Instance()->Trace(text.c_str()); }
inline void Log(const std::wstring& text) { engLog::Instance()->Trace(text.c_str()); }
// The player's name followed by a remark.
inline void Log(const Counter* c, const wchar_t* remark) { Log(c->name + remark); }

inline std::wstring Text(const char* key) { return engLocal::Instance()->Localize(key); }
// A text that shows a count: the key followed by "_1" words it for exactly one
// ("parks for 1 day"), the key itself for every other count.
inline std::wstring CountText(const char* key, int count) {
    return count == 1 ? Text((std::string(key) + "_1").c_str()) : Text(key);
}

inline void Queue(const std::string& name, float seconds) { ComandManager::Instance()->AddComand(name, seconds); }

inline bool IsHuman(const Counter* c) { return c->owner == Counter::OWNER_HUMAN; }

// The history's colour for sales, mortgages and upgrade sales, and the default one.
inline TBaseColor<int> SaleColour() { return TBaseColor<int>(255, 102, 107, 255); }
inline TBaseColor<int> HistoryColour() { return TBaseColor<int>(255, 255, 255, 255); }

}  // namespace turn
