// A one-line text entry field. The text widget's own text is the prompt shown
// while the field is empty and unfocused; what the player types is kept
// apart, filtered by a character class, a maximum length and the glyphs of
// the font, edited at a blinking caret and posted as a value event (type 9)
// after every change.
#pragma once

#include <string>

#include "layout/Image.h"
#include "layout/TextWidget.h"

class engLayoutInput : public engLayoutText {
public:
    enum InputType { INPUT_ANY = 0, INPUT_DIGITS = 1, INPUT_LETTERS = 2 };
    static constexpr float kBlinkTime = 0.5f;

    engLayoutInput();
    ~engLayoutInput() override;

    virtual void SetCaretImage(const char* fileName);
    virtual const std::string& GetCaretImage() const { return caretImageName; }
    virtual void SetInputType(int t);
    virtual int GetInputType() const { return inputType; }
    virtual void SetMaxLen(int n);
    virtual int GetMaxLen() const { return maxLen; }
    virtual void SetOffset(const float p[2]);
    virtual engPointF GetOffset() const { return offset; }
    virtual void SetCaret(int index);
    virtual void PostChange();
    virtual void RefreshText();

    const std::wstring& GetInputText() const { return inputText; }
    int GetCaretIndex() const { return caretIndex; }
    engPointF GetCaretOffset() const { return caretOffset; }
    bool IsFocused() const { return focused; }
    bool IsCaretVisible() const { return caretVisible; }

    // Lays out the typed text instead of the prompt while there is some or the field has the focus.
    void Relayout() override;
    void OnLinesLaid() override;

    void Load(const engXmlElement& element) override;
    void Save(engXmlElement& element) const override;
    void OnUpdate(float dt) override;
    // Empty, it still takes typing and the press that focuses it.
    bool TakesPresses() const override { return true; }
    void OnDraw() override;
    void OnMouseButton(int button, bool pressed) override;
    void OnFocus(bool on) override;
    void OnKey(int key, bool down) override;
    void OnChar(int ch) override;
    bool OnAcquire() override;
    bool OnUnacquire() override;
    void OnRequest(const LayoutRequest& request) override;
    void CollectResources(std::vector<std::string>& list) override;

protected:
    // The whole text while it is edited; fitted to the box otherwise.
    bool Fits() const override { return engLayoutText::Fits() && !focused; }

private:
    bool ShowsInput() const { return focused || !inputText.empty(); }
    void UpdateCaretScale();

    std::string caretImageName;
    engImage caretImage;
    int inputType = INPUT_ANY;
    int maxLen = 0;
    bool focused = false;
    std::wstring inputText;
    bool caretVisible = true;
    int caretIndex = 0;
    engPointF caretOffset{0.0f, 0.0f};
    engPointF caretScale{1.0f, 1.0f};
    engPointF offset{0.0f, 0.0f};
    float blinkTimer = 0.0f;
};
