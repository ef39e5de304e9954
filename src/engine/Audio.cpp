// Placeholder until the mixer lands: no device, every call answers "none".
#include "engine/Audio.h"

namespace engine {

struct Audio::Impl {};

Audio::Audio() : impl_(std::make_unique<Impl>()) {}
Audio::~Audio() = default;
bool Audio::Open(FileReader) { return false; }
void Audio::Close() {}
bool Audio::IsOpen() const { return false; }
void Audio::Advance(float) {}
int Audio::LoadSample(const wchar_t*) { return -1; }
void Audio::ReleaseSample(int) {}
int Audio::CreateVoice(int) { return -1; }
int Audio::PlayVoice(int, float, int) { return 0; }
void Audio::StopVoice(int) {}
bool Audio::IsVoicePlaying(int) { return false; }
void Audio::SetVoiceVolume(int, float) {}
void Audio::SetSoundVolume(float) {}
int Audio::LoadMusic(const wchar_t*) { return -1; }
void Audio::ReleaseMusic(int) {}
int Audio::PlayMusic(int, float, bool) { return 0; }
void Audio::StopMusic(int) {}
void Audio::PauseMusic(int) {}
void Audio::ResumeMusic(int) {}
int Audio::SetMusicVolume(int, float) { return 0; }
void Audio::FadeMusic(int, float, float) {}
bool Audio::IsMusicPlaying(int) { return false; }
float Audio::GetMusicPosition(int) { return 0.0f; }
float Audio::GetMusicLength(int) { return 0.0f; }

}  // namespace engine
