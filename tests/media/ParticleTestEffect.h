// Builds small effect descriptions for the particle tests. Every channel is
// written; the defaults give one untextured system whose particles live long,
// do not move and are emitted at a point.
#pragma once

#include <tinyxml.h>

#include <memory>
#include <sstream>
#include <string>

#include "media/ParticleEmitter.h"
#include "media/ParticleEmitterRef.h"

namespace particle_test {

struct Effect {
    std::string shape = "point";
    int in = 1, out = 0, emitAtPoints = 0, points = 1, pointsBy = 1;
    float x = 50, y = 50;            // shape size channels
    float emissionAngle = 0, emissionRange = 0;
    float zoom = 100;
    int preload = 0;
    std::string texture;
    int single = 0;
    float life = 50;                 // steps = 2 x life
    float number = 0;                // particles per step = number x 3.1 / 30
    float velocity = 0;
    float motionRand = 0;
    float size = 50;
    int colorType = 0, alphaType = 0;
    std::string colors = "<Color Time='0' r='255' g='255' b='255'/><Alpha Time='0' a='255'/>";
    std::string extraSystem;         // appended after the first system

    std::string Xml() const {
        std::ostringstream s;
        auto ch = [&](const char* name, float v) { s << "<" << name << "><Point x='0' y='" << v << "'/></" << name << ">"; };
        auto ch3 = [&](const char* name, float v) {
            ch(name, v);
            s << "<" << name << "Variation><Point x='0' y='0'/></" << name << "Variation>";
            s << "<" << name << "OverLife><Point x='0' y='100'/></" << name << "OverLife>";
        };
        s << "<emitter FramesToPreload='" << preload << "'><TintColor r='10' g='20' b='30'/>";
        s << "<Shape Type='" << shape << "' In='" << in << "' Out='" << out << "' EmitAtPoints='" << emitAtPoints
          << "' Points='" << points << "' PointsBy='" << pointsBy << "'/>";
        ch("Life", 100), ch("Number", 100), ch("Size", 100), ch("Velocity", 100), ch("Weight", 100);
        ch("Spin", 100), ch("MotionRand", 100), ch("Zoom", zoom), ch("Visibility", 100), ch("TintStrength", 0);
        ch("EmissionAngle", emissionAngle), ch("EmissionRange", emissionRange), ch("Active", 1), ch("Angle", 0);
        ch("X", x), ch("Y", y);
        s << "<ParticleSystem Texture='" << texture << "' Intense='1' SingleParticle='" << single
          << "' Animated='0' KeepAlign='0'><RefPoint x='0' y='0'/>"
          << "<ParticleAngle Type='Specify' Range='0' Offset='0' Specify='0'/>";
        s << "<Colors ColorType='" << colorType << "' AlphaType='" << alphaType << "'>" << colors << "</Colors>";
        ch("Visibility", 100);
        ch("Life", life);
        s << "<LifeVariation><Point x='0' y='0'/></LifeVariation>";
        ch("Number", number);
        s << "<NumberVariation><Point x='0' y='0'/></NumberVariation>";
        ch3("Size", size), ch3("Velocity", velocity), ch3("Weight", 0), ch3("Spin", 0), ch3("MotionRand", motionRand);
        s << "</ParticleSystem>" << extraSystem << "</emitter>";
        return s.str();
    }
};

inline std::unique_ptr<engParticleEmitter> MakeEmitter(const std::string& xml, const char* name = "test") {
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    auto emitter = std::make_unique<engParticleEmitter>(name);
    emitter->Load(doc.RootElement());
    return emitter;
}

inline std::unique_ptr<engParticleEmitter> MakeEmitter(const Effect& e) { return MakeEmitter(e.Xml()); }

}  // namespace particle_test
