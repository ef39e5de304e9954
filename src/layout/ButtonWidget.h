// Push buttons, toggle buttons and checkboxes. A plain button posts "click"
// when pressed and "unclick" when released or left while pressed; a checkable
// one posts its checked state as a value event (named by its value when it
// has one) and tells its parent, so a group can make a radio set of them.
#pragma once

#include <string>

#include "layout/ImageWidget.h"

class engLayoutButton : public engLayoutImageHolder {
public:
    // Picture slots and states.
    enum Picture { PICTURE_NORMAL, PICTURE_HOVER, PICTURE_PRESSED, PICTURE_DISABLED };
    enum State { STATE_NORMAL, STATE_HOVER, STATE_PRESSED };

    engLayoutButton();

    virtual void SetCheckable(bool on) { checkable = on; }
    virtual bool IsCheckable() const { return checkable; }
    virtual void SetChecked(bool on);
    virtual bool IsChecked() const { return checked; }
    virtual void SetValue(const char* v) { value = v ? v : ""; }
    virtual const std::string& GetValue() const { return value; }
    virtual void SetPixelMask(bool on) { pixelMask = on; }
    virtual bool GetPixelMask() const { return pixelMask; }

    void Load(const engXmlElement& element) override;
    void Save(engXmlElement& element) const override;
    bool OnInit() override;
    void OnDraw() override;
    void OnHover(bool entered) override;
    void OnMouseButton(int button, bool pressed) override;
    bool OnAcquire() override;
    void OnRequest(const LayoutRequest& request) override;
    bool OnHitTest(const int point[2]) override;

protected:
    // The parent's notice and the value event of a state change.
    void AnnounceChecked();
    // The picture state and the effect of a checked or unchecked button.
    void ShowChecked(bool on);
    void NotifyParent();
    void PlayEffect();
    void StopEffect(int steps);

    bool checkable = false;
    bool checked = false;
    bool pixelMask = false;
    std::string value;
};

class engLayoutCheckbox : public engLayoutButton {
public:
    engLayoutCheckbox() { checkable = true; }

    void OnDraw() override;
};
