// Our own small mixer over one SDL audio device. Samples are decoded whole at
// load; music streams keep their compressed bytes and are decoded a window at a
// time while they play, so many long streams can be loaded and played at once.
// A stream is checked at load by counting its packets, not by decoding it, and
// starts anywhere from the page it records there.
// Everything the device callback touches is guarded by one mutex.
#include "engine/Audio.h"
#include "engine/Messages.h"
#include "engine/Text.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

constexpr int kWindowFrames = 4096;  // frames decoded per refill of a stream
constexpr int kDeviceFrames = 1024;  // device buffer, about 23 ms
// Files outside these rates are damaged or hand-made: a 1 Hz header would
// resample into gigabytes.
constexpr long kMinRate = 4000;
constexpr long kMaxRate = 192000;
// A sample is decoded whole into memory; longer sounds belong in a music stream.
constexpr size_t kMaxSampleFrames = size_t(120) * 44100;

float clampVolume(float v) {
    if (!(v > 0.0f)) return 0.0f;  // also catches NaN
    return v > 1.0f ? 1.0f : v;
}

// Ogg Vorbis read from a memory buffer.
struct MemoryFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

size_t memRead(void* ptr, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    size_t n = std::min(count, (f->size - f->pos) / size);
    std::memcpy(ptr, f->data + f->pos, n * size);
    f->pos += n * size;
    return n;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(f->pos) : ogg_int64_t(f->size);
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(f->size)) return -1;
    f->pos = size_t(to);
    return 0;
}

long memTell(void* source) { return long(static_cast<MemoryFile*>(source)->pos); }

const ov_callbacks kMemoryCallbacks = {memRead, memSeek, nullptr, memTell};
// libvorbisfile's seeking trusts the page positions, and damaged ones crash
// it: a stream is only ever moved to the seek points its own scan recorded,
// after that scan found its packets whole.

bool rateOk(const vorbis_info* info) { return info && info->rate >= kMinRate && info->rate <= kMaxRate && info->channels > 0; }

// Reads up to maxFrames frames as interleaved stereo; mono is doubled, channels
// past the second are dropped. Returns the frames read, 0 at the end or on a fault.
int readStereo(OggVorbis_File* vf, float* out, int maxFrames) {
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(vf, &pcm, maxFrames, &section);
        if (n == OV_HOLE) continue;  // a gap in the data: read on
        if (n <= 0) return 0;
        const vorbis_info* info = ov_info(vf, section);
        int channels = info ? info->channels : 1;
        for (long i = 0; i < n; ++i) {
            out[2 * i] = pcm[0][i];
            out[2 * i + 1] = channels > 1 ? pcm[1][i] : pcm[0][i];
        }
        return int(n);
    }
}

struct Pcm {
    std::vector<float> data;  // interleaved stereo at kRate
    size_t frames = 0;
};

std::shared_ptr<const Pcm> decodeWhole(std::vector<uint8_t>& bytes, const wchar_t* path) {
    MemoryFile mem{bytes.data(), bytes.size(), 0};
    OggVorbis_File vf;
    if (ov_open_callbacks(&mem, &vf, nullptr, 0, kMemoryCallbacks) != 0) return nullptr;
    const vorbis_info* info = ov_info(&vf, -1);
    if (!rateOk(info)) {
        EngineMessage("sound '" + WideToUtf8(path) + "' refused: rate " + std::to_string(info ? info->rate : 0) + " Hz");
        ov_clear(&vf);
        return nullptr;
    }
    const int rate = int(info->rate);
    // The cap counts the file's frames so that the resampled size is bounded too.
    const size_t maxIn = size_t(double(kMaxSampleFrames) * rate / Audio::kRate);
    std::vector<float> raw;
    std::vector<float> block(2 * kWindowFrames);
    bool tooLong = false;
    for (int n; (n = readStereo(&vf, block.data(), kWindowFrames)) > 0;) {
        if (raw.size() / 2 + size_t(n) > maxIn) {
            tooLong = true;
            break;
        }
        raw.insert(raw.end(), block.begin(), block.begin() + 2 * n);
    }
    ov_clear(&vf);
    if (tooLong) {
        EngineMessage("sound '" + WideToUtf8(path) + "' refused: longer than a sample may be");
        return nullptr;
    }

    auto pcm = std::make_shared<Pcm>();
    size_t inFrames = raw.size() / 2;
    if (rate == Audio::kRate) {
        pcm->data = std::move(raw);
        pcm->frames = inFrames;
        return pcm;
    }
    // Other rates are brought to the mixer's rate once, with linear interpolation.
    if (inFrames == 0) return pcm;
    size_t outFrames = size_t(double(inFrames) * Audio::kRate / rate);
    pcm->data.resize(outFrames * 2);
    double step = double(rate) / Audio::kRate;
    for (size_t i = 0; i < outFrames; ++i) {
        double at = i * step;
        size_t a = std::min(size_t(at), inFrames - 1);
        size_t b = std::min(a + 1, inFrames - 1);
        float t = float(at - double(a));
        for (int c = 0; c < 2; ++c)
            pcm->data[2 * i + c] = raw[2 * a + c] + (raw[2 * b + c] - raw[2 * a + c]) * t;
    }
    pcm->frames = outFrames;
    return pcm;
}

struct Voice {
    std::shared_ptr<const Pcm> pcm;
    size_t pos = 0;
    float volume = 1.0f;
    bool playing = false;
};

// A place a stream's decoder can be moved to without decoding up to it: the
// byte offset of an audio page and the frame its first whole packet ends by
// (about where its audio starts).
struct SeekPoint {
    long offset = 0;
    int64_t frame = 0;
};

// Walks a stream's pages and packets without decoding any audio: the frames
// its packets hold (each packet's share follows from its block size) must be
// what its pages promise, and every audio page is recorded as a seek point.
// A damaged stream, whose pages promise more than its packets hold, fails.
// The decoder's own header information is used when given: unpacking the
// setup header's codebooks again would cost as much as opening the stream.
bool ScanStream(const std::vector<uint8_t>& bytes, int64_t promised, std::vector<SeekPoint>& points,
                const vorbis_info* known = nullptr) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // Handed over a piece at a time: a copy of the whole file would be as
    // much fresh memory to fill again.
    constexpr size_t kPiece = 64 * 1024;
    size_t fed = 0;
    bool fedAll = bytes.empty();
    const auto feed = [&] {
        const size_t n = std::min(kPiece, bytes.size() - fed);
        char* buffer = ogg_sync_buffer(&sync, long(n));
        if (!buffer) return false;
        std::memcpy(buffer, bytes.data() + fed, n);
        ogg_sync_wrote(&sync, long(n));
        fed += n;
        fedAll = fed == bytes.size();
        return true;
    };
    ogg_stream_state stream;
    bool streamOpen = false;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    // vorbis_packet_blocksize only reads the info, whatever its signature says.
    vorbis_info* vi = known ? const_cast<vorbis_info*>(known) : &info;
    bool good = true;
    int headers = 0;
    long offset = 0, previousBlock = 0;
    int64_t frames = 0, pageStart = 0, lastGranule = 0;
    while (good) {
        ogg_page page;
        const long got = ogg_sync_pageseek(&sync, &page);
        if (got == 0) {
            if (fedAll) break;
            if (!feed()) {
                good = false;
                break;
            }
            continue;
        }
        if (got < 0) {  // bytes that are no page: skipped, as the decoder does
            offset += -got;
            continue;
        }
        const long at = offset;
        offset += got;
        if (!streamOpen) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamOpen = true;
        }
        if (ogg_page_serialno(&page) != stream.serialno) continue;
        if (headers >= 3) points.push_back({at, pageStart});
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        for (int out; (out = ogg_stream_packetout(&stream, &packet)) != 0;) {
            if (out < 0) continue;  // a hole: its frames are missing from the count
            if (headers < 3) {
                if (!known && vorbis_synthesis_headerin(&info, &comment, &packet) != 0) {
                    good = false;
                    break;
                }
                ++headers;
                continue;
            }
            const long block = vorbis_packet_blocksize(vi, &packet);
            if (block <= 0) continue;
            if (previousBlock > 0) frames += previousBlock / 4 + block / 4;
            previousBlock = block;
        }
        if (headers >= 3) {
            // The positions the pages tell, which seeking goes by, run
            // forward and never ahead of the packets.
            const int64_t granule = ogg_page_granulepos(&page);
            if (granule >= 0) {
                if (granule < lastGranule || granule > frames + vorbis_info_blocksize(vi, 1)) good = false;
                lastGranule = granule;
            }
            pageStart = frames;
        }
    }
    // The last page may cut the final block short, never by more than a block.
    const long longest = headers >= 3 ? vorbis_info_blocksize(vi, 1) : 0;
    good = good && headers >= 3 && !points.empty() && frames >= promised && frames - promised <= longest;
    if (streamOpen) ogg_stream_clear(&stream);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    ogg_sync_clear(&sync);
    return good;
}

// A music stream, decoded while it plays. Positions count the file's own frames.
struct Stream {
    std::vector<uint8_t> bytes;
    MemoryFile mem;
    OggVorbis_File vf{};
    bool open = false;
    int rate = Audio::kRate;
    double step = 1.0;  // file frames per mixed frame
    int64_t totalFrames = 0;
    float length = 0.0f;
    std::vector<SeekPoint> seekPoints;

    std::vector<float> window = std::vector<float>(2 * kWindowFrames);
    int64_t winStart = 0;
    int winCount = 0;
    double pos = 0.0;

    bool playing = false;
    bool paused = false;
    bool loop = false;
    float volume = 1.0f;
    float fadeFrom = 0.0f;
    float fadeTarget = 0.0f;
    double fadeTotal = 0.0;
    double fadeLeft = 0.0;

    ~Stream() { Close(); }

    void Close() {
        if (open) ov_clear(&vf);
        open = false;
    }

    // The stream's packets are counted once here, without decoding: a damaged
    // one (its pages promise more than its packets hold) is refused now rather
    // than failing while it plays. What is left open is the decoder.
    bool Open(std::vector<uint8_t>&& data, const wchar_t* path) {
        bytes = std::move(data);
        const std::string name = WideToUtf8(path);
        mem = MemoryFile{bytes.data(), bytes.size(), 0};
        if (ov_open_callbacks(&mem, &vf, nullptr, 0, kMemoryCallbacks) != 0) return false;
        open = true;
        const vorbis_info* info = ov_info(&vf, -1);
        if (!rateOk(info)) {
            EngineMessage("music '" + name + "' refused: rate " + std::to_string(info ? info->rate : 0) + " Hz");
            Close();
            return false;
        }
        rate = int(info->rate);
        step = double(rate) / Audio::kRate;
        const int64_t promised = ov_pcm_total(&vf, -1);
        if (promised < 0 || ov_streams(&vf) != 1 || !ScanStream(bytes, promised, seekPoints, info)) {
            EngineMessage("music '" + name + "' refused: damaged stream (its packets do not hold the " +
                          std::to_string(promised) + " frames its pages promise)");
            Close();
            return false;
        }
        totalFrames = promised;
        length = float(double(promised) / rate);
        return SeekFrame(0);
    }

    // Moves the decoder to the last seek point at or before the frame; Reach
    // then decodes on from there, never more than a page, up to the frame.
    bool SeekFrame(int64_t frame) {
        if (!open || seekPoints.empty()) return false;
        auto it = std::upper_bound(seekPoints.begin(), seekPoints.end(), frame,
                                   [](int64_t f, const SeekPoint& p) { return f < p.frame; });
        size_t k = it == seekPoints.begin() ? 0 : size_t(it - seekPoints.begin()) - 1;
        for (;;) {
            if (ov_raw_seek(&vf, seekPoints[k].offset) != 0) return false;
            const int64_t at = ov_pcm_tell(&vf);
            if (at < 0 || at > totalFrames) return false;
            if (at <= frame || k == 0) {
                winStart = std::max<int64_t>(0, at);
                winCount = 0;
                return true;
            }
            --k;
        }
    }

    // Makes the window hold frame idx; false at the end of the file.
    bool Reach(int64_t idx) {
        while (idx >= winStart + winCount) {
            int64_t next = winStart + winCount;
            int n = readStereo(&vf, window.data(), kWindowFrames);
            if (n <= 0) return false;
            winStart = next;
            winCount = n;
        }
        return true;
    }

    void Finish() {
        playing = false;
        paused = false;
        pos = 0.0;
        fadeLeft = 0.0;
    }

    void Mix(float* out, int frames) {
        for (int i = 0; i < frames; ++i) {
            int64_t idx = int64_t(pos);
            if (idx < winStart) pos = double(idx = winStart);
            if (!Reach(idx)) {
                int64_t end = winStart + winCount;
                if (!loop || end <= 0) {
                    Finish();
                    return;
                }
                pos = std::fmod(pos - double(end), double(end));
                if (pos < 0.0) pos = 0.0;
                if (!SeekFrame(int64_t(pos))) {
                    Finish();
                    return;
                }
                // A damaged stream's first page may start past the frame
                // asked for: the loop goes on from there.
                if (pos < double(winStart)) pos = double(winStart);
                idx = int64_t(pos);
                if (!Reach(idx)) {
                    Finish();
                    return;
                }
            }
            const float* a = &window[2 * (idx - winStart)];
            const float* b = idx + 1 < winStart + winCount ? a + 2 : a;
            float t = float(pos - double(idx));

            if (fadeLeft > 0.0) {
                fadeLeft = std::max(0.0, fadeLeft - 1.0 / Audio::kRate);
                volume = fadeFrom + (fadeTarget - fadeFrom) * float(1.0 - fadeLeft / fadeTotal);
            }
            out[2 * i] += (a[0] + (b[0] - a[0]) * t) * volume;
            out[2 * i + 1] += (a[1] + (b[1] - a[1]) * t) * volume;
            pos += step;
        }
    }
};

}  // namespace

struct Audio::Impl {
    std::mutex mutex;
    FileReader reader;
    SDL_AudioDeviceID device = 0;
    bool devicePaused = false;
    float master = 1.0f;
    int nextSample = 0;
    int nextVoice = 0;
    int nextMusic = 0;
    std::unordered_map<int, std::shared_ptr<const Pcm>> samples;
    std::unordered_map<int, Voice> voices;
    std::unordered_map<int, std::unique_ptr<Stream>> streams;
    std::vector<float> scratch;
    double advanceCarry = 0.0;

    // Caller holds the mutex.
    void Mix(float* out, int frames) {
        std::fill(out, out + 2 * frames, 0.0f);
        for (auto& [id, v] : voices) {
            if (!v.playing) continue;
            size_t n = std::min<size_t>(size_t(frames), v.pcm->frames - v.pos);
            const float* src = v.pcm->data.data() + 2 * v.pos;
            float gain = v.volume * master;
            for (size_t i = 0; i < 2 * n; ++i) out[i] += src[i] * gain;
            v.pos += n;
            if (v.pos >= v.pcm->frames) v.playing = false;
        }
        for (auto& [id, s] : streams)
            if (s->playing && !s->paused) s->Mix(out, frames);
        for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    static void SDLCALL Callback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<Impl*>(user);
        std::lock_guard lock(self->mutex);
        self->Mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
    }

    bool Read(const wchar_t* path, std::vector<uint8_t>& bytes) {
        return path && reader && reader(path, bytes) && !bytes.empty();
    }

    Stream* FindStream(int music) {
        auto it = streams.find(music);
        return it == streams.end() ? nullptr : it->second.get();
    }

    Voice* FindVoice(int voice) {
        auto it = voices.find(voice);
        return it == voices.end() ? nullptr : &it->second;
    }
};

Audio::Audio() : impl_(std::make_unique<Impl>()) {}

Audio::~Audio() { Close(); }

void Audio::SetReader(FileReader reader) {
    std::lock_guard lock(impl_->mutex);
    impl_->reader = std::move(reader);
}

bool Audio::Open(FileReader reader) {
    // The reader is kept even without a device so that a headless mixer can load.
    SetReader(std::move(reader));
    if (impl_->device) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &Impl::Callback;
    want.userdata = impl_.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    impl_->device = dev;
    SDL_PauseAudioDevice(dev, impl_->devicePaused ? 1 : 0);
    return true;
}

void Audio::Close() {
    if (!impl_->device) return;
    SDL_CloseAudioDevice(impl_->device);  // waits for the callback to return
    impl_->device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::IsOpen() const { return impl_->device != 0; }

void Audio::PauseDevice(bool paused) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->devicePaused = paused;
    }
    // Outside our mutex: SDL holds its device lock while it runs the callback,
    // which takes our mutex.
    if (impl_->device) SDL_PauseAudioDevice(impl_->device, paused ? 1 : 0);
}

void Audio::MixFrames(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::lock_guard lock(impl_->mutex);
    impl_->Mix(out, frames);
}

void Audio::Advance(float seconds) {
    std::lock_guard lock(impl_->mutex);
    if ((impl_->device && !impl_->devicePaused) || !(seconds > 0.0f)) return;
    // A long stall is not made up in full: a minute covers any real frame.
    double want = std::min(double(seconds), 60.0) * kRate + impl_->advanceCarry;
    int64_t frames = int64_t(want);
    impl_->advanceCarry = want - double(frames);
    impl_->scratch.resize(2 * kDeviceFrames);
    while (frames > 0) {
        int n = int(std::min<int64_t>(frames, kDeviceFrames));
        impl_->Mix(impl_->scratch.data(), n);
        frames -= n;
    }
}

int Audio::LoadSample(const wchar_t* path) {
    std::vector<uint8_t> bytes;
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->Read(path, bytes)) return -1;
    }
    auto pcm = decodeWhole(bytes, path);
    if (!pcm) return -1;
    std::lock_guard lock(impl_->mutex);
    int id = impl_->nextSample++;
    impl_->samples[id] = std::move(pcm);
    return id;
}

void Audio::ReleaseSample(int sample) {
    // Voices keep their own reference, so one still playing ends normally.
    std::lock_guard lock(impl_->mutex);
    impl_->samples.erase(sample);
}

int Audio::CreateVoice(int sample) {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->samples.find(sample);
    if (it == impl_->samples.end()) return -1;
    int id = impl_->nextVoice++;
    impl_->voices[id].pcm = it->second;
    return id;
}

int Audio::PlayVoice(int voice, float volume, int /*flags*/) {
    std::lock_guard lock(impl_->mutex);
    Voice* v = impl_->FindVoice(voice);
    if (!v) return 0;
    v->pos = 0;
    v->volume = clampVolume(volume);
    v->playing = v->pcm->frames > 0;
    return 1;
}

void Audio::StopVoice(int voice) {
    std::lock_guard lock(impl_->mutex);
    impl_->voices.erase(voice);
}

bool Audio::IsVoicePlaying(int voice) {
    std::lock_guard lock(impl_->mutex);
    Voice* v = impl_->FindVoice(voice);
    return v && v->playing;
}

void Audio::SetVoiceVolume(int voice, float volume) {
    std::lock_guard lock(impl_->mutex);
    if (Voice* v = impl_->FindVoice(voice)) v->volume = clampVolume(volume);
}

void Audio::SetSoundVolume(float volume) {
    std::lock_guard lock(impl_->mutex);
    impl_->master = clampVolume(volume);
}

int Audio::LoadMusic(const wchar_t* path) {
    std::vector<uint8_t> bytes;
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->Read(path, bytes)) return -1;
    }
    auto stream = std::make_unique<Stream>();
    if (!stream->Open(std::move(bytes), path)) return -1;
    std::lock_guard lock(impl_->mutex);
    int id = impl_->nextMusic++;
    impl_->streams[id] = std::move(stream);
    return id;
}

void Audio::ReleaseMusic(int music) {
    std::unique_ptr<Stream> gone;
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->streams.find(music);
    if (it == impl_->streams.end()) return;
    gone = std::move(it->second);
    impl_->streams.erase(it);
}

int Audio::PlayMusic(int music, float startSeconds, bool loop) {
    std::lock_guard lock(impl_->mutex);
    Stream* s = impl_->FindStream(music);
    if (!s) return 0;
    s->Finish();
    s->loop = loop;
    double at = std::isfinite(startSeconds) && startSeconds > 0.0f ? double(startSeconds) * s->rate : 0.0;
    if (at >= double(s->totalFrames)) {
        // Past the end: a looping stream comes round again, another has nothing left.
        if (!loop || s->totalFrames <= 0) return 0;
        at = std::fmod(at, double(s->totalFrames));
    }
    int64_t start = int64_t(at);
    // Only the decoder moves here; the mixer decodes on to the start itself.
    if (!s->SeekFrame(start)) return 0;
    s->pos = double(start);
    s->playing = true;
    return 1;
}

void Audio::StopMusic(int music) {
    std::lock_guard lock(impl_->mutex);
    if (Stream* s = impl_->FindStream(music)) s->Finish();
}

void Audio::PauseMusic(int music) {
    std::lock_guard lock(impl_->mutex);
    Stream* s = impl_->FindStream(music);
    if (s && s->playing) s->paused = true;
}

void Audio::ResumeMusic(int music) {
    std::lock_guard lock(impl_->mutex);
    if (Stream* s = impl_->FindStream(music)) s->paused = false;
}

int Audio::SetMusicVolume(int music, float volume) {
    std::lock_guard lock(impl_->mutex);
    Stream* s = impl_->FindStream(music);
    if (!s) return 0;
    s->volume = clampVolume(volume);
    s->fadeLeft = 0.0;
    return 1;
}

void Audio::FadeMusic(int music, float seconds, float targetVolume) {
    // A straight ramp from the current volume; it runs while the stream plays.
    std::lock_guard lock(impl_->mutex);
    Stream* s = impl_->FindStream(music);
    if (!s) return;
    float target = clampVolume(targetVolume);
    if (!(seconds > 0.0f)) {
        s->volume = target;
        s->fadeLeft = 0.0;
        return;
    }
    s->fadeFrom = s->volume;
    s->fadeTarget = target;
    s->fadeTotal = s->fadeLeft = seconds;
}

bool Audio::IsMusicPlaying(int music) {
    std::lock_guard lock(impl_->mutex);
    Stream* s = impl_->FindStream(music);
    return s && s->playing && !s->paused;
}

float Audio::GetMusicPosition(int music) {
    std::lock_guard lock(impl_->mutex);
    Stream* s = impl_->FindStream(music);
    return s ? float(s->pos / s->rate) : 0.0f;
}

float Audio::GetMusicLength(int music) {
    std::lock_guard lock(impl_->mutex);
    Stream* s = impl_->FindStream(music);
    return s ? s->length : 0.0f;
}

}  // namespace engine
