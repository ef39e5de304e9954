// The node of every screen: a layout object with a 2D transform, an oriented
// box for hit tests, a colour and an alpha, flags, children, a name and the
// "var" by which the game addresses it. Widgets derive from it and override
// its On... hooks.
#pragma once

#include <bitset>
#include <map>
#include <string>
#include <vector>

#include "app/Input.h"
#include "app/ObjectBase.h"
#include "app/Variant.h"
#include "layout/OBB.h"
#include "layout/Resource.h"

class engLayout;
class engXmlElement;

class engLayoutObject : public engAbstractResource, public engColoredItem, public engNamedItem {
public:
    // Resource type of every layout object.
    static const int kResourceType = 2304;

    enum Flag {
        FLAG_VISIBLE = 0,
        FLAG_ENABLED = 1,
        FLAG_LOCKED = 2,         // skipped by ChildAt
        FLAG_PAUSED = 3,         // no updates for the object and its subtree
        FLAG_DRAWN = 4,          // OnDraw and the object's own Click test
        FLAG_UPDATED = 5,        // OnUpdate
        FLAG_MOUSE_AWARE = 6,    // hovering and the pointer hooks
        FLAG_WIDGET_OWNED = 7,   // kept for the widgets
        FLAG_FOCUS_ON_PRESS = 8, // a press inside takes the focus
        FLAG_COUNT = 9
    };

    // Spare data for the game; the framework neither fills nor reads it.
    struct VarData {
        std::map<std::string, engVariant> values;
        engVariant value;
    };

    engLayoutObject();
    ~engLayoutObject() override;

    bool Init() override;
    void Release() override;
    bool Acquire() override;
    bool Unacquire() override;

    virtual void Update(float dt);
    virtual void UpdateWorldMatrix();
    virtual void Draw();
    virtual void DrawDebug();
    // Pointer event in screen pixels; true asks the parent for the focus.
    virtual bool Mouse(int code, const int point[2]);
    virtual void Key(int key, bool down);
    virtual void Char(int ch);
    virtual void SetFocus(bool on);
    virtual void AcquireAll();
    virtual void UnacquireAll();
    virtual bool Click(const int point[2]);
    // Whether a press on the object is its own: it shows something or
    // reacts to the pointer. A plain object only frames its children, so a
    // press on its empty box belongs to whatever lies beneath.
    virtual bool TakesPresses() const { return false; }
    virtual bool SetFocusChild(engLayoutObject* child);
    virtual engLayoutObject* GetFocusChild() const { return focusChild; }
    virtual engLayoutObject* GetParent() const { return parent; }
    virtual const std::string& GetClassName() const { return className; }

    virtual void SetCenterXY(float x, float y);
    virtual void SetCenter(const float p[2]);
    virtual engPointF GetCenter() const { return {center[0], center[1]}; }
    virtual void SetSizeXY(float w, float h);
    virtual void SetSize(const float s[2]);
    virtual engPointF GetSize() const { return {size[0], size[1]}; }
    virtual void SetScale(const float s[2]);
    virtual void SetScaleXY(float x, float y);
    virtual void SetScaleUniform(float s);
    virtual engPointF GetScale() const { return {scale[0], scale[1]}; }
    virtual void SetAngle(float degrees);
    virtual float GetAngle() const { return angle; }
    virtual bool IsHovered() const { return hovered; }
    virtual void SetVar(const std::string& v);
    virtual const std::string& GetVar() const { return var; }
    virtual engLayout* GetLayout() const { return layout; }
    virtual void SetAlpha(float a);
    virtual float GetAlpha() const { return alpha; }
    virtual void SetHint(const wchar_t* text);
    virtual const wchar_t* GetHint() const;
    virtual void SetFlag(int bit, bool on);
    virtual bool GetFlag(int bit) const;
    virtual void SetVisible(bool on) { SetFlag(FLAG_VISIBLE, on); }
    virtual bool IsVisible() const { return GetFlag(FLAG_VISIBLE); }
    virtual void SetEnabled(bool on) { SetFlag(FLAG_ENABLED, on); }
    virtual bool IsEnabled() const { return GetFlag(FLAG_ENABLED); }
    // Applies a request of type 9 + n at once.
    virtual void SetProperty(const engVariant& value, int n);
    virtual void AddChild(engLayoutObject* child, bool keepPosition = false, bool uniqueName = false);
    virtual void InsertChild(int index, engLayoutObject* child, bool keepPosition = false, bool uniqueName = false);
    // The caller owns the removed child; null when it was not a child.
    virtual engLayoutObject* RemoveChild(engLayoutObject* child, bool keepPosition = false);
    virtual int GetIndex() const;
    virtual engLayoutObject* GetChild(int index) const;
    virtual int IndexOfChild(const engLayoutObject* child) const;
    virtual int ChildCount() const { return static_cast<int>(children.size()); }
    virtual engLayoutObject* ChildAt(const float p[2]);
    virtual engLayoutObject* FindChild(const std::string& childName);
    virtual int FindAllByVar(const char* v, std::vector<engLayoutObject*>& out);
    virtual engLayoutObject* FindByVar(const char* v);
    virtual VarData& GetVarData() { return varData; }
    virtual const VarData& GetVarDataConst() const { return varData; }
    virtual const engMatrix3& GetLocalMatrix() const { return localMatrix; }
    virtual const engMatrix3& GetWorldMatrix() const { return worldMatrix; }
    virtual const engOBB& GetOBB() const { return box; }
    virtual void Load(const engXmlElement& element);
    virtual void Save(engXmlElement& element) const;
    virtual void PostEvent(int type, const engVariant& value, const char* eventName = nullptr);
    // Screen point to the object's frame, origin at its top-left corner.
    virtual void WorldToLocal(float out[2], const float p[2]) const;
    // Point relative to the object's centre to the screen (not WorldToLocal's inverse).
    virtual void LocalToWorld(float out[2], const float p[2]) const;
    virtual void ApplyColor() const;
    virtual void ApplyColorWith(const TBaseColor<int>& c) const;

    // Applies a request to this object: types 2 to 8 here, the rest to OnRequest.
    void ApplyRequest(int type, const engVariant& value);

    // Hooks for the widgets.
    virtual bool OnInit() { return true; }
    virtual void OnRelease() {}
    virtual void OnUpdate(float) {}
    virtual void OnTransform() {}
    virtual void OnDraw() {}
    virtual void OnDrawDebug() {}
    virtual void OnHover(bool) {}
    virtual void OnMouseMove(int, int) {}
    virtual void OnMouseButton(int, bool) {}
    virtual void OnFocus(bool) {}
    virtual void OnKey(int, bool) {}
    virtual void OnChar(int) {}
    virtual bool OnAcquire() { return true; }
    virtual bool OnUnacquire() { return true; }
    virtual void OnMove() {}
    virtual void OnResize() {}
    virtual void OnRotate() {}
    virtual void OnScale() {}
    virtual void OnAlpha() {}
    virtual void OnParentChanged() {}
    virtual void OnChildAdded(engLayoutObject*) {}
    virtual void OnChildRemoved(engLayoutObject*) {}
    virtual void OnParentResize() {}
    virtual void OnChildChanged(engLayoutObject*) {}
    virtual void OnChildEvent(const LayoutRequest&) {}
    virtual void OnRequest(const LayoutRequest&) {}
    virtual bool OnHitTest(const int point[2]);
    virtual void CollectResources(std::vector<std::string>&) {}

    // engPointF forms of the setters.
    void SetCenter(const engPointF& p) { SetCenterXY(p.x, p.y); }
    void SetSize(const engPointF& s) { SetSizeXY(s.x, s.y); }
    void SetScale(const engPointF& s) { SetScaleXY(s.x, s.y); }

protected:
    // The current pointer position from the input state.
    static void PointerPosition(int out[2]);
    void SetLayoutPointer(engLayout* l) { layout = l; }
    void RebuildTranslation();
    void RebuildRotation();
    void RebuildScale();

    std::string className;
    std::bitset<FLAG_COUNT> flags;
    engLayout* layout = nullptr;
    engLayoutObject* parent = nullptr;
    std::string var;
    int hint = -1;
    engLayoutObject* focusChild = nullptr;
    float center[2] = {0.0f, 0.0f};
    float size[2] = {50.0f, 50.0f};
    float angle = 0.0f;
    float scale[2] = {1.0f, 1.0f};
    bool hovered = false;
    VarData varData;
    engMatrix3 translationMatrix;
    engMatrix3 rotationMatrix;
    engMatrix3 scaleMatrix;
    bool dirty = true;
    engMatrix3 localMatrix;
    engMatrix3 worldMatrix;
    engOBB box;
    bool translucent = false;
    float alpha = 1.0f;
    std::vector<engLayoutObject*> children;

    friend class engLayout;
    friend class engLayoutFactory;
};
