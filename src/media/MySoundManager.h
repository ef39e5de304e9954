// Every named game sound and music track of data/sound.xml, read once and
// kept for the whole run (each file is opened when its sound first plays),
// with the two volume groups and pause/stop for all.
#pragma once

#include <map>
#include <string>

class MySound;

class MySoundManager {
public:
    enum Group { GROUP_SOUND = 0, GROUP_MUSIC = 1 };

    // Created and read from "data/sound.xml" on first use.
    static MySoundManager* Instance();
    // Drops the manager and its sounds (and the group volumes go back to 1);
    // the next Instance loads anew.
    static void ResetInstance();
    // Volume of a group: 1 is music, anything else sound effects.
    static float GetGroupVolume(int group);

    // None when no sound has that name.
    MySound* Find(std::string name) const;
    void Update(float dt);
    // Sound effects' volume, also the engine's global sound volume.
    void SetSoundVolume(float v);
    void SetMusicVolume(float v);
    // True pauses every playing sound, false resumes every paused one.
    void PauseAll(bool pause);
    // The same for sound effects only, so music goes on.
    void PauseSounds(bool pause);
    void StopAll();

    size_t GetCount() const { return sounds.size(); }

private:
    MySoundManager() = default;
    ~MySoundManager();
    MySoundManager(const MySoundManager&) = delete;
    MySoundManager& operator=(const MySoundManager&) = delete;

    void Load(const char* path);
    void PauseGroup(bool pause, bool onlySounds);

    std::map<std::string, MySound*> sounds;
};
