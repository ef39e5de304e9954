/*
 * Draws picture widgets. A holder keeps picture slots, sound slots and an optional particle
 * emitter. It reads their names from layout XML, loads sounds and acquires pictures in OnAcquire,
 * and frees sounds in OnUnacquire. In resize mode, ReadSliceFiles gives each slot six slice sizes,
 * BuildSlices cuts picture 0 into quads centred on the widget origin, and UpdateSliceQuads mirrors
 * those quads and moves them to screen for DrawImageOffset; OnAcquire and OnTransform run the
 * three in that order. Outside resize mode the picture is drawn rotated and scaled at the box
 * centre. The scroll widget replaces slicing with a row of picture copies whose offset advances
 * with time.
 */
#include "layout/ImageWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/FileSystem.h"
#include "app/StringUtil.h"
#include "app/Xml.h"
#include "engine/Platform.h"
#include "media/ParticleEmitterRef.h"
#include "media/ParticleManager.h"
#include "media/Sound.h"

namespace {

// Rounds halves upward: 2.5 gives 3 and -2.5 gives -2.
float Round(float v) { return std::floor(v + 0.5f); }

// The largest slice a picture can have.
const int kMaxSlice = 16384;
// Most copies of a middle slice laid along one side.
const int kMaxTiles = 64;

// A size in whole pixels for the slicing. Sizes come from layout files, which
// may hold anything a float parses ("1e12", "inf"): those are held to a span
// far beyond any screen instead of overflowing the int.
float HeldSize(float v) {
    // Examples: "1e12" becomes 8192 and "-inf" becomes -8192, so the slicing below never leaves
    // int range.
    const float kLimit = 8192.0f;
    return v == v ? std::clamp(v, -kLimit, kLimit) : 0.0f;  // NaN: nothing
}

// For example, 99.6 gives 100, and an infinite size gives 8192.
int WholePixels(float v) { return static_cast<int>(Round(HeldSize(v))); }

// For example, ("image", 2) gives "image2", the attribute name that Load and Save use for slot 2.
std::string SlotAttribute(const char* stem, size_t index) { return stem + std::to_string(index); }

// Slices of a picture without a slice file: thirds below 60 pixels, else 20-pixel borders.
void DefaultSlices(int length, int* first, int* middle, int* last) {
    // The three parts always add up to the length. For example, 50 gives 16, 18, 16 (the remainder
    // goes to the middle) and 100 gives 20, 60, 20.
    if (length < 60) {
        *first = *last = length / 3;
        *middle = length / 3 + length % 3;
    } else {
        *first = *last = 20;
        *middle = length - 40;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Holder

engLayoutImageHolder::engLayoutImageHolder(int imageCount, int soundCount)
    : images(static_cast<size_t>(std::max(0, imageCount))), sounds(static_cast<size_t>(std::max(0, soundCount))) {
    // A negative count gives no slots. The owned flag is set later, only while resize is on
    // (SetResize, Load).
    flags.reset(FLAG_WIDGET_OWNED);
    flags.reset(FLAG_FOCUS_ON_PRESS);
}

// Frees every sound, unacquires and releases every picture, and deletes the emitter.
engLayoutImageHolder::~engLayoutImageHolder() {
    for (SoundSlot& s : sounds) {
        delete s.sound;
        s.sound = nullptr;
    }
    for (ImageSlot& slot : images) {
        slot.image.Unacquire();
        slot.image.Release();
    }
    delete emitter;
    emitter = nullptr;
}

// The emitter's area is the box size times the box scale.
void engLayoutImageHolder::PrepareEmitter() {
    if (!emitter) return;
    emitter->Acquire();
    emitter->SetVisibility(alpha);
    emitter->SetUseShapeChannels(false);
    const engPointF s = BoxScale();
    emitter->SetArea(engPointF{size[0] * s.x, size[1] * s.y});
}

// A null name means no effect. The same name returns early, so the running emitter is not
// recreated. A new emitter is prepared here only when the widget is already acquired; otherwise
// OnAcquire acquires it later.
void engLayoutImageHolder::SetEffectName(const char* effect) {
    const std::string wanted = effect ? effect : "";
    if (wanted == effectName) return;
    delete emitter;
    emitter = nullptr;
    effectName = wanted;
    if (!effectName.empty()) emitter = engParticleManager::Instance()->CreateEmitterRef(effectName);
    if (IsAcquired() && emitter) PrepareEmitter();
}

// Only the screen quads depend on the flip, so the local slices are not rebuilt.
void engLayoutImageHolder::SetFlipX(bool on) {
    if (on == flipX) return;
    flipX = on;
    UpdateSliceQuads();
}

// Same as SetFlipX, for the vertical axis.
void engLayoutImageHolder::SetFlipY(bool on) {
    if (on == flipY) return;
    flipY = on;
    UpdateSliceQuads();
}

// A locked widget keeps its mode. Turning resize on re-reads the slice files and rebuilds both
// quad lists. Turning it off resets the box to picture 0's pixel size.
void engLayoutImageHolder::SetResize(bool on) {
    if (resizeLocked || on == resize) return;
    resize = on;
    SetFlag(FLAG_WIDGET_OWNED, on);
    if (on) {
        ReadSliceFiles();
        BuildSlices();
        UpdateSliceQuads();
    } else if (!images.empty()) {
        const engPoint s = images[0].image.GetSize();
        SetSizeXY(float(s.x), float(s.y));
    }
}

// In resize mode, every screen quad is drawn with the slot's texture, and all slots share the
// geometry cut from picture 0. Otherwise, one rotated and scaled draw is made at the box centre.
bool engLayoutImageHolder::DrawImageOffset(int index, const engPointF& offset) {
    engImage* image = GetImage(index);
    if (!image || !image->IsLoaded()) return false;
    if (resize) {
        const int texture = image->GetTexture();
        const Fill fill = SlotFill(images[static_cast<size_t>(index)]);
        if (fill == FILL_CLEAR) return true;
        // The picture has one colour, so any texture coordinates give the same pixels.
        if (fill == FILL_ONE_COLOUR && !localSlices.empty()) {
            // The box the pieces cover, as one quad: a big panel is one draw, not hundreds.
            float x0 = localSlices[0].v[0].x, x1 = x0, y0 = localSlices[0].v[0].y, y1 = y0;
            for (const engQuad& q : localSlices)
                for (const engVertex& v : q.v) {
                    x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
                    y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
                }
            // Mirrors the range: x0=-50, x1=30 becomes x0=-30, x1=50.
            if (flipX) x0 = -std::exchange(x1, -x0);
            if (flipY) y0 = -std::exchange(y1, -y0);
            const engPointF corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            // The corners map to the whole picture. Since every pixel is the same, the result
            // matches the tiled pieces.
            const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f}, vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            engVertex v[4];
            for (int i = 0; i < 4; ++i) {
                const engPointF w = worldMatrix.TransformPoint(corners[i]);
                v[i] = engVertex{w.x + offset.x, w.y + offset.y, us[i], vs[i]};
            }
            engQuad whole(v[0], v[1], v[2], v[3]);
            whole.texture = texture;
            DrawQuad(whole);
            return true;
        }
        for (const engQuad& q : screenSlices) {
            engQuad moved = q.Translated(offset.x, offset.y);
            moved.texture = texture;
            DrawQuad(moved);
        }
        return true;
    }
    // The box angle is passed as 360 minus the angle. Both flips together equal a half turn, and a
    // single flip is passed as mirror mode 1 (x) or 2 (y).
    float turn = 360.0f - box.GetAngle();
    int mirror = 0;
    if (flipX && flipY)
        turn += 180.0f;
    else if (flipX)
        mirror = 1;
    else if (flipY)
        mirror = 2;
    const engPointF c = box.GetCenter();
    image->DrawRotatedScaledAt(engPointF{c.x + offset.x, c.y + offset.y}, turn, BoxScale(), mirror);
    return true;
}

// Scans the picture once for each texture number and caches the result in the slot. A new texture
// number, such as one after acquiring again, triggers a new scan.
engLayoutImageHolder::Fill engLayoutImageHolder::SlotFill(ImageSlot& slot) {
    const int texture = slot.image.GetTexture();
    if (texture == slot.fillTexture) return static_cast<Fill>(slot.fill);
    slot.fillTexture = texture;
    slot.fill = FILL_PICTURE;
    const engPoint s = slot.image.GetSize();
    // A missing texture or an empty picture counts as a plain picture, which is cached until the
    // texture changes.
    if (texture < 0 || s.x <= 0 || s.y <= 0) return FILL_PICTURE;
    const TBaseColor<int> first = slot.image.GetPixel(0, 0);
    for (int y = 0; y < s.y; ++y)
        for (int x = 0; x < s.x; ++x) {
            const TBaseColor<int> c = slot.image.GetPixel(x, y);
            // When the first pixel is clear, every other clear pixel matches it whatever its
            // colour. A visible pixel still ends the scan as a picture.
            if (c.a == 0 && first.a == 0) continue;  // clear pixels differ only in colours nobody sees
            if (c.r != first.r || c.g != first.g || c.b != first.b || c.a != first.a) return FILL_PICTURE;
        }
    // Every pixel matched pixel 0, so its alpha decides between clear and one colour.
    slot.fill = first.a == 0 ? FILL_CLEAR : FILL_ONE_COLOUR;
    return static_cast<Fill>(slot.fill);
}

bool engLayoutImageHolder::DrawImage(int index) { return DrawImageOffset(index, engPointF{0.0f, 0.0f}); }

bool engLayoutImageHolder::PlaySound(int index) {
    // Returns false for an index out of range, or for a sound that is not loaded (sounds load in
    // OnAcquire).
    if (index < 0 || index >= static_cast<int>(sounds.size()) || !sounds[index].sound) return false;
    sounds[index].sound->Play();
    return true;
}

engImage* engLayoutImageHolder::GetImage(int index) {
    if (index < 0 || index >= static_cast<int>(images.size())) return nullptr;
    return &images[index].image;
}

const std::string& engLayoutImageHolder::GetImageName(int index) const {
    // A static empty string, so the returned reference stays valid for an index out of range.
    static const std::string none;
    if (index < 0 || index >= static_cast<int>(images.size())) return none;
    return images[index].fileName;
}

// Points at the slot's SLICE_COUNT sizes, or is null out of range.
const int* engLayoutImageHolder::GetSlices(int index) const {
    if (index < 0 || index >= static_cast<int>(images.size())) return nullptr;
    return images[index].slices;
}

// The picture loads right away, but it is acquired only when the widget is already acquired.
void engLayoutImageHolder::SetImageName(int index, const char* fileName) {
    if (index < 0 || index >= static_cast<int>(images.size())) return;
    const std::string wanted = fileName ? fileName : "";
    ImageSlot& slot = images[index];
    if (wanted == slot.fileName) return;
    slot.fileName = wanted;
    slot.image.LoadFileA(wanted);
    if (IsAcquired()) slot.image.Acquire();
}

// Works only in resize mode. For each slot: read a slice file next to the picture if it exists,
// else copy the previous slot's slices for a picture of equal size, else use the defaults.
void engLayoutImageHolder::ReadSliceFiles() {
    if (!resize) return;
    for (size_t i = 0; i < images.size(); ++i) {
        ImageSlot& slot = images[i];
        std::string path = slot.fileName;
        const size_t png = path.find(".png");
        // Cuts from the first ".png" to the end, so "gfx/frame.png" becomes "gfx/frame.txt". A
        // name without ".png" just gets ".txt" appended.
        if (png != std::string::npos) path.erase(png);
        path += ".txt";

        std::vector<std::string> pieces;
        if (engFileSystem::Instance()->FileExists(path)) {
            engTextFile file;
            if (file.Open(path, engFile::READ)) {
                std::string line;
                // Only the first line counts, and it is cut to 256 characters.
                file.ReadLine(line);
                file.Close();
                if (line.size() > 256) line.resize(256);
                std::vector<std::string> split;
                SplitString(line, ' ', split);
                for (const std::string& s : split)
                    if (!s.empty()) pieces.push_back(s);
            }
        }
        // The first six non-empty words, in Slice order (left, middle, right, top, middle,
        // bottom), are used; further words are ignored.
        if (pieces.size() >= 6) {
            // Pixel counts of a picture: a broken file must not make the slicing
            // arithmetic overflow or loop over billions of pieces.
            for (int k = 0; k < SLICE_COUNT; ++k)
                slot.slices[k] = std::clamp(Platform::string_atoi(pieces[k].c_str()), 0, kMaxSlice);
            continue;
        }
        const engPoint s = slot.image.GetSize();
        // A slot without a slice file whose picture matches the previous slot's size reuses that
        // slot's slices. Slot 0 never does this.
        if (i > 0 && s.x == images[i - 1].image.GetSize().x && s.y == images[i - 1].image.GetSize().y) {
            std::copy(images[i - 1].slices, images[i - 1].slices + SLICE_COUNT, slot.slices);
            continue;
        }
        // Default slices are worked out separately for width and height.
        DefaultSlices(s.x, &slot.slices[SLICE_LEFT], &slot.slices[SLICE_MID_W], &slot.slices[SLICE_RIGHT]);
        DefaultSlices(s.y, &slot.slices[SLICE_TOP], &slot.slices[SLICE_MID_H], &slot.slices[SLICE_BOTTOM]);
    }
}

// Texture coordinates are source pixels divided by the picture size. For example, sx=20 and w=16
// on a 60-pixel picture give u 0.333 to 0.6. A negative source length means the piece is copied
// 1:1; a given one stretches that many pixels over the piece.
void engLayoutImageHolder::AddSliceQuad(float x, float y, float w, float h, float sx, float sy, float pw, float ph,
                                        float sw, float sh) {
    const float u0 = sx / pw, u1 = (sx + (sw < 0.0f ? w : sw)) / pw;
    const float v0 = sy / ph, v1 = (sy + (sh < 0.0f ? h : sh)) / ph;
    engQuad q(engVertex{x, y, u0, v0}, engVertex{x + w, y, u1, v0}, engVertex{x + w, y + h, u1, v1},
              engVertex{x, y + h, u0, v1});
    localSlices.push_back(q);
}

// The geometry for all slots comes from picture 0's slices. The pieces are laid in whole pixels
// around the origin, and UpdateSliceQuads then moves them to screen.
void engLayoutImageHolder::BuildSlices() {
    if (!resize || images.empty()) return;
    localSlices.clear();
    const ImageSlot& slot = images[0];
    const int L = slot.slices[SLICE_LEFT], M = slot.slices[SLICE_MID_W], R = slot.slices[SLICE_RIGHT];
    const int T = slot.slices[SLICE_TOP], N = slot.slices[SLICE_MID_H], B = slot.slices[SLICE_BOTTOM];
    const engPoint pic = slot.image.GetSize();
    // With no left and no top slice, or an empty picture, the list stays empty and resize mode
    // draws nothing.
    if ((L == 0 && T == 0) || (pic.x == 0 && pic.y == 0)) return;
    const int W = WholePixels(size[0]);
    const int H = WholePixels(size[1]);
    // Integer halving: W=101 gives x0=-50, so the span is -50 to 51.
    const int x0 = -W / 2, y0 = -H / 2;

    // Columns and rows as (start, length, source start, source length; -1: the length).
    struct Span {
        // A source length of -1 means the piece is copied 1:1 from the picture.
        int at, length, source, sourceLength = -1;
    };
    // For example, total 100 from origin -50 with slices 20, 20, 20 gives the border {-50,20,0},
    // middle copies at -30, -10 and 10 (each 20 long, source 20), and the border {30,20,40}. A
    // last middle copy that does not fit is cut short.
    auto spans = [](int origin, int total, int first, int middle, int last, std::vector<Span>& out) {
        out.push_back({origin, first, 0});
        const int end = origin + total - last;
        const int start = origin + first;
        // For example, a 1-pixel middle over 100 pixels gives 100/1 >= 64, so one piece stretches
        // the single source pixel.
        if (middle > 0 && end > start && (end - start) / middle >= kMaxTiles) {
            // A middle of a pixel or two would tile into hundreds of thousands
            // of quads on a big panel: it is stretched instead.
            out.push_back({start, end - start, first, middle});
        } else if (middle > 0) {
            for (int at = start; at < end; at += middle) out.push_back({at, std::min(middle, end - at), first});
        }
        out.push_back({end, last, first + middle});
    };
    std::vector<Span> columns, rows;
    spans(x0, W, L, M, R, columns);
    spans(y0, H, T, N, B, rows);
    for (const Span& r : rows) {
        // Pieces of zero or negative length, such as an empty border, are skipped.
        if (r.length <= 0) continue;
        for (const Span& c : columns) {
            if (c.length <= 0) continue;
            AddSliceQuad(float(c.at), float(r.at), float(c.length), float(r.length), float(c.source), float(r.source),
                         float(pic.x), float(pic.y), float(c.sourceLength), float(r.sourceLength));
        }
    }
}

// Rebuilds the screen quads from the local ones. This must run after any change to the local
// slices, the flips or the world matrix.
void engLayoutImageHolder::UpdateSliceQuads() {
    screenSlices.clear();
    screenSlices.reserve(localSlices.size());
    for (const engQuad& local : localSlices) {
        engQuad q = local;
        if (flipX) {
            // Negating mirrors the piece about the widget centre. The swap puts the vertices back
            // in left-to-right order, while the texture coordinates move with them, so the picture
            // shows mirrored.
            for (engVertex& v : q.v) v.x = -v.x;
            std::swap(q.v[0], q.v[1]);
            std::swap(q.v[2], q.v[3]);
        }
        if (flipY) {
            // Same as the x case, for the vertical axis.
            for (engVertex& v : q.v) v.y = -v.y;
            std::swap(q.v[0], q.v[3]);
            std::swap(q.v[1], q.v[2]);
        }
        for (engVertex& v : q.v) {
            const engPointF w = worldMatrix.TransformPoint(engPointF{v.x, v.y});
            v.x = w.x;
            v.y = w.y;
        }
        screenSlices.push_back(q);
    }
}

// Picture names load here, but sounds are only named and load in OnAcquire. Resize is set
// directly, so slices are built at acquire time.
void engLayoutImageHolder::Load(const engXmlElement& element) {
    engLayoutObject::Load(element);
    for (size_t i = 0; i < images.size(); ++i) {
        std::string file;
        element.GetString(SlotAttribute("image", i).c_str(), file);
        images[i].fileName = file;
        images[i].image.LoadFileA(file);
    }
    for (size_t i = 0; i < sounds.size(); ++i) element.GetString(SlotAttribute("sound", i).c_str(), sounds[i].fileName);
    std::string effect;
    // Only a non-empty effect replaces the emitter. The emitter is not acquired here.
    if (element.GetString("effect", effect) && !effect.empty()) {
        delete emitter;
        effectName = effect;
        emitter = engParticleManager::Instance()->CreateEmitterRef(effectName);
        if (emitter) {
            emitter->SetVisibility(alpha);
            emitter->SetUseShapeChannels(false);
        }
    }
    element.GetInt("effbefore", effectBefore);
    engPoint flip;
    // Any positive value turns an axis on.
    if (element.GetIntPoint("flip", flip)) {
        flipX = flip.x > 0;
        flipY = flip.y > 0;
    }
    if (!resizeLocked) {
        int on = resize ? 1 : 0;
        // With no "resize" attribute, the current mode stays. The owned flag follows the mode
        // either way.
        if (element.GetInt("resize", on)) resize = on != 0;
        SetFlag(FLAG_WIDGET_OWNED, resize);
    }
}

// Saves effbefore only together with an effect, flip only when set, and resize only when on and
// not locked.
void engLayoutImageHolder::Save(engXmlElement& element) const {
    engLayoutObject::Save(element);
    for (size_t i = 0; i < images.size(); ++i) element.SetString(SlotAttribute("image", i).c_str(), images[i].fileName);
    for (size_t i = 0; i < sounds.size(); ++i) element.SetString(SlotAttribute("sound", i).c_str(), sounds[i].fileName);
    if (!effectName.empty()) {
        element.SetString("effect", effectName);
        element.SetInt("effbefore", effectBefore);
    }
    if (flipX || flipY) element.SetIntPoint("flip", engPoint{flipX ? 1 : 0, flipY ? 1 : 0});
    if (!resizeLocked && resize) element.SetInt("resize", 1);
}

bool engLayoutImageHolder::OnInit() {
    PostEvent(REQUEST_EVENT, engVariant("init"));
    // A holder with no picture slots reports failure.
    return !images.empty();
}

void engLayoutImageHolder::OnUpdate(float dt) {
    if (emitter && emitter->IsPlaying()) emitter->Update(dt);
}

// The emitter follows the box. In resize mode the box cannot shrink below its borders, then the
// slices are rebuilt for the new size and matrix.
void engLayoutImageHolder::OnTransform() {
    if (emitter) {
        const engPointF s = BoxScale();
        emitter->ShiftTo(box.GetCenter());
        emitter->SetEmitScale(s);
        emitter->SetArea(engPointF{size[0], size[1]});
        emitter->SetAngle(box.GetAngle());
    }
    if (resize && IsAcquired() && !images.empty()) {
        const int* sl = images[0].slices;
        // The borders plus up to 20 pixels of middle. For example, slices 20, 10, 20 give 50, and
        // 20, 60, 20 give 60.
        const float minW = float(sl[SLICE_LEFT] + sl[SLICE_RIGHT] + std::min(sl[SLICE_MID_W], 20));
        const float minH = float(sl[SLICE_TOP] + sl[SLICE_BOTTOM] + std::min(sl[SLICE_MID_H], 20));
        const float w = Round(size[0]), h = Round(size[1]);
        if (w < minW || h < minH) SetSizeXY(std::max(w, minW), std::max(h, minH));
    }
    BuildSlices();
    UpdateSliceQuads();
}

// Fails when there are no slots or picture 0 could not be acquired. Outside resize mode the box
// takes picture 0's size.
bool engLayoutImageHolder::OnAcquire() {
    for (ImageSlot& slot : images) slot.image.Acquire();
    if (images.empty() || !images[0].image.IsAcquired()) return false;
    if (!resize) {
        const engPoint s = images[0].image.GetSize();
        SetSizeXY(float(s.x), float(s.y));
    }
    for (SoundSlot& s : sounds) {
        // Empty names and sounds already loaded are skipped.
        if (s.fileName.empty() || s.sound) continue;
        s.sound = engSoundCache::Instance()->LoadSoundA(s.fileName);
    }
    if (emitter) {
        emitter->Acquire();
        // Sets the emitter's visibility from the current alpha and colour.
        OnAlpha();
    }
    ReadSliceFiles();
    BuildSlices();
    UpdateSliceQuads();
    return true;
}

// Sounds are released and deleted, so the next acquire loads them again.
bool engLayoutImageHolder::OnUnacquire() {
    for (ImageSlot& slot : images) slot.image.Unacquire();
    for (SoundSlot& s : sounds) {
        if (s.sound) s.sound->Release();
        delete s.sound;
        s.sound = nullptr;
    }
    if (emitter) emitter->Unacquire();
    return true;
}

void engLayoutImageHolder::OnAlpha() {
    // Colour alpha 0 to 255 scales the widget alpha: alpha 1 with a=128 gives about 0.5.
    if (emitter) emitter->SetVisibility(alpha * float(color.a) / 255.0f);
}

void engLayoutImageHolder::CollectResources(std::vector<std::string>& list) {
    for (const ImageSlot& slot : images)
        if (!slot.fileName.empty()) list.push_back(slot.fileName);
    for (const SoundSlot& s : sounds)
        if (!s.fileName.empty()) list.push_back(s.fileName);
    // An effect is listed by its path under the particle folder.
    if (!effectName.empty()) list.push_back("gfx/particles/" + effectName);
}

// ---------------------------------------------------------------------------
// Image

engLayoutImage::engLayoutImage() : engLayoutImageHolder(1, 0) { SetSizeXY(50.0f, 50.0f); }

// effectBefore puts the particles behind the picture; otherwise they are drawn on top.
void engLayoutImage::OnDraw() {
    if (emitter && effectBefore) emitter->Draw();
    ApplyColor();
    DrawImage(0);
    if (emitter && !effectBefore) emitter->Draw();
}

// The effect plays at the box centre while the pointer is over the widget, and fades out when it
// leaves.
void engLayoutImage::OnHover(bool entered) {
    if (!emitter) return;
    if (entered)
        emitter->PlayAt(box.GetCenter());
    else
        emitter->FadeOut(0);
}

// A value that converts to text names picture 0. Any other value gets a reply with the current
// name.
void engLayoutImage::OnRequest(const LayoutRequest& request) {
    if (request.type != REQUEST_VALUE) return;
    // Numbers convert to text like any other value and name the picture.
    std::string file;
    if (request.value.GetString(file))
        SetImageName(0, file.c_str());
    else
        PostEvent(REQUEST_VALUE, engVariant(GetImageName(0)));
}

// ---------------------------------------------------------------------------
// Scroll

engLayoutImageScroll::engLayoutImageScroll() : engLayoutImage(1, 0) {
    // The box is 50 by 50 until the picture sets its height in OnResize.
    SetSizeXY(50.0f, 50.0f);
    resize = true;
    // Always sliced, and the lock stops SetResize and Load from changing that. The owned flag is
    // therefore set directly.
    resizeLocked = true;
    flags.set(FLAG_WIDGET_OWNED);
}

// A speed of zero also stops playing.
void engLayoutImageScroll::SetSpeed(float pixelsPerSecond) {
    if (pixelsPerSecond == speed) return;
    speed = pixelsPerSecond;
    if (speed == 0.0f) play = false;
}

// Wraps by the widget width: 450 on a 200-wide widget gives 50. fmod keeps the sign, so -50 stays
// -50 until BuildSlices wraps it by the picture width.
void engLayoutImageScroll::SetScrollOffset(float x) {
    const float a = size[0] != 0.0f ? std::fmod(x, size[0]) : 0.0f;
    if (a == currentOffset) return;
    offset = currentOffset = a;
    BuildSlices();
    UpdateSliceQuads();
}

void engLayoutImageScroll::SetPlay(bool on) {
    if (on == play) return;
    // Playing starts only with a non-zero speed.
    play = on && speed != 0.0f;
}

void engLayoutImageScroll::Load(const engXmlElement& element) {
    engLayoutImage::Load(element);
    int on = 0;
    if (element.GetInt("play", on)) play = on != 0;
    element.GetFloat("speed", speed);
    element.GetFloat("pos", offset);
}

void engLayoutImageScroll::Save(engXmlElement& element) const {
    engLayoutImage::Save(element);
    if (play) element.SetInt("play", 1);
    if (speed != 0.0f) element.SetFloat("speed", speed);
    if (offset != 0.0f) element.SetFloat("pos", offset);
}

// Advances speed times dt, so 30 px/s over 0.5 s adds 15. The pieces are rebuilt every frame while
// playing.
void engLayoutImageScroll::OnUpdate(float dt) {
    engLayoutImage::OnUpdate(dt);
    if (!play) return;
    currentOffset += speed * dt;
    BuildSlices();
    UpdateSliceQuads();
}

// Draws no particle effect.
void engLayoutImageScroll::OnDraw() {
    ApplyColor();
    DrawImage(0);
}

// The height follows the picture's height; the width is free.
void engLayoutImageScroll::OnResize() {
    if (images.empty()) return;
    const float h = float(images[0].image.GetSize().y);
    if (h != 0.0f && h != size[1]) SetSizeXY(size[0], h);
}

// A boolean value starts or stops scrolling. Any other value gets a reply with the play state.
void engLayoutImageScroll::OnRequest(const LayoutRequest& request) {
    if (request.type != REQUEST_VALUE) return;
    bool on = false;
    if (request.value.GetBool(on))
        SetPlay(on);
    else
        PostEvent(REQUEST_VALUE, engVariant(play));
}

// Ignores the slice sizes and lays a row of picture-high copies across the width, centred on the
// origin.
void engLayoutImageScroll::BuildSlices() {
    localSlices.clear();
    if (images.empty()) return;
    const engPoint pic = images[0].image.GetSize();
    if (pic.x <= 0 || pic.y <= 0) return;
    const float pw = float(pic.x), ph = float(pic.y);
    currentOffset = std::fmod(currentOffset, pw);
    // Wraps into [0, pw): pw 100 and offset -30 give 70.
    if (currentOffset < 0.0f) currentOffset += pw;
    const float W = HeldSize(size[0]);
    const float x0 = -W / 2.0f, y0 = -ph / 2.0f;
    float x = 0.0f;
    // The first piece shows the picture's last currentOffset pixels. For example, with offset 30
    // on a 100-wide picture and W 250, the pieces are 30 (source 70 to 100), 100, 100 and 20.
    if (currentOffset != 0.0f) {
        const float w = std::min(currentOffset, W);
        AddSliceQuad(x0, y0, w, ph, pw - currentOffset, 0.0f, pw, ph);
        x += w;
    }
    while (x < W) {
        const float w = std::min(pw, W - x);
        AddSliceQuad(x0 + x, y0, w, ph, 0.0f, 0.0f, pw, ph);
        x += w;
    }
}
