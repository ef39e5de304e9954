// A headless engine and one layout built from an XML snippet, for the tests of
// the bar, slider, group, target, arrange and hint code. Events are read back
// with their type and value.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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
        // What was written into the resource directory must not reach the game's data.
        std::error_code ec;
        for (const std::string& file : written) std::filesystem::remove(file, ec);
        EngineFixture::TearDown();
    }

    // The layout's name: ctest runs the tests of one fixture side by side in
    // the one resource directory, so each test writes files of its own.
    static std::string LayoutName(const std::string& name) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return "wid2_" + name + "_" + info->test_suite_name() + "_" + info->name();
    }

    // Writes Layouts/<LayoutName(name)>.xml with `objects` inside the root, loads and acquires it.
    bool Build(const std::string& name, const std::string& objects) {
        WriteLayout(LayoutName(name), "<root size='1024|768'>" + objects + "</root>");
        if (!layout.Load(LayoutName(name))) return false;
        layout.Acquire();
        return true;
    }
    void WriteLayout(const std::string& layoutName, const std::string& text) {
        written.push_back(ResourceDir() + "Layouts/" + layoutName + ".xml");
        support::WriteFile(written.back(), text);
    }
    std::vector<std::string> written;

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
