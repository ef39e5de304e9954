/*
 * Decodes PNG bytes in memory into 8-bit RGBA with libpng. PngSize reads the size from the header
 * so a caller can allocate; DecodePng then fills rows of that size at a given pitch.
 * PictureDecoder queues jobs for one worker thread, started lazily, with large pictures put in
 * front. Hold parks new jobs until it is released. The queue keeps only weak references, so a job
 * its owner dropped is skipped. Finish or FinishInto decodes on the calling thread any job the
 * worker has not reached, under the job's mutex, so each job is decoded at most once.
 */
#include "engine/Pictures.h"

#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// Largest side PngSize accepts; at 16384 x 16384 the RGBA buffer is 1 GiB.
constexpr int kMaxSide = 16384;

uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The in-memory source: `at` is the read offset into `data`, and `error` keeps libpng's message
// for DecodePng after the jump.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at;
    char error[128];
};

void ReadBytes(png_structp png, png_bytep out, size_t length) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    // Written as size - at, which cannot wrap because `at` never passes `size`; png_error jumps
    // back to the setjmp in DecodePng.
    if (r->size - r->at < length) png_error(png, "the file ends inside the picture");
    std::memcpy(out, r->data + r->at, length);
    r->at += length;
}

void OnError(png_structp png, png_const_charp message) {
    auto* r = static_cast<Reader*>(png_get_error_ptr(png));
    // The message is cut to 127 characters; the longjmp then lands in DecodePng's setjmp branch.
    std::snprintf(r->error, sizeof r->error, "%s", message ? message : "damaged");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// libpng expands a palette in several passes over each row; one table look-up
// a pixel is several times cheaper, which counts for full-screen pictures.
// The indices are read into the last quarter of each row and spread over the
// row from its start: a pixel is written only where its index and those
// before it were read already.
void ReadPalette(png_structp png, png_infop info, int width, int height, std::vector<png_bytep>& rows) {
    // Indices past the palette read as opaque black, as libpng gives them.
    uint8_t table[256][4];
    // Every entry starts as opaque black; PLTE and tRNS then overwrite the entries they cover.
    for (auto& entry : table) entry[0] = entry[1] = entry[2] = 0, entry[3] = 255;
    png_colorp palette = nullptr;
    int colours = 0;
    // A palette picture without a PLTE chunk is refused.
    if (png_get_PLTE(png, info, &palette, &colours) == 0) png_error(png, "no palette");
    for (int i = 0; i < colours && i < 256; ++i)
        table[i][0] = palette[i].red, table[i][1] = palette[i].green, table[i][2] = palette[i].blue;
    png_bytep alpha = nullptr;
    int alphas = 0;
    // tRNS gives alpha only to its first `alphas` entries; the rest keep 255.
    if (png_get_tRNS(png, info, &alpha, &alphas, nullptr) != 0 && alpha)
        for (int i = 0; i < alphas && i < 256; ++i) table[i][3] = alpha[i];
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // One byte per pixel is required; any other row size would overrun the quarter the indices are
    // read into.
    if (png_get_rowbytes(png, info) != size_t(width)) png_error(png, "unexpected pixel layout");
    const size_t w = size_t(width);
    // Example for width 100: the RGBA row spans bytes 0..399 and the indices land in 300..399.
    // Pixel 99 writes 396..399 only after reading its own index at 399.
    for (int y = 0; y < height; ++y) rows[size_t(y)] += w * 3;
    png_read_image(png, rows.data());
    for (int y = 0; y < height; ++y) {
        png_bytep index = rows[size_t(y)];
        // The row's real start, where RGBA output begins.
        png_bytep out = index - w * 3;
        for (size_t x = 0; x < w; ++x) {
            const uint8_t i = index[x];
            std::memcpy(out + x * 4, table[i], 4);
        }
    }
}

// Counts DecodePng calls from every thread, failed ones included.
std::atomic<int> g_decodes{0};

}  // namespace

int PicturesDecoded() { return g_decodes.load(); }

bool PngSize(const std::vector<uint8_t>& bytes, int& width, int& height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the 8-byte signature plus the first chunk, which must be IHDR: 4 length, 4
    // type, 13 data and 4 CRC. Width is at offset 16 and height at 20. On false, width and height
    // are left unchanged.
    if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
    if (BigEndian(&bytes[8]) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0) return false;
    const uint32_t w = BigEndian(&bytes[16]), h = BigEndian(&bytes[20]);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool DecodePng(const std::vector<uint8_t>& bytes, int width, int height, Pixels& rgba, std::string& error) {
    // Tight pitch: each row is exactly width*4 bytes.
    rgba.resize(size_t(width) * size_t(height) * 4);
    return DecodePng(bytes, width, height, rgba.data(), size_t(width) * 4, error);
}

// `out` must hold `height` rows of at least width*4 bytes, placed `pitch` bytes apart.
bool DecodePng(const std::vector<uint8_t>& bytes, int width, int height, uint8_t* out, size_t pitch,
               std::string& error) {
    ++g_decodes;
    Reader reader{bytes.data(), bytes.size(), 0, {0}};
    // Everything that allocates is set up before the jump point.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[size_t(y)] = out + size_t(y) * pitch;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    // Non-zero only after OnError's longjmp; the libpng structures are freed here and the copied
    // message becomes the error.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = reader.error;
        return false;
    }
    png_set_read_fn(png, &reader, ReadBytes);
#ifdef PNG_IGNORE_ADLER32
    // Each chunk's CRC already covers the compressed bytes.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    // The caller sized `out` from these numbers, usually from PngSize; a different header size
    // would overrun the rows.
    if (int(w) != width || int(h) != height) png_error(png, "the size changed");
    // Only 8-bit palettes take the table path; lower palette depths go through libpng's own
    // expansion.
    if (colour == PNG_COLOR_TYPE_PALETTE && depth == 8) {
        ReadPalette(png, info, width, height, rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool keyed = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (keyed) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // The chain ends in RGBA8. For example, plain RGB gets 0xff alpha, while a picture with a tRNS
    // key gets its alpha from the key instead.
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !keyed) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected pixel layout");
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Stop is set and the pending work is dropped under the lock, so the worker returns at its next
// wait; join still waits for a decode already under way.
PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
        held_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::shared_ptr<PictureDecoder::Job> PictureDecoder::Queue(std::vector<uint8_t>&& bytes, int width, int height) {
    auto job = std::make_shared<Job>();
    job->bytes = std::move(bytes);
    job->width = width;
    job->height = height;
    {
        std::lock_guard lock(mutex_);
        // While held, jobs wait in held_ and no thread is started for them.
        if (hold_) {
            job->held = true;
            held_.push_back(job);
            return job;
        }
        // A large one first: a city's map is what its loading waits for, and
        // behind the small pictures of the same stage it is often still
        // undecoded when it is needed.
        if (static_cast<int64_t>(width) * height >= kLarge)
            queue_.push_front(job);
        else
            queue_.push_back(job);
        // Only the first queued job starts the worker; joinable stays true until the destructor
        // joins it.
        if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
    }
    wake_.notify_one();
    return job;
}

// Hold(false) moves the held jobs that are still alive to the back of the queue in the order they
// came; no large job is put in front here.
void PictureDecoder::Hold(bool hold) {
    {
        std::lock_guard lock(mutex_);
        hold_ = hold;
        if (hold) return;
        bool any = false;
        for (auto& weak : held_) {
            std::shared_ptr<Job> job = weak.lock();
            if (!job) continue;
            job->held = false;
            queue_.push_back(job);
            any = true;
        }
        held_.clear();
        if (!any) return;
        if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
    }
    wake_.notify_one();
}

bool PictureDecoder::Done(Job& job) {
    std::lock_guard lock(job.mutex);
    return job.done;
}

// Returns false when the job is already done, even after a successful decode into job.rgba, so
// false alone does not mean the picture is damaged.
bool PictureDecoder::FinishInto(Job& job, uint8_t* out, size_t pitch) {
    std::lock_guard lock(job.mutex);
    if (job.done) return false;
    // Done either way: a damaged body is not decoded a second time to learn
    // that again.
    job.ok = DecodePng(job.bytes, job.width, job.height, out, pitch, job.error);
    job.done = true;
    // Assigning a fresh vector releases the compressed bytes' memory, not only their size.
    job.bytes = std::vector<uint8_t>();
    return job.ok;
}

// A caller arriving while the worker decodes this job blocks on the job's mutex, then returns the
// worker's result.
bool PictureDecoder::Finish(Job& job) {
    std::lock_guard lock(job.mutex);
    if (!job.done) {
        job.ok = DecodePng(job.bytes, job.width, job.height, job.rgba, job.error);
        job.done = true;
        job.bytes = std::vector<uint8_t>();
    }
    return job.ok;
}

void PictureDecoder::Work() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            // lock() yields null when every owner has released the job.
            job = queue_.front().lock();
            queue_.pop_front();
        }
        // A picture released before its turn is not decoded at all.
        if (job) Finish(*job);
    }
}

}  // namespace engine
