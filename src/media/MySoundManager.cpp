/*
 * Holds one manager, created on first use, that reads named sounds from an XML file into a
 * name-keyed map and owns each sound in it. The two group volumes live outside the instance, so
 * GetGroupVolume can read them statically, and ResetInstance puts them back to 1. The volume
 * setters first store the group volume and then pass each affected sound's current volume back
 * through its SetVolume. Pause and stop walk every sound in the map, in name order.
 */
#include "media/MySoundManager.h"

#include "app/Xml.h"
#include "media/MySound.h"
#include "media/Sound.h"

namespace {
MySoundManager* g_soundManager = nullptr;
float g_groupVolume[2] = {1.0f, 1.0f};

// Index 1 is music and any other group value, in range or not, maps to index 0, so no group number
// reads past the two entries.
float& GroupVolume(int group) { return g_groupVolume[group == MySoundManager::GROUP_MUSIC ? 1 : 0]; }

int ReadInt(const engXmlElement& e, const char* name, int fallback) {
    // The fallback is what is returned when GetInt does not write the value.
    int value = fallback;
    e.GetInt(name, value);
    return value;
}
}  // namespace

MySoundManager* MySoundManager::Instance() {
    if (!g_soundManager) {
        g_soundManager = new MySoundManager();
        // A file that fails to load still leaves this empty manager as the instance, and no later
        // call tries to load it again.
        g_soundManager->Load("data/sound.xml");
    }
    return g_soundManager;
}

void MySoundManager::ResetInstance() {
    delete g_soundManager;
    g_soundManager = nullptr;
    // The volumes are reset here and not in the destructor, so deleting the manager any other way
    // keeps them.
    g_groupVolume[0] = g_groupVolume[1] = 1.0f;
}

float MySoundManager::GetGroupVolume(int group) { return GroupVolume(group); }

MySoundManager::~MySoundManager() {
    // The map owns every MySound it holds, including those still playing.
    for (auto& entry : sounds) delete entry.second;
}

void MySoundManager::Load(const char* path) {
    engXml xml;
    // A missing or unreadable file leaves the map empty.
    if (!xml.Load(path)) return;
    engXmlElement root = xml.GetRoot();
    for (engXmlElement e = root.FirstChildNamed("sound"); e.IsValid(); e = e.NextSibling()) {
        std::string name;
        std::string fname;
        e.GetString("name", name);
        e.GetString("fname", fname);
        // Every number is a whole one; a missing one is off, and a missing
        // delay plays once rather than looping for ever.
        const int smoothTime = ReadInt(e, "smoothTime", 0);
        const int playingTime = ReadInt(e, "playingTime", 0);
        const int randomPos = ReadInt(e, "randomPos", 0);
        const int delay = ReadInt(e, "delay", -1);
        auto* sound = new MySound(name, fname);
        // randomPos is read as an int and passed on as a flag: any non-zero value turns it on.
        sound->Configure(smoothTime, playingTime, randomPos != 0, delay);
        // A repeated name keeps its first sound.
        if (!sounds.emplace(name, sound).second) delete sound;
    }
}

MySound* MySoundManager::Find(std::string name) const {
    auto it = sounds.find(name);
    return it == sounds.end() ? nullptr : it->second;
}

void MySoundManager::Update(float dt) {
    for (auto& entry : sounds) entry.second->Update(dt);
}

void MySoundManager::SetSoundVolume(float v) {
    GroupVolume(GROUP_SOUND) = v;
    for (auto& entry : sounds) {
        MySound* sound = entry.second;
        // Every non-music sound is refreshed, playing or not.
        if (sound->GetGroup() != GROUP_MUSIC) sound->SetVolume(sound->GetVolume());
    }
    // The same value also becomes the engine-wide master volume.
    engSoundCache::Instance()->SetMasterVolume(v);
}

void MySoundManager::SetMusicVolume(float v) {
    GroupVolume(GROUP_MUSIC) = v;
    for (auto& entry : sounds) {
        MySound* sound = entry.second;
        // Music is refreshed only while it plays.
        if (sound->GetGroup() == GROUP_MUSIC && sound->IsPlaying()) sound->SetVolume(sound->GetVolume());
    }
}

void MySoundManager::PauseGroup(bool pause, bool onlySounds) {
    for (auto& entry : sounds) {
        MySound* sound = entry.second;
        if (onlySounds && sound->GetGroup() == GROUP_MUSIC) continue;
        // Pausing touches only playing sounds and resuming only paused ones, so a stopped sound
        // never starts here.
        if (pause ? sound->IsPlaying() : sound->IsPaused()) sound->Pause(pause);
    }
}

void MySoundManager::PauseAll(bool pause) { PauseGroup(pause, false); }

void MySoundManager::PauseSounds(bool pause) { PauseGroup(pause, true); }

void MySoundManager::StopAll() {
    for (auto& entry : sounds) entry.second->Stop();
}
