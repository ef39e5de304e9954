// One particle record. Records are pooled by the particle manager and reused;
// a playing emitter sets every field it uses when it spawns one.
#pragma once

#include "app/Types.h"

struct Particle {
    int life = 0;            // steps left
    float rotation = 0.0f;   // degrees
    float x = 0.0f, y = 0.0f;
    float vx = 0.0f, vy = 0.0f;
    float direction = 0.0f;  // degrees: at birth, and kept up to date for particles that align with it
    float fallSpeed = 0.0f;
    float motionRand = 0.0f;  // random-motion strength
    TBaseColor<int> color;
    float sizeX = 0.0f, sizeY = 0.0f;    // unscaled
    float scaleX = 0.0f, scaleY = 0.0f;  // as drawn
    float weight = 0.0f;
    float spin = 0.0f;
    float age = 0.0f;      // fraction of the life, 0 at birth
    float ageStep = 0.0f;  // 1 / life at birth
    int frame = 0;
    int frameTimer = 0;
    // The quad: top-left, top-right, bottom-right, bottom-left.
    float qx[4] = {}, qy[4] = {};
    float qu[4] = {}, qv[4] = {};
    int texture = -1;
    int alpha = 0;  // final alpha, 0..255

    // The direction of travel as a unit vector (cos, sin of `direction`), kept
    // up to date every step: turning random motion by it needs no angle.
    float dirX = 1.0f, dirY = 0.0f;

    // The manager's bookkeeping: slot in its live list, -1 when not handed out.
    int poolSlot = -1;
};
