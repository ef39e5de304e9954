// Widgets that show a fraction from 0 to 1. A bar draws its frame (picture 0)
// sliced to its size and fills it with picture 1 up to its value; a second
// value, shown with picture 2, previews a change. A slider is a thumb
// (picture 1) dragged along a track (picture 0); it posts its value on every
// change and "Click"/"Unclick" around a drag.
#pragma once

#include "layout/ImageWidget.h"

class engLayoutBar : public engLayoutImageHolder {
public:
    enum Picture { PICTURE_FRAME, PICTURE_FILL, PICTURE_SECOND };

    engLayoutBar();
    ~engLayoutBar() override;


    virtual void SetValue(float v);
    virtual float GetValue() const { return value; }
    virtual void SetSecondValue(float v);
    virtual float GetSecondValue() const { return secondValue; }
    virtual void SetDeadzone(int pixels);
    virtual int GetDeadzone() const { return deadzone; }

    void Load(const engXmlElement& element) override;
    void Save(engXmlElement& element) const override;
    void OnDraw() override;
    void OnRequest(const LayoutRequest& request) override;
    void BuildSlices() override;

private:
    // Gives the slices left of the fraction's cut the picture's texture,
    // splitting the slice the cut runs through.
    void FillTo(float fraction, int picture);

    float value = 0.0f;
    float secondValue = 0.0f;
    int deadzone = 0;
};

class engLayoutSlider : public engLayoutImageHolder {
public:
    enum Picture { PICTURE_TRACK, PICTURE_THUMB };

    engLayoutSlider();


    virtual void SetTrackImage(const char* fileName) { SetImageName(PICTURE_TRACK, fileName); }
    virtual const std::string& GetTrackImage() const { return GetImageName(PICTURE_TRACK); }
    virtual void SetThumbImage(const char* fileName) { SetImageName(PICTURE_THUMB, fileName); }
    virtual const std::string& GetThumbImage() const { return GetImageName(PICTURE_THUMB); }
    // Posts the new value; the same value posts nothing.
    virtual void SetValue(float x);
    virtual float GetValue() const { return value; }
    virtual void UpdateThumb();
    // Moves the thumb's centre to the last pointer position seen.
    virtual void DragTo();

    bool IsDragging() const { return dragging; }
    engPointF GetThumbOffset() const { return thumbOffset; }
    int GetOffset() const { return offset; }

    void Load(const engXmlElement& element) override;
    void Save(engXmlElement& element) const override;
    bool OnInit() override;
    void OnTransform() override;
    void OnDraw() override;
    void OnHover(bool entered) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseButton(int button, bool pressed) override;
    bool OnAcquire() override;
    void OnRequest(const LayoutRequest& request) override;

private:
    int trackSize[2] = {0, 0};
    int thumbSize[2] = {0, 0};
    int offset = 0;
    engPointF thumbOffset;
    int pointer[2] = {0, 0};
    float value = 0.0f;
    bool dragging = false;
};
