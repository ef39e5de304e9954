// Scenes the benchmarks share: a sparks effect and a layout of 501 flat boxes.
#pragma once

#include <string>

#include "app/Engine.h"
#include "layout/Layout.h"

namespace bench {

// Sparks over most of the screen, `number` controlling how many live at once
// (37.2 gives about 10,000).
inline std::string SparksXml(float number) {
    // The raw string is split around the particle system's Number point, so only that y value
    // varies; std::to_string prints six decimals, so 8.0f goes in as "8.000000".
    return std::string(R"(<emitter FramesToPreload="0">
  <TintColor r="255" g="255" b="255"/>
  <Shape Type="area" In="1" Out="0" EmitAtPoints="0" Points="1" PointsBy="1"/>
  <Life><Point x="0" y="100"/></Life><Number><Point x="0" y="100"/></Number><Size><Point x="0" y="100"/></Size>
  <Velocity><Point x="0" y="100"/></Velocity><Weight><Point x="0" y="100"/></Weight><Spin><Point x="0" y="100"/></Spin>
  <MotionRand><Point x="0" y="100"/></MotionRand><Zoom><Point x="0" y="100"/></Zoom><Visibility><Point x="0" y="100"/></Visibility>
  <TintStrength><Point x="0" y="0"/></TintStrength><EmissionAngle><Point x="0" y="90"/></EmissionAngle>
  <EmissionRange><Point x="0" y="360"/></EmissionRange><Active><Point x="0" y="1"/></Active><Angle><Point x="0" y="0"/></Angle>
  <X><Point x="0" y="800"/></X><Y><Point x="0" y="600"/></Y>
  <ParticleSystem Texture="spark" Intense="1" SingleParticle="0" Animated="0" RandomStartFrmae="0" AnimSpeed="0" KeepAlign="0">
    <RefPoint x="0" y="0"/><ParticleAngle Type="Random" Range="360" Offset="0" Specify="0"/>
    <Colors Repeat="0" ColorType="0" AlphaRepeat="0" AlphaType="0">
      <Color Time="0" r="255" g="240" b="150"/><Color Time="1" r="255" g="120" b="40"/><Alpha Time="0" a="255"/><Alpha Time="1" a="0"/>
    </Colors>
    <Visibility><Point x="0" y="100"/></Visibility>
    <Life><Point x="0" y="100"/></Life><LifeVariation><Point x="0" y="0"/></LifeVariation>
    <Number><Point x="0" y=")") +
           std::to_string(number) + R"("/></Number><NumberVariation><Point x="0" y="0"/></NumberVariation>
    <Size><Point x="0" y="30"/></Size><SizeVariation><Point x="0" y="10"/></SizeVariation><SizeOverLife><Point x="0" y="100"/><Point x="1" y="40"/></SizeOverLife>
    <Velocity><Point x="0" y="60"/></Velocity><VelocityVariation><Point x="0" y="30"/></VelocityVariation><VelocityOverLife><Point x="0" y="100"/></VelocityOverLife>
    <Weight><Point x="0" y="10"/></Weight><WeightVariation><Point x="0" y="0"/></WeightVariation><WeightOverLife><Point x="0" y="100"/></WeightOverLife>
    <Spin><Point x="0" y="30"/></Spin><SpinVariation><Point x="0" y="0"/></SpinVariation><SpinOverLife><Point x="0" y="100"/></SpinOverLife>
    <MotionRand><Point x="0" y="20"/></MotionRand><MotionRandVariation><Point x="0" y="0"/></MotionRandVariation><MotionRandOverLife><Point x="0" y="100"/></MotionRandOverLife>
  </ParticleSystem>
</emitter>)";
}

// A flat box, as a picture widget would draw it.
class Box : public engLayoutObject {
public:
    Box() { loaded = 1; }
    void OnDraw() override {
        // The object's colour is applied before the quad is drawn, so the quad takes that colour.
        ApplyColor();
        float xs[4], ys[4];
        // The box's four corners are split into separate x and y arrays, because DrawQuad takes
        // them that way; GetEdge(i)[0] is the x of corner i and [1] its y.
        for (int i = 0; i < 4; ++i) {
            xs[i] = box.GetEdge(i)[0];
            ys[i] = box.GetEdge(i)[1];
        }
        g_engine->DrawQuad(xs, ys);
    }
};

// A root box holding 10 panels of 49 boxes each; some turned, some
// translucent. Returns the root.
inline engLayoutObject* AddBoxes(engLayout& layout) {
    // 1 root, 10 panels and 10 × 49 boxes make the 501 objects; the root is returned so callers
    // can reach the panels through its children.
    Box* root = new Box();
    root->SetCenterXY(512, 384);
    root->SetSizeXY(1000, 740);
    root->SetColorRGBA(30, 40, 60, 255);
    layout.AddChild(root);
    for (int p = 0; p < 10; ++p) {
        Box* panel = new Box();
        // p % 5 picks one of five columns, at -400, -200, 0, 200 and 400, and p < 5 picks the
        // upper row; for example p = 7 gives (0, 180). Panels 190 wide on a 200 pitch leave
        // 10-unit gaps.
        panel->SetCenterXY(-400.0f + (p % 5) * 200.0f, p < 5 ? -180.0f : 180.0f);
        panel->SetSizeXY(190, 340);
        panel->SetColorRGBA(60, 70, 90, 255);
        root->AddChild(panel);
        for (int i = 0; i < 49; ++i) {
            Box* b = new Box();
            // This is a 7 × 7 grid on a 23 × 46 pitch. The last box, i = 48, sits at (-70 + 6·23,
            // -140 + 6·46) = (68, 136).
            b->SetCenterXY(-70.0f + (i % 7) * 23.0f, -140.0f + (i / 7) * 46.0f);
            b->SetSizeXY(20, 40);
            // i = 0, 5, …, 45 turns 10 boxes per panel.
            if (i % 5 == 0) b->SetAngle(15.0f);
            // Green runs from 120 to 168, so no two boxes in a panel share a colour.
            b->SetColorRGBA(200, 120 + i, 60, 255);
            // i = 0, 3, …, 48 makes 17 boxes per panel translucent; i = 0, 15, 30 and 45 are also
            // turned.
            if (i % 3 == 0) b->SetAlpha(0.7f);
            panel->AddChild(b);
        }
    }
    return root;
}

}  // namespace bench
