/*
 * Keeps the list of level files named in "levelcfg.xml" and reads each one's "leveldata" element
 * into a summary. Instance creates the single list on first call and loads it that once.
 */
#include "board/LevelList.h"

#include "app/Log.h"
#include "app/Xml.h"

LevelList* LevelList::Instance() {
    static LevelList* instance = nullptr;
    if (!instance) instance = new LevelList();
    // The flag is set before Load, so a missing or unreadable "levelcfg.xml" leaves the list empty
    // and is not read again.
    if (!instance->loaded) {
        instance->loaded = true;
        instance->Load();
    }
    return instance;
}

void LevelList::Load() {
    names.clear();
    engXml xml;
    if (!xml.Load("levelcfg.xml")) return;
    std::string previous;
    // The first "level" and every element after it, whatever its name.
    for (engXmlElement level = xml.GetRoot().FirstChildNamed("level"); level.IsValid(); level = level.NextSibling()) {
        level.GetString("name", previous);
        names.push_back(previous);
    }
}

std::string LevelList::GetLevelName(int index) const {
    if (index < 0 || index >= static_cast<int>(names.size())) return {};
    return names[static_cast<size_t>(index)];
}

bool LevelList::LoadLevelData(int index, LevelSummary& summary) const {
    if (index < 0 || index >= static_cast<int>(names.size())) {
        engLog::Instance()->Write(engLogRecord(
            LOG_ERROR, "LevelList::LoadLevelData() no level " + std::to_string(index) + " in the level list"));
        return false;
    }
    engXml xml;
    // Each entry of the list is itself the path of the level file that is loaded.
    if (!xml.Load(names[static_cast<size_t>(index)])) return false;
    engXmlElement data = xml.GetRoot().FirstChildNamed("leveldata");
    if (data.IsNull()) return false;
    // The summary's name changes only when the element has a "name" string.
    if (const wchar_t* name = data.GetWString("name")) summary.name = name;
    data.GetFloat("winPercent", summary.winPercent);
    data.GetInt("competitors", summary.competitors);
    data.GetInt("sum_of_the_crisis", summary.sum_of_the_crisis);
    data.GetInt("num_stops_to_end_crisis", summary.num_stops_to_end_crisis);
    data.GetInt("startmoney", summary.startmoney);
    return true;
}
