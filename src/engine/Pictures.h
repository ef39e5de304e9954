// PNG pictures decoded straight into the engine's RGBA copy, and a thread
// that decodes the pictures a game loads ahead of their first draw.
//
// Loading a screen reads its pictures' files and sizes only; the pixels come
// from this thread while other work goes on, or, when a picture is needed
// before the thread got to it, are decoded there and then.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

// Bytes that a resize leaves as they come: a decoder writes every pixel, and
// filling a full-screen picture with zeros first costs more than decoding it.
template <typename T>
struct Uninitialized : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = Uninitialized<U>;
    };
    Uninitialized() = default;
    template <typename U>
    Uninitialized(const Uninitialized<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
// RGBA pixels, four bytes each.
using Pixels = std::vector<uint8_t, Uninitialized<uint8_t>>;

// The size a PNG's header gives; false when the bytes are no PNG.
bool PngSize(const std::vector<uint8_t>& bytes, int& width, int& height);

// Decodes a PNG of the given size into 8-bit RGBA with straight alpha, as
// SDL_image and an RGBA32 conversion give it.
bool DecodePng(const std::vector<uint8_t>& bytes, int width, int height, Pixels& rgba, std::string& error);
// The same into rows `pitch` bytes apart; what it wrote is undefined on failure.
bool DecodePng(const std::vector<uint8_t>& bytes, int width, int height, uint8_t* out, size_t pitch,
               std::string& error);

// How many picture bodies were decoded since the start, by either decoder.
int PicturesDecoded();

class PictureDecoder {
public:
    struct Job {
        std::mutex mutex;  // held while the pixels are decoded
        std::vector<uint8_t> bytes;
        int width = 0;
        int height = 0;
        bool done = false;
        bool ok = false;
        Pixels rgba;
        std::string error;
        bool held = false;  // waiting for its first draw, which decodes it
    };

    PictureDecoder() = default;
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;
    ~PictureDecoder();

    // Pictures of at least this many pixels (a full screen's worth).
    static constexpr int64_t kLarge = 512 * 1024;

    std::shared_ptr<Job> Queue(std::vector<uint8_t>&& bytes, int width, int height);
    // While set, pictures queued wait for their first draw instead of the
    // thread: a draw decodes them straight into their texture, which the
    // thread's own copy would only double (fresh memory is what the first
    // frame of the program waits for most), and the thread is not started
    // for pictures the first frame does not draw. Cleared, the thread takes
    // those not drawn yet.
    void Hold(bool hold);
    // The job decoded: by the thread already, or here, now.
    static bool Finish(Job& job);
    static bool Done(Job& job);
    // The job decoded here, now, into rows `pitch` bytes apart, and nothing
    // kept of it; false when the thread decoded it already or the file is
    // damaged (Finish then tells which, and why).
    static bool FinishInto(Job& job, uint8_t* out, size_t pitch);

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::weak_ptr<Job>> queue_;
    std::vector<std::weak_ptr<Job>> held_;
    bool hold_ = false;
    std::thread thread_;
    bool stop_ = false;
};

}  // namespace engine
