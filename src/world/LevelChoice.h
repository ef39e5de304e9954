// What the game world needs of the level choice screen, which lives in the
// front end above it: after a won campaign level the world finds the screen
// "ChooseLevel", casts it to this, marks the next city and asks for the star
// reveal (and, after the first city, the end-of-level notice) before fading
// there.
#pragma once

class LevelChoice {
public:
    virtual ~LevelChoice() = default;
    // Shows the mark on tile n (0 to 2); any other value hides all marks.
    virtual void HighlightSlot(int n) = 0;

    // The city whose earned stars are shown one by one on entering; -1 none.
    int animLevel = -1;
    // Opens the end-of-level notice on entering.
    bool showEndLevelMessage = false;
};
