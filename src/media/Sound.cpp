/*
 * Wraps engine audio handles. engSample holds one loaded sample, engSound plays it through a new
 * voice on each Play, and engMusic drives one streamed track. engSoundCache keeps one sample per
 * normalised path and a set of live sounds that Update polls. LoadSound registers each sound it
 * returns, and the sound's destructor or Release removes it. When sound is disabled or loading
 * fails, callers get a default-constructed engSound or an engMusic(-1) rather than null.
 */
#include "media/Sound.h"

#include "app/Log.h"
#include "app/StringUtil.h"

namespace {

// Off when there is no engine or the engine found no audio device.
bool soundDisabled() {
    IEngine* engine = GetEngine();
    return !engine || engine->GetBool(ENG_BOOL_SOUND_DISABLED);
}

void warn(const std::wstring& text) { engLog::Instance()->Write(engLogRecord(LOG_WARNING, text)); }

}  // namespace

// ---------------------------------------------------------------------------
// engSample

engSample::engSample(int handle_, const std::wstring& path_) : path(path_), handle(handle_) {
    // A negative handle leaves loaded at 0, so Acquire never retries this sample.
    if (handle >= 0) loaded = acquired = 1;
}

engSample::~engSample() { Unacquire(); }

bool engSample::Acquire() {
    if (!loaded) return false;
    if (acquired) return true;
    IEngine* engine = GetEngine();
    // After Unacquire the sample is loaded again from its path.
    handle = engine ? engine->LoadSample(path.c_str()) : -1;
    acquired = handle >= 0;
    return acquired != 0;
}

bool engSample::Unacquire() {
    if (!acquired) return false;
    if (IEngine* engine = GetEngine()) engine->ReleaseSample(handle);
    handle = -1;
    acquired = 0;
    return true;
}

engSound* engSample::NewSound() { return Acquire() ? new engSound(this) : nullptr; }

int engSample::NewVoice() {
    IEngine* engine = GetEngine();
    // Each call makes a new voice; Play stops the previous one first.
    return Acquire() && engine ? engine->CreateVoice(handle) : -1;
}

// ---------------------------------------------------------------------------
// engSound

engSound::engSound(engSample* sample_) : sample(sample_) { loaded = sample ? 1 : 0; }

engSound::~engSound() {
    // Called qualified so this class's Stop runs during destruction.
    engSound::Stop();
    // Release already left the live set and cleared loaded, so this runs only for sounds never
    // released.
    if (loaded) engSoundCache::Instance()->RemoveLive(this);
}

void engSound::Release() {
    Stop();
    if (!loaded) return;
    loaded = 0;
    engSoundCache::Instance()->RemoveLive(this);
    // With no sample, Play returns 0 from now on.
    sample = nullptr;
}

int engSound::PlayVolume(float v) {
    volume = v;
    return Play();
}

int engSound::Play() {
    Stop();
    if (!loaded || !sample) return 0;
    voice = sample->NewVoice();
    IEngine* engine = GetEngine();
    if (voice < 0 || !engine) return 0;
    return engine->PlayVoice(voice, volume, 0);
}

void engSound::Stop() {
    if (voice < 0) return;
    if (IEngine* engine = GetEngine()) engine->StopVoice(voice);
    voice = -1;
}

bool engSound::IsPlaying() {
    IEngine* engine = GetEngine();
    return voice >= 0 && engine && engine->IsVoicePlaying(voice);
}

void engSound::SetVolume(float v) {
    volume = v;
    if (voice < 0) return;
    if (IEngine* engine = GetEngine()) engine->SetVoiceVolume(voice, v);
}

void engSound::Poll() {
    // Frees the voice handle once the engine says it has finished.
    if (voice >= 0 && !IsPlaying()) Stop();
}

// ---------------------------------------------------------------------------
// engMusic

engMusic::engMusic(int handle_) : handle(handle_) { loaded = handle >= 0 ? 1 : 0; }

engMusic::~engMusic() { engMusic::Release(); }

void engMusic::Release() {
    if (!loaded) return;
    loaded = 0;
    if (IEngine* engine = GetEngine()) engine->ReleaseMusic(handle);
    handle = -1;
}

int engMusic::PlayEx(float v, bool loop, float startSeconds) {
    volume = v;
    // Playing again resumes a paused stream, and the engine forgets its pause.
    paused = 0;
    IEngine* engine = GetEngine();
    if (!loaded || !engine) return 0;
    // The volume goes in before the start as well, so the first mixed
    // frames are not played at the stream's previous volume.
    engine->SetMusicVolume(handle, volume);
    engine->PlayMusic(handle, startSeconds, loop);
    return engine->SetMusicVolume(handle, volume);
}

void engMusic::Stop() {
    if (!loaded) return;
    paused = 0;
    if (IEngine* engine = GetEngine()) engine->StopMusic(handle);
}

void engMusic::Fade(float seconds, float target) {
    if (!loaded) return;
    if (IEngine* engine = GetEngine()) engine->FadeMusic(handle, seconds, target);
}

void engMusic::SetPaused(bool pause) {
    if (!loaded) return;
    paused = pause ? 1 : 0;
    IEngine* engine = GetEngine();
    if (!engine) return;
    if (pause)
        engine->PauseMusic(handle);
    else
        engine->ResumeMusic(handle);
}

bool engMusic::IsPlaying() {
    IEngine* engine = GetEngine();
    return loaded && engine && engine->IsMusicPlaying(handle);
}

void engMusic::SetVolume(float v) {
    volume = v;
    if (!loaded) return;
    if (IEngine* engine = GetEngine()) engine->SetMusicVolume(handle, v);
}

float engMusic::GetPosition() {
    IEngine* engine = GetEngine();
    return loaded && engine ? engine->GetMusicPosition(handle) : 0.0f;
}

float engMusic::GetLength() {
    IEngine* engine = GetEngine();
    return loaded && engine ? engine->GetMusicLength(handle) : 0.0f;
}

// ---------------------------------------------------------------------------
// engSoundCache

namespace {
engSoundCache* g_soundCache = nullptr;
}

engSoundCache* engSoundCache::Instance() {
    if (!g_soundCache) g_soundCache = new engSoundCache();
    return g_soundCache;
}

// The pointer is cleared before deletion, so a later Instance builds a fresh cache.
void engSoundCache::ResetInstance() {
    engSoundCache* cache = g_soundCache;
    g_soundCache = nullptr;
    delete cache;
}

engSoundCache::~engSoundCache() {
    for (auto& [path, sample] : samples) delete sample;
}

std::wstring engSoundCache::NormalisePath(const std::wstring& path) {
    std::wstring p = path;
    // Lower-cased first so that ".OGG" is cut as well.
    WStringToLower(p);
    // Differently cased names with or without the extension end with one ".ogg" and share a cache
    // key.
    WStringCutAtLast(p, L".ogg");
    return p + L".ogg";
}

engSample* engSoundCache::FindSample(const std::wstring& normalisedPath) const {
    auto it = samples.find(normalisedPath);
    return it == samples.end() ? nullptr : it->second;
}

engSound* engSoundCache::LoadSound(const std::wstring& rawPath) {
    if (soundDisabled()) return new engSound();
    const std::wstring path = NormalisePath(rawPath);

    engSound* sound = nullptr;
    if (engSample* cached = FindSample(path)) {
        sound = cached->NewSound();
    } else {
        // GetEngine is not null here, since soundDisabled returned false only with an engine
        // present.
        auto* sample = new engSample(GetEngine()->LoadSample(path.c_str()), path);
        if (sample->IsLoaded()) sound = sample->NewSound();
        // A sample that failed is not cached, so the next request tries loading it again.
        if (sound)
            samples[path] = sample;
        else
            delete sample;
    }
    if (sound) {
        AddLive(sound);
        return sound;
    }
    warn(L"Can't load sound '" + path + L"'");
    return new engSound();
}

engSound* engSoundCache::LoadSoundA(const std::string& path) {
    return LoadSound(engStringUtil::Instance()->ToWide(path));
}

engMusic* engSoundCache::LoadMusic(const std::wstring& path) {
    if (soundDisabled()) return new engMusic(-1);
    // Music is not cached: each call loads its own handle, and the caller owns the result.
    int handle = GetEngine()->LoadMusic(path.c_str());
    if (handle < 0) {
        warn(L"Can't load music '" + path + L"'");
        handle = -1;
    }
    return new engMusic(handle);
}

engMusic* engSoundCache::LoadMusicA(const std::string& path) {
    return LoadMusic(engStringUtil::Instance()->ToWide(path));
}

void engSoundCache::Update() {
    // Poll only stops finished voices and never touches the live set while it is iterated.
    for (engSound* sound : live) sound->Poll();
}

void engSoundCache::SetMasterVolume(float v) {
    if (IEngine* engine = GetEngine()) engine->SetSoundVolume(v);
}
