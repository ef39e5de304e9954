// A headless engine and one layout built from an XML snippet, for the tests of
// the bar, slider, group, target, arrange and hint code. Events are read back
// with their type and value.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/ArrangeWidget.h"
#include "layout/BarWidget.h"
#include "layout/ButtonWidget.h"
#include "layout/FontManager.h"
#include "layout/GroupWidget.h"
#include "layout/Layout.h"
#include "LayoutTestUtil.h"
#include "support/EngineFixture.h"

namespace widtest {

struct Event {
    std::string name;
    int type = 0;
    std::string text;   // the value as text, when it has one
    float number = -1;  // the value as a number, when it has one
    engPointF point;    // the value as a point, when it is one
};

class WidgetLayoutTest : public support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The application loads the fonts at start-up; texts need them.
        if (engFontManager::Instance()->GetFontCount() == 0) engFontManager::Instance()->Load();
        laytest::ParkPointer();
    }
    void TearDown() override {
        layout.Release();
        EngineFixture::TearDown();
    }

    // Writes Layouts/wid2_<name>.xml with `objects` inside the root, loads and acquires it.
    bool Build(const std::string& name, const std::string& objects) {
        support::WriteFile(ResourceDir() + "Layouts/wid2_" + name + ".xml",
                           "<root size='1024|768'>" + objects + "</root>");
        if (!layout.Load("wid2_" + name)) return false;
        layout.Acquire();
        return true;
    }

    template <typename T>
    T* Find(const std::string& var) {
        return dynamic_cast<T*>(layout.FindObject(var));
    }

    // Empties the queue, oldest first.
    std::vector<Event> Events() {
        std::vector<Event> out;
        while (layout.RequestCount() > 0) {
            LayoutRequest r = layout.PopRequest();
            Event e;
            e.name = r.name.GetName();
            e.type = r.type;
            r.value.GetString(e.text);
            r.value.GetFloat(e.number);
            r.value.GetPoint(e.point);
            out.push_back(e);
        }
        return out;
    }

    // The names of the queued events ("name/text"), emptying the queue.
    std::vector<std::string> EventNames() {
        std::vector<std::string> out;
        for (const Event& e : Events()) out.push_back(e.name + "/" + e.text);
        return out;
    }

    void Mouse(int code, int x, int y) {
        engInput::Instance()->mouseX = x;
        engInput::Instance()->mouseY = y;
        const int p[2] = {x, y};
        layout.Mouse(code, p);
    }

    engLayout layout;
};

}  // namespace widtest
