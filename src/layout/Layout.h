// One screen's worth of layout objects, read from "Layouts/<name>.xml": the
// root of the tree, with the queue of events its objects post, requests by
// var, the running animations and an optional listener that sees everything
// first.
#pragma once

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "layout/LayoutAnimation.h"
#include "layout/LayoutObject.h"

class engLayout : public engLayoutObject {
public:
    // Sees every draw, update, input and event of its layout first.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual bool BeforeDraw() { return true; }
        virtual void AfterDraw() {}
        // Before (true) and after (false) each object is drawn; the answer
        // before decides whether the object and its subtree are drawn.
        virtual bool DrawObject(engLayoutObject* object, bool before) { return before ? object->IsVisible() : true; }
        virtual bool Update(float) { return true; }
        virtual bool Mouse(int, int, int) { return true; }
        virtual bool Key(int, bool) { return true; }
        virtual bool Char(int) { return true; }
        // False keeps a posted event out of the queue.
        virtual bool Request(const LayoutRequest&) { return true; }
        virtual void OnObjectEnter(engLayoutObject*) {}
        virtual void OnObjectLeave(engLayoutObject*) {}

        engLayout* GetLayout() const { return layout; }

    private:
        engLayout* layout = nullptr;
        friend class engLayout;
    };

    typedef std::function<bool(engLayoutObject*, void*)> ObjectCallback;

    engLayout();
    ~engLayout() override;

    bool Init() override;
    void Release() override;
    bool Acquire() override;
    bool Unacquire() override;
    void Update(float dt) override;
    void Draw() override;
    // True for presses over some visible object, so the screens below do not get them.
    bool Mouse(int code, const int point[2]) override;
    void Key(int key, bool down) override;
    void Char(int ch) override;
    void AcquireAll() override;
    void UnacquireAll() override;
    bool SetFocusChild(engLayoutObject* target) override;

    virtual bool Load(const std::string& layoutName);
    virtual void Save();
    virtual void SaveAs(const std::string& layoutName, bool rename);
    virtual void PostRequest(const LayoutRequest& r);
    // An empty request (type 0) when the queue is empty.
    virtual LayoutRequest PopRequest();
    virtual int RequestCount() const { return static_cast<int>(requests.size()); }
    virtual void ClearRequests() { requests.clear(); }
    virtual void EraseRequest(int index);
    virtual const LayoutRequest& GetRequest(int index) const { return requests[index]; }
    virtual bool ThrowRequest(int type, const std::string& v, const engVariant& value);
    virtual bool AddAnimationTo(const std::string& animation, bool reversed, const std::string& v);
    virtual bool AddAnimationCopy(const engLayoutAnimation& a, bool reversed, const std::string& v);
    virtual bool AddLibraryAnimation(const std::string& animation, bool reversed, engLayoutObject* object);
    virtual bool AddAnimation(const engLayoutAnimation& a, bool reversed, engLayoutObject* object);
    virtual void RemoveAnimation(int index);
    virtual void StopAnimations(engLayoutObject* object);
    virtual void StopAnimationsByVar(const std::string& v);
    virtual void ClearAnimations();
    virtual bool HasAnimation(engLayoutObject* object) const;
    virtual bool IsAnimating() const { return !animations.empty(); }
    virtual engLayoutAnimation* GetAnimation(int index);
    virtual int AnimationCount() const { return static_cast<int>(animations.size()); }
    virtual void ShowObject(const char* v, bool show);
    virtual void SetListener(Listener* l);
    virtual Listener* GetListener() const { return listener; }
    virtual engLayoutObject* GetRoot() const;
    virtual engLayoutObject* FindObject(const std::string& v);
    virtual bool ForEachObject(engLayoutObject* object, const ObjectCallback& callback, void* arg);
    virtual void ForEach(const ObjectCallback& callback, void* arg);
    virtual void CollectAllResources(std::vector<std::string>& list);
    virtual void UpdateAnimations(float dt);
    // Whether a shown object below `object` takes a press at p: one that draws
    // there (not faded out) or answers the pointer. Empty frames let it by.
    virtual bool AnyVisibleContains(engLayoutObject* object, const float p[2]);
    virtual bool SetFocusPath(engLayoutObject* object, engLayoutObject* target);

    // The file that Init reads and Save writes: data dir + "Layouts/" + name + ".xml".
    std::wstring FilePath() const;

private:
    // Hover refresh and "animend" for an animation that leaves the list.
    void FinishAnimation(engLayoutObject* target);
    void ClearVarMap();

    std::deque<LayoutRequest> requests;
    Listener* listener = nullptr;
    std::map<engHashKey<32>, engLayoutObject*> varMap;
    // A list, so that animations keep their place while others are added
    // from inside the hooks they trigger.
    std::list<engLayoutAnimation> animations;
    std::string lastKey;
    engLayoutObject* lastResult = nullptr;
};
