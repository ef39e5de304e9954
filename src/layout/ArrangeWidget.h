// A container that lines its visible children up in a row or a column, with
// spacing, a border, a cross-axis alignment and minimum and maximum sizes,
// then takes the size of what it holds and posts it. With "respar" it moves,
// turns and resizes its parent instead of itself, so a panel behind a list
// always fits the list. Children it placed stay where it put them.
#pragma once

#include <vector>

#include "layout/LayoutObject.h"

class engLayoutArrange : public engLayoutObject {
public:
    enum Orient { ORIENT_ROW = 0, ORIENT_COLUMN = 1 };
    enum Align { ALIGN_START = 0, ALIGN_CENTER = 1, ALIGN_END = 2 };

    struct Item {
        engLayoutObject* child = nullptr;  // not owned
        engPointF size;                    // the child's size times its scale
        engPointF center;                  // the centre last assigned
        bool visible = false;
    };

    engLayoutArrange();
    ~engLayoutArrange() override;


    virtual void SetSpacing(int pixels);
    virtual int GetSpacing() const { return spacing; }
    virtual void SetBorderLeftTop(const engPointF& p);
    virtual engPointF GetBorderLeftTop() const { return {border[0], border[1]}; }
    virtual void SetBorderRightBottom(const engPointF& p);
    virtual engPointF GetBorderRightBottom() const { return {border[2], border[3]}; }
    virtual void SetOrient(int o);
    virtual int GetOrient() const { return orient; }
    virtual void SetAlign(int a);
    virtual int GetAlign() const { return align; }
    virtual void SetResizeParent(bool on);
    virtual bool GetResizeParent() const { return resizeParent; }
    virtual void SetMinSize(const engPoint& s);
    virtual engPoint GetMinSize() const { return minSize; }
    virtual void SetMaxSize(const engPoint& s);
    virtual engPoint GetMaxSize() const { return maxSize; }

    void RebuildItems();
    void Arrange();

    const std::vector<Item>& GetItems() const { return items; }
    bool IsDirty() const { return needsArrange; }

    void Load(const engXmlElement& element) override;
    void Save(engXmlElement& element) const override;
    bool OnInit() override;
    void OnRelease() override { items.clear(); }
    void OnUpdate(float dt) override;
    void OnTransform() override;
    void OnMove() override;
    void OnResize() override;
    void OnRotate() override;
    void OnScale() override;
    void OnParentChanged() override;
    void OnChildAdded(engLayoutObject* child) override;
    void OnChildRemoved(engLayoutObject* child) override;
    void OnChildChanged(engLayoutObject* child) override;

private:
    bool ParentFollows() const { return resizeParent && parent; }
    void ResizeParent();

    std::vector<Item> items;
    // Arrange at the next update (engLayoutObject::dirty is the matrix's).
    bool needsArrange = true;
    engPointF lastSize;
    int spacing = 0;
    float border[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // left, top, right, bottom
    int orient = ORIENT_ROW;
    int align = 32769;
    engPoint minSize;
    engPoint maxSize;
    bool resizeParent = false;
};
