// A user directory of the test's own for the profile and options files, and
// a compact dump of an element that shows its whole layout in one line.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Xml.h"
#include "board/GlobalData.h"
#include "engine/Text.h"
#include "support/EngineFixture.h"

namespace boardtest {

// name[attr=value,...](child,child) with attributes in file order.
inline std::string Dump(const TiXmlElement* element) {
    if (!element) return "<none>";
    std::string out = element->Value();
    out += "[";
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        if (a != element->FirstAttribute()) out += ",";
        out += std::string(a->Name()) + "=" + a->Value();
    }
    out += "](";
    for (const TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (c != element->FirstChildElement()) out += ",";
        out += Dump(c);
    }
    return out + ")";
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class UserDirFixture : public support::EngineFixture {
protected:
    void SetUp() override {
        support::EngineFixture::SetUp();
        dir = ScratchDir();
        engine->SetString(ENG_STR_USER_DIR, engine::Utf8ToWide(dir).c_str());
        GlobalData* data = GlobalData::Instance();
        data->curProfileId = 0;
        data->profiles.clear();
    }

    std::string ProfilesPath() const { return dir + "profiles.xml"; }
    void WriteProfiles(const std::string& text) const { support::WriteFile(ProfilesPath(), text); }
    std::string ProfilesText() const { return ReadText(ProfilesPath()); }

    // The file as parsed now (an unparsable one gives an empty document).
    std::string DumpProfiles() const {
        TiXmlDocument doc;
        doc.Parse(ProfilesText().c_str());
        return Dump(doc.RootElement());
    }
    // One profile element of the file by position among the root's elements.
    std::string DumpProfileAt(int index) const {
        TiXmlDocument doc;
        doc.Parse(ProfilesText().c_str());
        const TiXmlElement* e = doc.RootElement() ? doc.RootElement()->FirstChildElement() : nullptr;
        for (int i = 0; e && i < index; ++i) e = e->NextSiblingElement();
        return Dump(e);
    }

    std::string dir;
};

}  // namespace boardtest
