// Invisible helpers of the layout tree. A group holds other objects: it can
// set them on a grid, make a radio set of its checkable buttons (optionally
// showing the sub-groups of the selected option) or report its children's
// vars. A target marks a point: it announces itself to its parent and can
// keep its distance to one edge of the parent when the parent is resized.
#pragma once

#include "layout/LayoutObject.h"

class engLayoutGroup : public engLayoutObject {
public:
    enum Role { ROLE_NONE = 0, ROLE_RADIO = 1, ROLE_VAR_REPORTER = 2, ROLE_RADIO_SUBGROUPS = 3 };

    engLayoutGroup();


    // Places the children on the grid when align is on.
    virtual void Rearrange();

    // Checks or unchecks a child quietly; with sub-groups, shows or hides its groups.
    void SelectChild(engLayoutObject* child, bool on);

    void SetRole(int r) { role = r; }
    int GetRole() const { return role; }
    void SetAlign(bool on) { align = on; }
    bool GetAlign() const { return align; }
    void SetCols(int c) { cols = c; }
    int GetCols() const { return cols; }
    engLayoutObject* GetLastSelected() const { return lastSelected; }

    void Load(const engXmlElement& element) override;
    void Save(engXmlElement& element) const override;
    bool OnInit() override;
    void OnTransform() override { Rearrange(); }
    void OnChildAdded(engLayoutObject*) override { Rearrange(); }
    void OnChildRemoved(engLayoutObject* child) override;
    void OnChildChanged(engLayoutObject*) override { Rearrange(); }
    void OnChildEvent(const LayoutRequest& notice) override;
    void OnRequest(const LayoutRequest& request) override;

private:
    bool IsRadio() const { return role == ROLE_RADIO || role == ROLE_RADIO_SUBGROUPS; }
    void SelectFrom(engLayoutObject* chosen, const LayoutRequest& notice);

    int role = ROLE_NONE;
    bool align = false;
    int cols = 1;
    bool busy = false;
    engLayoutObject* lastSelected = nullptr;
};

class engLayoutTarget : public engLayoutObject {
public:
    engLayoutTarget();


    // Announce at the first transform only; setting it arms the announcement again.
    virtual void SetOnce(bool on);
    virtual bool GetOnce() const { return once; }
    // Follow the parent's edge when the parent is resized.
    virtual void SetAnchor(bool on);
    virtual bool GetAnchor() const { return anchor; }
    // Follow the left (top) edge instead of the right (bottom) one.
    virtual void SetInvX(bool on) { invX = on; }
    virtual bool GetInvX() const { return invX; }
    virtual void SetInvY(bool on) { invY = on; }
    virtual bool GetInvY() const { return invY; }

    void Load(const engXmlElement& element) override;
    void Save(engXmlElement& element) const override;
    void OnTransform() override;
    void OnParentResize() override;

private:
    void RememberParentSize();

    bool pending = true;
    bool once = true;
    bool anchor = false;
    engPointF parentSize;
    bool invX = false;
    bool invY = false;
};
