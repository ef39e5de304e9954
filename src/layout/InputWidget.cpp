/*
 * A text field built on the text widget. The typed text is kept apart from the widget's own text,
 * which serves as the prompt, and is swapped in only for layout when ShowsInput holds. A caret
 * index into the typed text is turned into a pixel offset by SetCaret, restarting a blink timer
 * that OnUpdate runs down. Characters pass type, glyph, length and box-width checks before
 * insertion, and each edit posts the whole text as a value event and lays the text out again.
 * OnDraw shows the laid-out runs when unfocused, and otherwise the typed text with an optional
 * shadow and a caret image or line.
 */
#include "layout/InputWidget.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "app/Xml.h"
#include "layout/Layout.h"

namespace {

// Key codes of the engine's keyboard events.
enum : int {
    // The keys OnKey acts on; every other key is ignored.
    KEY_BACKSPACE = 8,
    KEY_ENTER = 13,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_RIGHT = 39,
    KEY_DELETE = 46,
};

// Rounds halves upward: 10.5 gives 11.
float PixelRound(float v) { return std::floor(v + 0.5f); }

}  // namespace

engLayoutInput::engLayoutInput() {
    markup = false;
    flags.set(FLAG_UPDATED);
    flags.set(FLAG_MOUSE_AWARE);
    flags.set(FLAG_FOCUS_ON_PRESS);
}

// Gives up the caret picture on destruction.
engLayoutInput::~engLayoutInput() {
    caretImage.Unacquire();
    caretImage.Release();
}

// ---------------------------------------------------------------------------
// Properties

void engLayoutInput::SetCaretImage(const char* fileName) {
    // The same name does nothing. The scale needs the picture's size, so it is recomputed only
    // when acquired.
    const std::string wanted = fileName ? fileName : "";
    if (wanted == caretImageName) return;
    caretImageName = wanted;
    caretImage.LoadFileA(caretImageName);
    if (IsAcquired()) {
        caretImage.Acquire();
        UpdateCaretScale();
    }
}

void engLayoutInput::SetInputType(int t) {
    // Changing the rule empties the text, so no text typed under the old rule is kept.
    inputType = t;
    inputText.clear();
    RefreshText();
}

void engLayoutInput::SetMaxLen(int n) {
    maxLen = n;
    inputText.clear();
    RefreshText();
}

void engLayoutInput::SetOffset(const float p[2]) {
    // The caret is recomputed because the offset shifts where it is drawn.
    if (p[0] == offset.x && p[1] == offset.y) return;
    offset = {p[0], p[1]};
    SetCaret(caretIndex);
}

void engLayoutInput::SetCaret(int index) {
    // Each move restarts the blink and shows the caret, so it is visible right after typing.
    blinkTimer = kBlinkTime;
    const int length = static_cast<int>(inputText.size());
    // Held inside the text: the text can shrink under the caret (a new type
    // or length empties it), and the keys edit at this index.
    caretIndex = std::clamp(index, 0, length);
    index = caretIndex;
    caretVisible = true;
    int x = 0;
    if (index > 0 && font) {
        if (index >= length) {
            x = font->GetTextWidth(inputText);
        } else {
            const std::wstring before = inputText.substr(0, static_cast<size_t>(index));
            const int wb = font->GetTextWidth(before);
            // After a space, the caret sits at the width of the text before it, without splitting
            // the overlap.
            if (before.back() == L' ') {
                x = wb;
            } else {
                // Kerning makes the halves overlap a little; split it evenly.
                const int wa = font->GetTextWidth(inputText.substr(static_cast<size_t>(index)));
                const int whole = font->GetTextWidth(inputText);
                // For example, before 40, after 30 and whole 66 overlap by 4, so x = 40 - 2 = 38.
                x = wb - (wb + wa - whole) / 2;
            }
        }
    }
    // Text pixels times font scale and box scale give screen pixels along x.
    caretOffset = {float(x) * fontScale.x * box.GetScale().x, 0.0f};
}

void engLayoutInput::PostChange() { PostEvent(REQUEST_VALUE, engVariant(inputText)); }

void engLayoutInput::RefreshText() { Relayout(); }

void engLayoutInput::Relayout() {
    if (!ShowsInput()) {
        engLayoutText::Relayout();
        return;
    }
    // Swapping lays out the typed text and then restores the prompt, without copying it.
    std::wstring prompt;
    prompt.swap(text);
    text = inputText;
    engLayoutText::Relayout();
    text.swap(prompt);
}

void engLayoutInput::UpdateCaretScale() {
    if (!caretImage.IsAcquired()) return;
    const engPoint pic = caretImage.GetSize();
    const int larger = std::max(pic.x, pic.y);
    if (larger <= 0) return;
    const engPointF s = box.GetScale();
    // The larger side of the caret picture fits the smaller scaled side of the box, with equal
    // scale on both axes. For example, an 8x32 picture and a side of 16 give 0.5.
    const float side = std::min(size[0] * fontScale.x * s.x, size[1] * fontScale.y * s.y);
    const float k = side / float(larger);
    caretScale = {k, k};
}

// Layout can change text widths and scale, so the caret position and size are worked out again.
void engLayoutInput::OnLinesLaid() {
    SetCaret(caretIndex);
    UpdateCaretScale();
}

// ---------------------------------------------------------------------------
// Input

void engLayoutInput::OnFocus(bool on) {
    if (on == focused) return;
    focused = on;
    // A change of focus puts the caret at the end and lays the text out again.
    SetCaret(static_cast<int>(inputText.size()));
    RefreshText();
}

void engLayoutInput::OnMouseButton(int button, bool pressed) {
    if (button == 0 && pressed) SetCaret(static_cast<int>(inputText.size()));
}

void engLayoutInput::OnKey(int key, bool down) {
    if (!down) return;
    const int length = static_cast<int>(inputText.size());
    switch (key) {
        case KEY_BACKSPACE:
            if (caretIndex > 0) {
                // Backspace removes the character before the caret and moves the caret left;
                // Delete removes the character at the caret and leaves it in place.
                inputText.erase(static_cast<size_t>(caretIndex - 1), 1);
                SetCaret(caretIndex - 1);
                PostChange();
                RefreshText();
            }
            break;
        case KEY_ENTER:
            // Enter gives up focus through the layout.
            if (layout) layout->SetFocusChild(nullptr);
            break;
        case KEY_END: SetCaret(length); break;
        case KEY_HOME: SetCaret(0); break;
        case KEY_LEFT:
            if (caretIndex > 0) SetCaret(caretIndex - 1);
            break;
        case KEY_RIGHT:
            if (caretIndex < length) SetCaret(caretIndex + 1);
            break;
        case KEY_DELETE:
            if (caretIndex < length) {
                inputText.erase(static_cast<size_t>(caretIndex), 1);
                PostChange();
                RefreshText();
            }
            break;
        default: break;
    }
}

void engLayoutInput::OnChar(int ch) {
    // Codes outside 1 to 0xFFFF, characters the font has no glyph for (space excepted), and input
    // past maxLen (0 means no limit) are dropped. Unknown input types accept nothing.
    if (ch <= 0 || ch > 0xFFFF) return;
    const wchar_t c = static_cast<wchar_t>(ch);
    if (c != L' ' && !(font && font->HasGlyph(static_cast<uint16_t>(ch)))) return;
    if (maxLen != 0 && static_cast<int>(inputText.size()) >= maxLen) return;
    switch (inputType) {
        case INPUT_ANY: break;
        case INPUT_DIGITS:
            if (c < L'0' || c > L'9') return;
            break;
        case INPUT_LETTERS:
            if (c != L' ' && !std::iswalpha(static_cast<wint_t>(c))) return;
            break;
        default: return;
    }
    // Held inside the text, so the insertion position is never past its end.
    const size_t at = static_cast<size_t>(std::clamp(caretIndex, 0, static_cast<int>(inputText.size())));
    std::wstring candidate = inputText;
    candidate.insert(at, 1, c);
    // Accepted only while the scaled width stays strictly under the box width. With width 100 and
    // scale 1, a 100-pixel result is refused. A width of 0 or less sets no limit.
    if (width > 0 && font && !(float(font->GetTextWidth(candidate)) * fontScale.x < float(width))) return;
    inputText = candidate;
    SetCaret(static_cast<int>(at) + 1);
    PostChange();
    RefreshText();
}

void engLayoutInput::OnRequest(const LayoutRequest& request) {
    if (request.type != REQUEST_VALUE) return;
    std::wstring value;
    // A text value replaces the input without posting a change. Any other value gets a reply with
    // the current text.
    if (request.value.GetWString(value)) {
        inputText = value;
        SetCaret(static_cast<int>(inputText.size()));
        RefreshText();
    } else {
        PostChange();
    }
}

void engLayoutInput::OnUpdate(float dt) {
    // A timer at zero or below does not blink; SetCaret restarts it. Each time it runs out, the
    // caret toggles and the timer starts over.
    if (blinkTimer <= 0.0f) return;
    blinkTimer -= dt;
    if (blinkTimer < 0.0f) {
        blinkTimer = kBlinkTime;
        caretVisible = !caretVisible;
    }
}

// ---------------------------------------------------------------------------
// Drawing and resources

void engLayoutInput::OnDraw() {
    // Unfocused, a fitted field shows its runs: the prompt, or a name laid
    // out to fit the box; the whole name comes back for editing.
    if (!focused && (inputText.empty() || fit == FIT_BOX)) {
        engLayoutText::OnDraw();
        return;
    }
    if (!font) return;
    TellDrawWatcher();
    const engPointF c = box.GetCenter();
    const engPointF scale = DrawScale();
    const float angle = box.GetAngle();
    engPointF at{PixelRound(c.x), PixelRound(c.y)};
    if (!runs.empty()) {
        // The first run's position is relative to the box centre.
        at = {PixelRound(c.x + runs[0].x), PixelRound(c.y + runs[0].y)};
        // Effect 1 draws a shadow first, 2 scaled pixels along the box axes, in black with
        // effectValue as its alpha.
        if (effectType == 1) {
            ApplyColorWith(TBaseColor<int>(0, 0, 0, effectValue));
            const engPointF ax = box.GetAxisX(), ay = box.GetAxisY();
            const engPointF ux = NormalizeVector(ax.x, ax.y), uy = NormalizeVector(ay.x, ay.y);
            const float dx = 2.0f * scale.x, dy = 2.0f * scale.y;
            const engPointF off{PixelRound(ux.x * dx + uy.x * dy), PixelRound(ux.y * dx + uy.y * dy)};
            font->DrawRotated(engPointF{at.x + off.x, at.y + off.y}, inputText, angle, scale);
        }
        ApplyColor();
        font->DrawRotated(at, inputText, angle, scale);
    }
    if (!focused || !caretVisible || !g_engine) return;
    // Alpha 0 to 1 becomes 0 to 255.
    const int caretAlpha = std::clamp(static_cast<int>(alpha * 255.0f), 0, 255);
    engPointF p{at.x + PixelRound(caretOffset.x), at.y + PixelRound(caretOffset.y)};
    const float line = float(font->GetLineHeight()) * scale.y;
    if (caretImage.IsLoaded()) {
        const engPointF bs = box.GetScale();
        p.x += offset.x * bs.x;
        // A caret picture is centred half a line below the caret point, plus the configured offset
        // in box scale. Without a picture, a black line one line high is drawn along the box's y
        // axis.
        p.y += line / 2.0f + offset.y * bs.y;
        g_engine->SetColor(255, 255, 255, caretAlpha);
        caretImage.DrawRotatedScaledAt(p, 360.0f - angle, caretScale, 0);
    } else {
        const engPointF ay = box.GetAxisY();
        const engPointF uy = NormalizeVector(ay.x, ay.y);
        g_engine->SetColor(0, 0, 0, caretAlpha);
        g_engine->DrawLine(p.x, p.y, p.x + uy.x * line, p.y + uy.y * line);
    }
}

bool engLayoutInput::OnAcquire() {
    if (!engLayoutText::OnAcquire()) return false;
    // Only a loaded caret picture is acquired; the scale then needs its size.
    if (caretImage.IsLoaded()) caretImage.Acquire();
    UpdateCaretScale();
    return true;
}

bool engLayoutInput::OnUnacquire() {
    caretImage.Unacquire();
    return engLayoutText::OnUnacquire();
}

void engLayoutInput::CollectResources(std::vector<std::string>& list) {
    engLayoutText::CollectResources(list);
    if (!caretImageName.empty()) list.push_back(caretImageName);
}

void engLayoutInput::Load(const engXmlElement& element) {
    engLayoutText::Load(element);
    element.GetInt("type", inputType);
    element.GetInt("maxlen", maxLen);
    std::string caret;
    // SetCaretImage loads the caret picture; an empty name keeps the current one.
    if (element.GetString("caret", caret) && !caret.empty()) SetCaretImage(caret.c_str());
    engPointF p;
    if (element.GetPoint("offset", p)) offset = p;
}

void engLayoutInput::Save(engXmlElement& element) const {
    engLayoutText::Save(element);
    // The type is always written, while the other attributes are written only when set.
    element.SetInt("type", inputType);
    if (maxLen > 0) element.SetInt("maxlen", maxLen);
    if (!caretImageName.empty()) element.SetString("caret", caretImageName);
    if (offset.x != 0.0f || offset.y != 0.0f) element.SetPoint("offset", offset);
}
