// What a hand-written renderer would do with the quads the engine handed to
// SDL in one frame: the benchmarks replay them straight through SDL as the
// floor the game's own frames are measured against.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/EngineTest.h"

namespace bench {

using engine::test::DrawRecord;

// The recorded quads, with the state each needs set beforehand worked out in
// advance: a hand-written renderer sets a texture's blend and modulation, or
// the draw colour, only when they change.
struct RawFrame {
    std::vector<DrawRecord> records;
    std::vector<uint8_t> setState;

    void Prepare() {
        struct TexState {
            SDL_Texture* tex;
            SDL_BlendMode blend;
            SDL_Color mod;
        };
        std::vector<TexState> seen;
        bool drawKnown = false;
        SDL_BlendMode drawBlend{};
        SDL_Color drawColor{};
        auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
        setState.assign(records.size(), 0);
        for (size_t i = 0; i < records.size(); ++i) {
            const DrawRecord& r = records[i];
            if ((r.kind == DrawRecord::COPY || r.kind == DrawRecord::GEOMETRY) && r.texture) {
                const SDL_Color mod = r.kind == DrawRecord::COPY ? r.color : SDL_Color{255, 255, 255, 255};
                auto it = std::find_if(seen.begin(), seen.end(), [&](const TexState& s) { return s.tex == r.texture; });
                if (it == seen.end()) {
                    seen.push_back({r.texture, r.blend, mod});
                    setState[i] = 1;
                } else if (it->blend != r.blend || !same(it->mod, mod)) {
                    *it = {r.texture, r.blend, mod};
                    setState[i] = 1;
                }
            } else if (r.kind == DrawRecord::FILL || r.kind == DrawRecord::LINE || r.kind == DrawRecord::GEOMETRY ||
                       r.kind == DrawRecord::CLEAR) {
                if (!drawKnown || drawBlend != r.blend || !same(drawColor, r.color)) setState[i] = 1;
                drawKnown = true;
                drawBlend = r.blend;
                drawColor = r.color;
            }
        }
    }

    void Draw(SDL_Renderer* renderer) const {
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < records.size(); ++i) {
            const DrawRecord& r = records[i];
            switch (r.kind) {
                case DrawRecord::COPY:
                    if (setState[i]) {
                        SDL_SetTextureBlendMode(r.texture, r.blend);
                        SDL_SetTextureColorMod(r.texture, r.color.r, r.color.g, r.color.b);
                        SDL_SetTextureAlphaMod(r.texture, r.color.a);
                    }
                    if (r.flip == 0)
                        SDL_RenderCopyF(renderer, r.texture, &r.src, &r.dst);
                    else
                        SDL_RenderCopyExF(renderer, r.texture, &r.src, &r.dst, 0.0, nullptr,
                                          static_cast<SDL_RendererFlip>(r.flip));
                    break;
                case DrawRecord::GEOMETRY:
                    if (setState[i]) {
                        if (r.texture) {
                            SDL_SetTextureBlendMode(r.texture, r.blend);
                            SDL_SetTextureColorMod(r.texture, 255, 255, 255);
                            SDL_SetTextureAlphaMod(r.texture, 255);
                        } else {
                            SDL_SetRenderDrawBlendMode(renderer, r.blend);
                        }
                    }
                    SDL_RenderGeometry(renderer, r.texture, r.verts, 4, indices, 6);
                    break;
                case DrawRecord::FILL:
                    if (setState[i]) {
                        SDL_SetRenderDrawBlendMode(renderer, r.blend);
                        SDL_SetRenderDrawColor(renderer, r.color.r, r.color.g, r.color.b, r.color.a);
                    }
                    SDL_RenderFillRectF(renderer, &r.dst);
                    break;
                case DrawRecord::LINE:
                    if (setState[i]) {
                        SDL_SetRenderDrawBlendMode(renderer, r.blend);
                        SDL_SetRenderDrawColor(renderer, r.color.r, r.color.g, r.color.b, r.color.a);
                    }
                    SDL_RenderDrawLineF(renderer, r.dst.x, r.dst.y, r.dst.w, r.dst.h);
                    break;
                case DrawRecord::CLEAR:
                    SDL_SetRenderDrawColor(renderer, r.color.r, r.color.g, r.color.b, r.color.a);
                    SDL_RenderClear(renderer);
                    break;
                case DrawRecord::CLIP: SDL_RenderSetClipRect(renderer, r.src.w > 0 ? &r.src : nullptr); break;
            }
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderPresent(renderer);
        // The engine's idea of the renderer's state no longer holds.
        engine::test::ForgetDrawState();
    }
};

// One record drawn on its own, every piece of state it needs set first.
inline void DrawAlone(SDL_Renderer* renderer, const DrawRecord& r) {
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    switch (r.kind) {
        case DrawRecord::COPY:
            SDL_SetTextureBlendMode(r.texture, r.blend);
            SDL_SetTextureColorMod(r.texture, r.color.r, r.color.g, r.color.b);
            SDL_SetTextureAlphaMod(r.texture, r.color.a);
            SDL_RenderCopyExF(renderer, r.texture, &r.src, &r.dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(r.flip));
            break;
        case DrawRecord::GEOMETRY:
            if (r.texture) {
                SDL_SetTextureBlendMode(r.texture, r.blend);
                SDL_SetTextureColorMod(r.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(r.texture, 255);
            } else {
                SDL_SetRenderDrawBlendMode(renderer, r.blend);
            }
            SDL_RenderGeometry(renderer, r.texture, r.verts, 4, indices, 6);
            break;
        case DrawRecord::FILL:
            SDL_SetRenderDrawBlendMode(renderer, r.blend);
            SDL_SetRenderDrawColor(renderer, r.color.r, r.color.g, r.color.b, r.color.a);
            SDL_RenderFillRectF(renderer, &r.dst);
            break;
        case DrawRecord::LINE:
            SDL_SetRenderDrawBlendMode(renderer, r.blend);
            SDL_SetRenderDrawColor(renderer, r.color.r, r.color.g, r.color.b, r.color.a);
            SDL_RenderDrawLineF(renderer, r.dst.x, r.dst.y, r.dst.w, r.dst.h);
            break;
        default: break;
    }
}

// The pixels a record may touch, a pixel wider on each side than its bounds.
inline SDL_Rect Bounds(const DrawRecord& r) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    switch (r.kind) {
        case DrawRecord::COPY:
        case DrawRecord::FILL: x0 = r.dst.x, y0 = r.dst.y, x1 = r.dst.x + r.dst.w, y1 = r.dst.y + r.dst.h; break;
        case DrawRecord::LINE:
            x0 = std::min(r.dst.x, r.dst.w), x1 = std::max(r.dst.x, r.dst.w);
            y0 = std::min(r.dst.y, r.dst.h), y1 = std::max(r.dst.y, r.dst.h);
            break;
        case DrawRecord::GEOMETRY:
            x0 = x1 = r.verts[0].position.x, y0 = y1 = r.verts[0].position.y;
            for (const SDL_Vertex& v : r.verts) {
                x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
                y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
            }
            break;
        default: return SDL_Rect{0, 0, 1024, 768};
    }
    const auto lo = [](float v) { return static_cast<int>(std::max(-4096.0f, std::min(8192.0f, v))) - 2; };
    const auto hi = [](float v) { return static_cast<int>(std::max(-4096.0f, std::min(8192.0f, v))) + 2; };
    return SDL_Rect{lo(x0), lo(y0), hi(x1) - lo(x0), hi(y1) - lo(y0)};
}

// Whether a record changes a pixel depends only on the record and the area it
// may draw in: a screen's quads mostly come back the same from frame to frame,
// so the answers are kept and only what moved is drawn again. For one run of
// one screen: a texture redrawn, or freed and another made at its address,
// would be taken for what it was.
class PixelAnswers {
public:
    // The answer for `r` inside `box`, or -1 when not known yet.
    int Known(const DrawRecord& r, const SDL_Rect& box) {
        Key(r, box);
        auto it = answers_.find(key_);
        return it == answers_.end() ? -1 : it->second;
    }
    // Keeps the answer for the record last asked about.
    void Keep(bool changes) { answers_.emplace(key_, changes); }

private:
    template <class T>
    void Put(const T& v) {
        key_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    // Field by field: the record's padding is not part of it.
    void Key(const DrawRecord& r, const SDL_Rect& box) {
        key_.clear();
        Put(r.kind), Put(r.texture), Put(r.blend), Put(r.color.r), Put(r.color.g), Put(r.color.b), Put(r.color.a);
        Put(box.x), Put(box.y), Put(box.w), Put(box.h);
        if (r.kind == DrawRecord::GEOMETRY) {
            for (const SDL_Vertex& v : r.verts) {
                Put(v.position.x), Put(v.position.y), Put(v.tex_coord.x), Put(v.tex_coord.y);
                Put(v.color.r), Put(v.color.g), Put(v.color.b), Put(v.color.a);
            }
        } else {
            Put(r.src.x), Put(r.src.y), Put(r.src.w), Put(r.src.h);
            Put(r.dst.x), Put(r.dst.y), Put(r.dst.w), Put(r.dst.h), Put(r.flip);
        }
    }
    std::string key_;
    std::unordered_map<std::string, bool> answers_;
};

// The records that change at least one pixel: each quad is drawn alone over
// two flat backgrounds inside its bounds (and the screen and the clip of the
// moment) and kept when any pixel there differs afterwards. Clips and clears
// are kept as they are. The renderer's picture is left anything.
inline std::vector<DrawRecord> ThatChangeAPixel(SDL_Renderer* renderer, const std::vector<DrawRecord>& all,
                                                PixelAnswers* answers = nullptr) {
    std::vector<DrawRecord> kept;
    SDL_Rect area{0, 0, 1024, 768};
    std::vector<uint8_t> px;
    const SDL_Color backgrounds[2] = {{97, 41, 163, 255}, {12, 200, 90, 255}};
    for (const DrawRecord& r : all) {
        if (r.kind == DrawRecord::CLIP) {
            area = SDL_Rect{0, 0, 1024, 768};
            if (r.src.w > 0) SDL_IntersectRect(&area, &r.src, &area);
            kept.push_back(r);
            continue;
        }
        if (r.kind == DrawRecord::CLEAR) {
            kept.push_back(r);
            continue;
        }
        const SDL_Rect bounds = Bounds(r);
        SDL_Rect box;
        if (!SDL_IntersectRect(&bounds, &area, &box)) continue;
        if (answers) {
            const int known = answers->Known(r, box);
            if (known >= 0) {
                if (known) kept.push_back(r);
                continue;
            }
        }
        bool changes = false;
        px.resize(static_cast<size_t>(box.w) * box.h * 4);
        for (const SDL_Color& bg : backgrounds) {
            SDL_RenderSetClipRect(renderer, &box);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
            SDL_RenderFillRect(renderer, &box);
            DrawAlone(renderer, r);
            SDL_RenderReadPixels(renderer, &box, SDL_PIXELFORMAT_RGBA32, px.data(), box.w * 4);
            for (size_t i = 0; i < px.size() && !changes; i += 4)
                changes = px[i] != bg.r || px[i + 1] != bg.g || px[i + 2] != bg.b;
            if (changes) break;
        }
        if (answers) answers->Keep(changes);
        if (changes) kept.push_back(r);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    engine::test::ForgetDrawState();
    return kept;
}

}  // namespace bench
