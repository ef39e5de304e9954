// Text in a bitmap font: numbered placeholders filled by the game's requests
// (type 9 fills "%1", 10 fills "%2", ...), style tags from data/colors.xml
// and "<br>" line breaks, word wrapping to a width, alignment in the box, an
// optional drop shadow, and a box that can follow the text's size. The text
// itself is an indexed string, so layout files refer to it by number.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "layout/FontManager.h"
#include "layout/LayoutObject.h"

class engLayoutText : public engLayoutObject {
public:
    enum AlignH { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };
    static const int kAlignVShift = 15;
    static const int kAlignHMask = 0xF;
    static const int kAlignVMask = 0xF << kAlignVShift;

    // A piece of text in one style on one line.
    struct Run {
        std::wstring text;
        // After layout: x, y offset of the top-left corner from the object's
        // centre, turned and scaled with it; w, h scaled with it.
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
        engTextStyle style;
        bool endsLine = false;
        float lineWidth = 0.0f;
        // The text before the box's fit cut it short; empty when not cut.
        std::wstring uncut;

        // The glyphs as last drawn: laid out again only when the run is drawn
        // somewhere else, turned, scaled or in another font.
        struct Placed {
            std::vector<engFont::PlacedGlyph> glyphs;
            engPointF at;
            float angle = 0.0f;
            engPointF scale;
            const engFont* font = nullptr;
            unsigned revision = 0;
            bool valid = false;
        };
        Placed placed, shadowPlaced;
    };

    engLayoutText();
    ~engLayoutText() override = default;

    virtual void SetFont(const char* fontName);
    virtual const std::string& GetFontName() const { return fontName; }
    virtual void SetAlignH(int h);
    virtual int GetAlignH() const { return align & kAlignHMask; }
    virtual void SetAlignV(int v);
    virtual int GetAlignV() const { return (align & kAlignVMask) >> kAlignVShift; }
    virtual void SetAlign(int a);
    virtual int GetAlign() const { return align; }
    virtual void SetWidth(int w);
    virtual int GetWidth() const { return width; }
    virtual void SetHeight(int h);
    virtual int GetHeight() const { return height; }
    virtual void SetString(const wchar_t* source);
    virtual const std::wstring& GetText() const { return text; }
    virtual void SetEffectType(int t) { effectType = t; }
    virtual int GetEffectType() const { return effectType; }
    virtual void SetEffectValue(int v);
    virtual int GetEffectValue() const { return effectValue; }
    virtual void SetParameter(int n, const wchar_t* value);
    virtual std::wstring GetParameter(int n) const;
    virtual void SetExpand(int mode);
    virtual int GetExpand() const { return expand; }
    virtual void SetSpacing(int s);
    virtual int GetSpacing() const { return spacing; }
    virtual void StoreString();
    virtual void Relayout();
    virtual void LayoutLines();
    virtual void UpdateFontScale();
    virtual void AddText(const std::wstring& piece, const engTextStyle& style);
    virtual void BreakLine();
    virtual void ApplyExpand();
    virtual void OnLinesLaid() {}

    // How a text wider than its box fits it: FIT_NONE lets it run over (a
    // ticker, a bubble that grows with its text); FIT_BOX shrinks it down to
    // kMinFitScale of its size and then ends each line still too wide with
    // an ellipsis. Names and amounts the player controls use FIT_BOX.
    enum Fit { FIT_NONE = 0, FIT_BOX = 1 };
    static constexpr float kMinFitScale = 0.75f;
    void SetFit(int mode);
    int GetFit() const { return fit; }
    // The shrink the fit applied (1 when the text fits as it is).
    float GetFitScale() const { return fitScale; }

    // Sees every text as it is drawn, so a check can read what the player
    // sees (a text wider than its box, a bubble off the screen). Empty: none.
    using DrawWatcher = std::function<void(const engLayoutText&)>;
    static void SetDrawWatcher(DrawWatcher watcher);

    engFont* GetFont() const { return font; }
    const std::vector<Run>& GetRuns() const { return runs; }
    engPointF GetTextSize() const { return textSize; }
    engPointF GetFontScale() const { return fontScale; }
    int GetStringIndex() const { return stringIndex; }

    void Load(const engXmlElement& element) override;
    void Save(engXmlElement& element) const override;
    bool OnInit() override { return true; }
    void OnTransform() override { LayoutLines(); }
    // A text that lays out no letters shows nothing to press.
    bool TakesPresses() const override;
    void OnDraw() override;
    void OnDrawDebug() override;
    bool OnAcquire() override;
    void OnRequest(const LayoutRequest& request) override;
    bool OnColorChanged() override;

protected:
    // Hands the text to the draw watcher, when there is one.
    void TellDrawWatcher() const;
    // The font of the name, acquired; null when there is none at all.
    static engFont* FetchFont(const std::string& fontName);
    // Screen offset of a point given relative to the object's centre in its own pixels.
    engPointF TurnAndScale(float x, float y) const;
    // Font scale times box scale.
    engPointF DrawScale() const;
    // Shrinks and cuts the runs so that every line fits the box's width.
    void FitRuns();
    // Whether the fit applies now.
    virtual bool Fits() const { return fit == FIT_BOX; }
    // The runs of the text with its values and tags (no layout of the lines).
    void BuildRuns();
    // Height of the lines at the font's size, spacing included.
    float LinesHeight() const;
    float RunWidth(const Run& r) const;
    void DrawRun(Run::Placed& cache, const engPointF& at, const std::wstring& text, float angle,
                 const engPointF& scale);

    std::string fontName = "system";
    engFont* font = nullptr;
    std::wstring text;
    int effectType = 0;
    int effectValue = 0;
    std::vector<Run> runs;
    int align = 0;
    int width = 0;
    int height = 0;
    bool localised = true;
    int stringIndex = -1;
    engPointF fontScale{1.0f, 1.0f};
    engPointF textSize{0.0f, 0.0f};
    int expand = 0;
    int spacing = 0;
    bool markup = true;
    float penX = 0.0f;
    engTextStyle baseStyle;
    std::map<int, std::wstring> parameters;
    std::vector<engTextStyle> styleStack;
    int fit = FIT_NONE;
    float fitScale = 1.0f;
    float wrapScale = 1.0f;  // the size lines are wrapped for (a fitted text wraps smaller)
};
