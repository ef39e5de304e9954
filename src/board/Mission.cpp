/*
 * Reads the mission catalogue from XML into one row per type code, each row in file order, and
 * answers queries over those rows. Load must run before any query can find a mission: until then
 * rows is empty and GetRow returns null for every code. The other methods read or reset the
 * completed flag and counter of the loaded missions.
 */
#include "board/Mission.h"

#include "app/Local.h"
#include "app/Log.h"
#include "app/Xml.h"
#include "board/BoardImage.h"

namespace {

// Indexed by type code, so the order must match the MissionType enum; a file's type attribute is
// looked up here.
const char* const kMissionTypes[MISSION_TYPE_COUNT] = {
    "buy_stops",      "trans_goods",   "upgrade", "buy_vehicle", "use_discount", "use_turncard",
    "return_morgage", "morgage_stop", "million", "bankrupt",    "procent"};

int MissionTypeCode(const std::string& text) {
    for (int i = 0; i < MISSION_TYPE_COUNT; ++i)
        if (text == kMissionTypes[i]) return i;
    return -1;
}

}  // namespace

MissionManager* MissionManager::Instance() {
    // Built on the first call; C++ initializes a function-local static only once.
    static MissionManager* manager = new MissionManager();
    return manager;
}

void MissionManager::Load(const char* path) {
    // Clearing destroys every Mission from an earlier load, so pointers handed out by FirstOpen,
    // FindByValue or CollectCompleted are no longer valid after it. The resize gives each code a
    // row even if the file then fails to load.
    rows.clear();
    rows.resize(MISSION_TYPE_COUNT);
    engXml xml;
    if (!xml.Load(path)) return;
    for (engXmlElement e = xml.GetRoot().FirstChildNamed("mission"); e.IsValid();
         e = e.NextSibling()) {
        std::string typeText;
        const bool hasType = e.GetString("type", typeText);
        const int code = MissionTypeCode(typeText);
        if (code < 0) {
            // There is no row for it.
            engLog::Instance()->Write(engLogRecord(
                LOG_WARNING, "MissionManager::Load() skips a mission of unknown type '" +
                                 (hasType ? typeText : std::string("(none)")) + "'"));
            continue;
        }
        auto mission = std::make_unique<Mission>();
        mission->type = code;
        e.GetFloat("value", mission->value);
        std::string key;
        if (e.GetString("text", key)) mission->text = engLocal::Instance()->Localize(key);
        e.GetInt("award", mission->award);
        std::string img;
        if (e.GetString("img", img)) mission->image = LoadBoardImage(img);
        // The code is within 0 to MISSION_TYPE_COUNT - 1 here, because MissionTypeCode returns
        // only indexes of kMissionTypes.
        rows[static_cast<size_t>(code)].push_back(std::move(mission));
    }
}

const std::vector<std::unique_ptr<Mission>>* MissionManager::GetRow(int code) const {
    if (code < 0 || code >= static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<size_t>(code)];
}

Mission* MissionManager::FirstOpen(int code) const {
    const auto* row = GetRow(code);
    if (!row) return nullptr;
    for (const auto& mission : *row)
        if (!mission->completed) return mission.get();
    return nullptr;
}

Mission* MissionManager::FindByValue(int code, float value) const {
    const auto* row = GetRow(code);
    if (!row) return nullptr;
    for (const auto& mission : *row)
        if (mission->value == value) return mission.get();
    return nullptr;
}

void MissionManager::CollectCompleted(std::vector<Mission*>& out) const {
    // Appends to whatever out already holds, without clearing it.
    for (const auto& row : rows)
        for (const auto& mission : row)
            if (mission->completed) out.push_back(mission.get());
}

void MissionManager::ResetAll() {
    // Keeps the catalogue and clears only the progress.
    for (const auto& row : rows)
        for (const auto& mission : row) {
            mission->completed = false;
            mission->counter = 0;
        }
}

int MissionManager::CountAll() const {
    int count = 0;
    for (const auto& row : rows) count += static_cast<int>(row.size());
    return count;
}

int MissionManager::CountCompleted() const {
    int count = 0;
    for (const auto& row : rows)
        for (const auto& mission : row)
            if (mission->completed) ++count;
    return count;
}
