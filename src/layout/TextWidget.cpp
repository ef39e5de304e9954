/*
 * Lays out and draws a text widget. It substitutes %n parameters into the string, splits it into
 * styled runs (using inline tags when markup is on) and wraps the runs at the width. It can
 * optionally shrink the runs and cut them with an ellipsis to fit the box, then places each run
 * relative to the box centre through the box rotation and scale. Setters either redo everything
 * through Relayout (BuildRuns, LayoutLines, ApplyExpand) or only LayoutLines when the runs
 * themselves stay valid. OnDraw draws the runs, with an optional shadow, and caches each run's
 * glyph placement until the font, position, angle or scale changes.
 */
#include "layout/TextWidget.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "app/Local.h"
#include "app/Xml.h"

namespace {

// Rounds half up to a whole pixel: 2.5 becomes 3 and -2.5 becomes -2.
float RoundToPixel(float v) { return std::floor(v + 0.5f); }

// One watcher is shared by every text widget and created on first use; SetDrawWatcher replaces it
// for all of them.
engLayoutText::DrawWatcher& Watcher() {
    static engLayoutText::DrawWatcher watcher;
    return watcher;
}

// Lowercases character by character so that tags match regardless of case.
std::wstring Lower(std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

}  // namespace

// Plain text neither updates nor reacts to the pointer. The base style starts from the object
// colour, so unstyled runs draw in that colour.
engLayoutText::engLayoutText() {
    SetSizeXY(30.0f, 30.0f);
    flags.reset(FLAG_UPDATED);
    flags.reset(FLAG_MOUSE_AWARE);
    flags.reset(FLAG_FOCUS_ON_PRESS);
    baseStyle.color = TBaseColor3<int>(color.r, color.g, color.b);
}

engFont* engLayoutText::FetchFont(const std::string& fontName) {
    engFont* f = engFontManager::Instance()->FindFont(fontName.c_str());
    // The fallback font comes back unacquired, and an unacquired font measures nothing.
    if (f) f->Acquire();
    return f;
}

// Turns a point in the text's own frame into a screen offset along the unit box axes, each scaled
// by the box scale. For example, at angle 0 and scale 2, (3, 4) becomes (6, 8).
engPointF engLayoutText::TurnAndScale(float x, float y) const {
    const engPointF ax = box.GetAxisX(), ay = box.GetAxisY();
    const engPointF ux = NormalizeVector(ax.x, ax.y), uy = NormalizeVector(ay.x, ay.y);
    const engPointF s = box.GetScale();
    return {ux.x * x * s.x + uy.x * y * s.y, ux.y * x * s.x + uy.y * y * s.y};
}

// The glyph scale is the font height scale times the fit shrink times the box scale.
engPointF engLayoutText::DrawScale() const {
    const engPointF s = box.GetScale();
    return {fontScale.x * fitScale * s.x, fontScale.y * fitScale * s.y};
}

// ---------------------------------------------------------------------------
// Properties

void engLayoutText::SetFont(const char* name) {
    // Null counts as an empty name. The font is fetched again when the name changes or when no
    // font is held yet.
    const std::string wanted = name ? name : "";
    if (wanted == fontName && font) return;
    fontName = wanted;
    font = FetchFont(fontName);
    UpdateFontScale();
    Relayout();
}

// align holds the horizontal bits under kAlignHMask and the vertical bits shifted by kAlignVShift.
// Each setter replaces one half and keeps the other.
void engLayoutText::SetAlignH(int h) { SetAlign(h + (align & kAlignVMask)); }
void engLayoutText::SetAlignV(int v) { SetAlign((v << kAlignVShift) + (align & kAlignHMask)); }

// Alignment only moves lines, so the runs are not rebuilt.
void engLayoutText::SetAlign(int a) {
    if (a == align) return;
    align = a;
    LayoutLines();
}

void engLayoutText::SetWidth(int w) {
    if (w == width) return;
    width = w;
    Relayout();
}

// Height drives the font scale, which also changes where lines wrap.
void engLayoutText::SetHeight(int h) {
    if (h == height) return;
    height = h;
    UpdateFontScale();
    Relayout();
}

// Equal text returns early, skipping both the layout and the localised store.
void engLayoutText::SetString(const wchar_t* source) {
    const std::wstring wanted = source ? source : L"";
    if (wanted == text) return;
    text = wanted;
    Relayout();
    StoreString();
}

// Clamped to an alpha of 0..255, so 300 becomes 255.
void engLayoutText::SetEffectValue(int v) { effectValue = std::clamp(v, 0, 255); }

// Parameter n replaces every "%n" in the text during the next BuildRuns.
void engLayoutText::SetParameter(int n, const wchar_t* value) {
    parameters[n] = value ? value : L"";
    Relayout();
}

std::wstring engLayoutText::GetParameter(int n) const {
    auto it = parameters.find(n);
    return it == parameters.end() ? std::wstring() : it->second;
}

// Mode 0 hands sizing to the widget with a 30×30 box. Modes 1, 2 and 3 follow the text width, the
// text height or both, using 30 for any side not followed. Any other mode leaves the size alone.
// ApplyExpand then applies the rule again at once.
void engLayoutText::SetExpand(int mode) {
    if (mode == expand) return;
    expand = mode;
    if (mode == 0) {
        SetSizeXY(30.0f, 30.0f);
        SetFlag(FLAG_WIDGET_OWNED, true);
    } else if (mode >= 1 && mode <= 3) {
        if (mode == 1) SetSizeXY(textSize.x, 30.0f);
        if (mode == 2) SetSizeXY(30.0f, textSize.y);
        if (mode == 3) SetSizeXY(textSize.x, textSize.y);
        SetFlag(FLAG_WIDGET_OWNED, false);
    } else {
        SetFlag(FLAG_WIDGET_OWNED, false);
    }
    ApplyExpand();
}

void engLayoutText::SetFit(int mode) {
    if (mode == fit) return;
    fit = mode;
    Relayout();
}

// Spacing only changes line positions, so the runs are kept.
void engLayoutText::SetSpacing(int s) {
    if (s == spacing) return;
    spacing = s;
    LayoutLines();
    ApplyExpand();
}

// Only for localised text: frees the old slot, registers the current text and keeps the returned
// index for Save.
void engLayoutText::StoreString() {
    if (!localised) return;
    engLocal* local = engLocal::Instance();
    local->ReleaseString(stringIndex);
    stringIndex = local->AddString(stringIndex, text.c_str());
}

// Scales glyphs so one font line is height pixels tall; height 24 on a 32-pixel font gives 0.75.
// Without a font, a height or a line height, the scale is 1.
void engLayoutText::UpdateFontScale() {
    if (font && height > 0 && font->GetLineHeight() > 0) {
        const float s = float(height) / float(font->GetLineHeight());
        fontScale = {s, s};
    } else {
        fontScale = {1.0f, 1.0f};
    }
}

// ---------------------------------------------------------------------------
// Layout

void engLayoutText::Relayout() {
    // Each relayout starts at full size, so a shrink from an earlier text does not carry over.
    wrapScale = 1.0f;
    BuildRuns();
    // A fitted text whose wrapped lines stand taller than the box wraps
    // again at a smaller size, so it shrinks into fewer, longer lines.
    if (font && Fits() && width > 0 && size[1] > 0.0f) {
        // LinesHeight ignores wrapScale, hence the multiplication. Each 0.05 step down to
        // kMinFitScale wraps again with more room per line, since AddText compares widths times
        // wrapScale.
        while (LinesHeight() * wrapScale > size[1] && wrapScale > kMinFitScale + 0.001f) {
            wrapScale = std::max(kMinFitScale, wrapScale - 0.05f);
            BuildRuns();
        }
    }
    LayoutLines();
    ApplyExpand();
}

// A press counts only when some run holds a character other than space, tab or newline.
bool engLayoutText::TakesPresses() const {
    for (const Run& r : runs)
        if (r.text.find_first_not_of(L" \t\n") != std::wstring::npos) return true;
    return false;
}

// penX tracks how far the current line has reached in unscaled font units and starts at the first
// line.
void engLayoutText::BuildRuns() {
    penX = 0.0f;
    runs.clear();
    std::wstring work = text;
    // Each search resumes after the inserted value, so a value containing "%n" is not expanded
    // again. With parameter 1 set to "5", "%1 of %1" becomes "5 of 5".
    for (const auto& [n, value] : parameters) {
        const std::wstring key = L"%" + std::to_wstring(n);
        for (size_t at = work.find(key); at != std::wstring::npos; at = work.find(key, at + value.size()))
            work.replace(at, key.size(), value);
    }

    if (!markup) {
        AddText(work, baseStyle);
    } else {
        styleStack.clear();
        styleStack.push_back(baseStyle);
        // Each pass consumes the text up to and including the next tag, emitting the part before
        // the tag in the current top style. A "<" with no matching ">" is deleted and the search
        // repeats.
        for (;;) {
            const size_t open = work.find(L'<');
            if (open == std::wstring::npos) break;
            const size_t close = work.find(L'>', open + 1);
            if (close == std::wstring::npos) {
                work.erase(open, 1);
                continue;
            }
            const std::wstring tag = Lower(work.substr(open + 1, close - open - 1));
            const std::wstring before = work.substr(0, open);
            work.erase(0, close + 1);
            if (!before.empty()) AddText(before, styleStack.back());
            if (tag.empty() || tag == L"/") continue;
            if (tag[0] != L'/') {
                // "<br>" ends the current line. An opening tag with no matching style changes
                // nothing.
                if (tag == L"br") {
                    BreakLine();
                    continue;
                }
                engFontManager* fonts = engFontManager::Instance();
                const int found = fonts->FindStyle(engHashKey<8>(tag.c_str()));
                if (found >= 0) styleStack.push_back(fonts->GetStyle(found));
            } else {
                // Removes the first matching named style counting from the bottom of the stack,
                // which need not be the top. Names are compared through engHashKey<8>.
                const engHashKey<8> closing(tag.c_str() + 1);
                for (size_t i = 0; i < styleStack.size(); ++i) {
                    if (!styleStack[i].name.empty() && engHashKey<8>(styleStack[i].name.c_str()) == closing) {
                        styleStack.erase(styleStack.begin() + static_cast<long>(i));
                        break;
                    }
                }
                // The base style never leaves the bottom of the stack.
                if (styleStack.empty()) styleStack.push_back(baseStyle);
            }
        }
        // Whatever follows the last tag is emitted in the style then on top.
        AddText(work, styleStack.back());
    }
}

// Emits the piece whole when it fits after penX; otherwise cuts it at the last fitting blank,
// drops that blank and wraps the rest. Widths are compared in pixels as font units times
// fontScale.x × wrapScale. With width 100, 40-unit words and a 10-unit blank, "aaa bbb ccc" gives
// "aaa bbb" ending a line, then "ccc".
void engLayoutText::AddText(const std::wstring& piece, const engTextStyle& style) {
    auto addRun = [&](const std::wstring& t, bool ends) {
        Run r;
        r.text = t;
        r.style = style;
        r.endsLine = ends;
        runs.push_back(r);
    };
    // Without a font or a wrap width, the piece stays one unbroken run.
    if (!font || width == 0) {
        addRun(piece, false);
        return;
    }
    auto w = [&](const std::wstring& s) { return float(font->GetTextWidth(s)); };
    const float limit = float(width);
    const float sx = fontScale.x * wrapScale;
    std::wstring rest = piece;
    for (;;) {
        if (limit >= (penX + w(rest)) * sx) {
            addRun(rest, false);
            penX += w(rest);
            return;
        }
        // The longest prefix that ends before a blank and still fits.
        size_t cut = 0;
        // The search starts at index 1, so a leading blank is never a cut point.
        for (size_t at = rest.find(L' ', 1); at != std::wstring::npos; at = rest.find(L' ', at + 1)) {
            if (limit >= (penX + w(rest.substr(0, at))) * sx)
                cut = at;
            else
                break;
        }
        if (cut > 0) {
            addRun(rest.substr(0, cut), true);
            penX = 0.0f;
            rest.erase(0, cut + 1);
            continue;
        }
        // When no blank fits, the line so far is closed and the piece starts a new line without
        // its leading blanks. A piece wider than a whole line stays whole, and with no earlier run
        // the piece is emitted unchanged.
        if (!runs.empty()) {
            runs.back().endsLine = true;
            penX = 0.0f;
            const size_t first = rest.find_first_not_of(L' ');
            rest.erase(0, first == std::wstring::npos ? rest.size() : first);
        }
        addRun(rest, false);
        penX += w(rest);
        return;
    }
}

// With no runs yet there is no line to end, so a leading <br> has no effect.
void engLayoutText::BreakLine() {
    if (runs.empty()) return;
    runs.back().endsLine = true;
    penX = 0.0f;
}

// Gives the width in pixels before fitting, including the run's own scale when its style has one.
float engLayoutText::RunWidth(const Run& r) const {
    float w = float(font->GetTextWidth(r.text)) * fontScale.x;
    if (r.style.flags & engTextStyle::HAS_SCALE) w *= r.style.scale;
    return w;
}

// Each line is as tall as its tallest run, and spacing goes only between lines. Lines of 20 and 30
// with spacing 4 give 54.
float engLayoutText::LinesHeight() const {
    float tall = 0.0f, line = 0.0f;
    for (size_t i = 0; i < runs.size(); ++i) {
        const engTextStyle& st = runs[i].style;
        line = std::max(line, float(font->GetLineHeight()) * fontScale.y *
                                  ((st.flags & engTextStyle::HAS_SCALE) ? st.scale : 1.0f));
        if (runs[i].endsLine || i + 1 == runs.size()) {
            tall += line + (i + 1 == runs.size() ? 0.0f : float(spacing));
            line = 0.0f;
        }
    }
    return tall;
}

// Restores any text cut on a previous pass, so the ellipsis is always worked out from the full
// text.
void engLayoutText::FitRuns() {
    for (Run& r : runs)
        if (!r.uncut.empty()) {
            r.text = r.uncut;
            r.uncut.clear();
        }
    fitScale = 1.0f;
    // A box that follows the text always fits it.
    const float room = size[0];
    if (!Fits() || expand == 1 || expand == 3 || room <= 0.0f) return;

    std::vector<std::pair<size_t, size_t>> lines;  // first and last run of each line
    for (size_t i = 0, first = 0; i < runs.size(); ++i)
        if (runs[i].endsLine || i + 1 == runs.size()) {
            lines.emplace_back(first, i);
            first = i + 1;
        }
    auto lineWidth = [&](const std::pair<size_t, size_t>& line) {
        float w = 0.0f;
        for (size_t k = line.first; k <= line.second; ++k) w += RunWidth(runs[k]);
        return w;
    };
    float widest = 0.0f;
    for (const auto& line : lines) widest = std::max(widest, lineWidth(line));
    // Shrinks so the widest line matches the box width, but not below kMinFitScale. For example,
    // room 100 and widest 250 give 0.4 when the minimum allows it.
    if (widest > room) fitScale = std::max(room / widest, kMinFitScale);
    // Wrapped lines that stand taller than the box shrink too.
    if (lines.size() > 1 && size[1] > 0.0f) {
        const float tall = LinesHeight();
        // The smaller of the width scale and the height scale wins.
        if (tall > size[1]) fitScale = std::min(fitScale, std::max(size[1] / tall, kMinFitScale));
    }
    // Only lines still too wide at the chosen scale are cut below.
    if (widest * fitScale <= room) return;

    // Uses the single ellipsis character U+2026 when the font has it, otherwise three dots.
    const std::wstring ellipsis = font->HasGlyph(0x2026) ? std::wstring(1, wchar_t(0x2026)) : std::wstring(L"...");
    const float limit = room / fitScale;
    for (const auto& line : lines) {
        if (lineWidth(line) <= limit) continue;
        for (size_t k = line.first; k <= line.second; ++k) runs[k].uncut = runs[k].text;
        // Letters go from the line's end until the rest and the ellipsis fit.
        size_t last = line.second;
        // Removes letters from the last run until the line plus the ellipsis fits. Trailing blanks
        // are removed without a test, so the ellipsis never follows a blank. When a run empties,
        // the run before it on the line is cut the same way, stopping at the first run.
        for (;;) {
            Run& r = runs[last];
            while (!r.text.empty()) {
                if (r.text.back() != L' ') {
                    r.text += ellipsis;
                    const bool fits = lineWidth(line) <= limit;
                    r.text.erase(r.text.size() - ellipsis.size());
                    if (fits) break;
                }
                r.text.pop_back();
            }
            if (!r.text.empty() || last == line.first) break;
            --last;
        }
        // The ellipsis is appended even if the line's first run ended up empty.
        runs[last].text += ellipsis;
    }
}

// Places runs in the text's own frame, then shifts them by alignment and turns them into screen
// offsets from the box centre. FitRuns goes first so the widths include fitScale.
void engLayoutText::LayoutLines() {
    if (!font) return;
    FitRuns();
    float x = 0.0f, y = 0.0f, widest = 0.0f;
    size_t lineStart = 0;
    auto closeLine = [&](size_t last, float lineWidth) {
        for (size_t k = lineStart; k <= last; ++k) runs[k].lineWidth = lineWidth;
        lineStart = last + 1;
        widest = std::max(widest, lineWidth);
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        Run& r = runs[i];
        const engPoint ts = font->GetTextSize(r.text);
        float w = float(ts.x) * fontScale.x * fitScale;
        float h = float(ts.y) * fontScale.y * fitScale;
        // A scaled run grows about its middle, so lift raises it by half the growth. For example,
        // h 20 at scale 1.5 gives a lift of 5.
        float lift = 0.0f;
        if (r.style.flags & engTextStyle::HAS_SCALE) {
            const float s = r.style.scale;
            lift = (h * s - h) / 2.0f;
            w *= s;
            h *= s;
        }
        r.x = x;
        r.y = y - lift;
        r.w = w;
        r.h = h;
        x += w;
        // Runs on one line sit side by side: the font measures exactly what it draws.
        if (r.endsLine) {
            closeLine(i, x);
            x = 0.0f;
            y += float(spacing) + h;
        } else if (i + 1 == runs.size()) {
            closeLine(i, x);
            y += h;
        }
    }

    // Horizontal alignment places the widest line in the box, then each line within that width.
    // Vertical 1 centres the block and 2 puts it at the bottom. In a box 200 wide with widest 120,
    // a centred 80-wide line gets ox −60 and shift 20, so it starts at −40.
    const int h = GetAlignH(), v = GetAlignV();
    float ox = -size[0] / 2.0f, oy = -size[1] / 2.0f;
    if (h == ALIGN_CENTER) ox += (size[0] - widest) / 2.0f;
    if (h == ALIGN_RIGHT) ox += size[0] - widest;
    if (v == 1) oy += (size[1] - y) / 2.0f;
    if (v == 2) oy += size[1] - y;
    const engPointF s = box.GetScale();
    for (Run& r : runs) {
        float shift = 0.0f;
        if (h == ALIGN_CENTER) shift = (widest - r.lineWidth) / 2.0f;
        if (h == ALIGN_RIGHT) shift = widest - r.lineWidth;
        const engPointF at = TurnAndScale(ox + r.x + shift, oy + r.y);
        r.x = at.x;
        r.y = at.y;
        // Sizes take the box scale too, matching the turned positions.
        r.w *= s.x;
        r.h *= s.y;
    }
    // textSize is in fitted pixels without the box scale, and ApplyExpand sizes the box from it.
    textSize = {widest, y};
    OnLinesLaid();
}

// Mode 0 posts the text size to the widget instead of resizing the object.
void engLayoutText::ApplyExpand() {
    switch (expand) {
        case 0: PostEvent(REQUEST_WIDGET, engVariant(textSize)); break;
        case 1: SetSizeXY(textSize.x, 30.0f); break;
        case 2: SetSizeXY(30.0f, textSize.y); break;
        case 3: SetSizeXY(textSize.x, textSize.y); break;
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Hooks

bool engLayoutText::OnAcquire() {
    // Without a font, acquisition fails. With one, the scale and layout are rebuilt, because
    // measurements need an acquired font.
    if (!font) font = FetchFont(fontName);
    if (!font) return false;
    font->Acquire();
    UpdateFontScale();
    Relayout();
    return true;
}

void engLayoutText::OnRequest(const LayoutRequest& request) {
    // Lower request types are ignored. n = type − 8, so type 9 addresses parameter 1. A string
    // value sets the parameter; any other value answers with the parameter's current text.
    if (request.type < REQUEST_VALUE) return;
    const int n = request.type - 8;
    std::wstring value;
    if (request.value.GetWString(value))
        SetParameter(n, value.c_str());
    else
        PostEvent(REQUEST_VALUE, engVariant(GetParameter(n)));
}

// Runs without their own colour follow the new object colour.
bool engLayoutText::OnColorChanged() {
    const TBaseColor3<int> rgb(color.r, color.g, color.b);
    baseStyle.color = rgb;
    for (Run& r : runs)
        if (!(r.style.flags & engTextStyle::HAS_COLOR)) r.style.color = rgb;
    return true;
}

void engLayoutText::SetDrawWatcher(DrawWatcher watcher) { Watcher() = std::move(watcher); }

void engLayoutText::TellDrawWatcher() const {
    // Runs at the start of every OnDraw of a text widget that has a font.
    if (Watcher()) Watcher()(*this);
}

void engLayoutText::OnDraw() {
    if (!font) return;
    TellDrawWatcher();
    const engPointF c = box.GetCenter();
    const engPointF bs = DrawScale();
    const float angle = box.GetAngle();
    for (Run& r : runs) {
        engPointF scale = bs;
        if (r.style.flags & engTextStyle::HAS_SCALE) {
            scale.x *= r.style.scale;
            scale.y *= r.style.scale;
        }
        // Rounded to whole pixels before the placement cache compares positions.
        const engPointF at{RoundToPixel(c.x + r.x), RoundToPixel(c.y + r.y)};
        // Effect 1 draws a shadow first: black at alpha effectValue plus the style's effect,
        // clamped to 0..255, using its own cache.
        if (effectType == 1) {
            const int a = std::clamp(effectValue + r.style.effect, 0, 255);
            ApplyColorWith(TBaseColor<int>(0, 0, 0, a));
            // Down and right in the text's own frame.
            const engPointF ax = box.GetAxisX(), ay = box.GetAxisY();
            const engPointF ux = NormalizeVector(ax.x, ax.y), uy = NormalizeVector(ay.x, ay.y);
            // Two scaled units along each axis, so (2, 2) at angle 0 and scale 1.
            const float dx = 2.0f * scale.x, dy = 2.0f * scale.y;
            const engPointF off{RoundToPixel(ux.x * dx + uy.x * dy), RoundToPixel(ux.y * dx + uy.y * dy)};
            DrawRun(r.shadowPlaced, engPointF{at.x + off.x, at.y + off.y}, r.text, angle, scale);
        }
        // The run itself is drawn in its style colour at full alpha, or otherwise in the object
        // colour.
        if (r.style.flags & engTextStyle::HAS_COLOR)
            ApplyColorWith(TBaseColor<int>(r.style.color.r, r.style.color.g, r.style.color.b, 255));
        else
            ApplyColor();
        DrawRun(r.placed, at, r.text, angle, scale);
    }
}

void engLayoutText::DrawRun(Run::Placed& cache, const engPointF& at, const std::wstring& text, float angle,
                            const engPointF& scale) {
    // Lays the glyphs out again only when the font, its revision, the position, the angle or the
    // scale changed. A failed layout leaves the cache invalid and nothing is drawn.
    if (!cache.valid || cache.font != font || cache.revision != font->GetRevision() || cache.at.x != at.x ||
        cache.at.y != at.y || cache.angle != angle || cache.scale.x != scale.x || cache.scale.y != scale.y) {
        cache.valid = font->LayOutRotated(at, text, angle, scale, cache.glyphs);
        cache.at = at;
        cache.angle = angle;
        cache.scale = scale;
        cache.font = font;
        cache.revision = font->GetRevision();
    }
    if (cache.valid) font->DrawPlaced(cache.glyphs, angle, scale);
}

// Draws a magenta outline, turned and scaled like the text.
void engLayoutText::OnDrawDebug() {
    if (!g_engine) return;
    // The wrapping width (or the box) placed by the horizontal alignment.
    const float w = width > 0 ? float(width) : size[0];
    float left = -size[0] / 2.0f;
    if (GetAlignH() == ALIGN_CENTER) left += (size[0] - w) / 2.0f;
    if (GetAlignH() == ALIGN_RIGHT) left += size[0] - w;
    const float top = -size[1] / 2.0f;
    const engPointF c = box.GetCenter();
    const engPointF p[4] = {TurnAndScale(left, top), TurnAndScale(left + w, top), TurnAndScale(left + w, -top),
                            TurnAndScale(left, -top)};
    g_engine->SetColor(200, 0, 200, 255);
    for (int i = 0; i < 4; ++i) {
        const engPointF& a = p[i];
        const engPointF& b = p[(i + 1) % 4];
        g_engine->DrawLine(c.x + a.x, c.y + a.y, c.x + b.x, c.y + b.y);
    }
}

// ---------------------------------------------------------------------------
// Layout files

void engLayoutText::Load(const engXmlElement& element) {
    // Missing attributes keep their current values.
    engLayoutObject::Load(element);
    element.GetInt("align", align);
    element.GetInt("width", width);
    element.GetInt("height", height);
    int index = -1;
    // A localised string index replaces the text; a negative slot from UseString leaves the text
    // empty.
    if (element.GetInt("string", index) && localised && index >= 0) {
        engLocal* local = engLocal::Instance();
        stringIndex = local->UseString(index);
        text = stringIndex >= 0 ? local->GetEntry(stringIndex) : std::wstring();
    }
    int shadow = 0;
    // "shadow" takes precedence over effectType and effectValue. A value of 1 or more turns the
    // shadow on at that strength, and 0 or less changes nothing.
    if (element.GetInt("shadow", shadow)) {
        if (shadow >= 1) {
            effectType = 1;
            SetEffectValue(shadow);
        }
    } else {
        element.GetInt("effectType", effectType);
        int value = effectValue;
        if (element.GetInt("effectValue", value)) SetEffectValue(value);
    }
    // An expand mode above 0 takes sizing away from the widget.
    if (element.GetInt("expand", expand) && expand > 0) SetFlag(FLAG_WIDGET_OWNED, false);
    element.GetInt("spacing", spacing);
    element.GetInt("fit", fit);
    // Refreshes the base style colour, since loading may have changed the object colour.
    baseStyle.color = TBaseColor3<int>(color.r, color.g, color.b);
    std::string name = fontName;
    element.GetString("font", name);
    font = nullptr;  // SetFont looks the name up again
    // SetFont then measures and lays out with every loaded setting.
    SetFont(name.c_str());
}

void engLayoutText::Save(engXmlElement& element) const {
    // Font and alignment are always written; other settings only when they differ from their
    // defaults. effectValue is written only with a nonzero effect type.
    engLayoutObject::Save(element);
    element.SetString("font", fontName);
    element.SetInt("align", align);
    if (width > 0) element.SetInt("width", width);
    if (height > 0) element.SetInt("height", height);
    if (stringIndex >= 0) element.SetInt("string", stringIndex);
    if (effectType != 0) {
        element.SetInt("effectType", effectType);
        if (effectValue > 0) element.SetInt("effectValue", effectValue);
    }
    if (expand > 0) element.SetInt("expand", expand);
    if (spacing != 0) element.SetInt("spacing", spacing);
    if (fit != FIT_NONE) element.SetInt("fit", fit);
}
