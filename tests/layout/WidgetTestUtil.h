// Shared by the widget tests: a headless engine with the built fonts and
// styles, indexed strings kept in memory only, and layouts built from XML
// text the way layout files build them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LayoutTestUtil.h"
#include "app/Engine.h"
#include "app/Local.h"
#include "app/Xml.h"
#include "layout/FontManager.h"
#include "layout/Layout.h"
#include "support/EngineFixture.h"

namespace widtest {

class WidgetTest : public support::EngineFixture {
protected:
    void SetUp() override {
        support::EngineFixture::SetUp();
        laytest::ParkPointer();
        // Strings read from an empty directory are never written back, so
        // texts set by the tests stay out of the build's strings file.
        const std::wstring resources = engine->GetString(ENG_STR_RESOURCE_DIR);
        const std::string empty = ScratchDir();
        engine->SetString(ENG_STR_RESOURCE_DIR, std::wstring(empty.begin(), empty.end()).c_str());
        engLocal::ResetInstance();
        engLocal::Instance();
        engine->SetString(ENG_STR_RESOURCE_DIR, resources.c_str());
        engFontManager::Instance()->Load();
    }
    void TearDown() override {
        layout.Release();
        // Fonts hold textures of this test's engine run.
        delete engFontManager::Instance();
        engFontManager::ResetInstance();
        engLocal::ResetInstance();
        laytest::ParkPointer();
        support::EngineFixture::TearDown();
    }

    // Builds the objects of "<root>...</root>" into the layout, initialises
    // them, runs one update (which acquires them) and forgets the events so far.
    void Build(const std::string& objects) {
        engXml xml;
        ASSERT_TRUE(xml.Parse(("<root>" + objects + "</root>").c_str()));
        layout.SetSizeXY(1024.0f, 768.0f);
        static_cast<engLayoutObject&>(layout).Load(xml.GetRoot());
        layout.engLayoutObject::Init();
        layout.Update(0.0f);
        laytest::DrainEvents(layout);
    }

    template <typename T>
    T* Find(const char* var) {
        T* found = dynamic_cast<T*>(layout.FindByVar(var));
        EXPECT_NE(found, nullptr) << var;
        return found;
    }

    // A pointer event at a screen point; moves keep the input state in step.
    bool Mouse(int code, int x, int y) {
        engInput::Instance()->mouseX = x;
        engInput::Instance()->mouseY = y;
        const int p[2] = {x, y};
        return layout.Mouse(code, p);
    }

    std::vector<std::string> Events() { return laytest::DrainEvents(layout); }
    // The events of one type only, as "<name>/<text>"; empties the queue.
    std::vector<std::string> EventsOfType(int type) {
        std::vector<std::string> out;
        while (layout.RequestCount() > 0) {
            const LayoutRequest r = layout.PopRequest();
            std::string text;
            r.value.GetString(text);
            if (r.type == type) out.push_back(std::string(r.name.GetName()) + "/" + text);
        }
        return out;
    }

    engLayout layout;
};

}  // namespace widtest
