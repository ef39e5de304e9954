// Small helpers shared by the sources of the heads-up display.
#pragma once

#include <string>

#include "layout/Hint.h"

class Counter;

namespace hud {

// A trigger flag of the program-wide data.
int& Trigger(int index);
// The player whose turn it is, or null.
Counter* CurrentPlayer();
// A per-player or per-slot object name: base followed by the number.
std::string Numbered(const char* base, int n);

// The heads-up display's tooltips: the bubble fits its text, wrapped to a
// narrow column, so that under the top bar it stays clear of the turn's
// banner; and it never lies over the panel its button belongs to (the
// close button of the goal list), but beside it.
class Tooltip : public engLayoutHint {
public:
    explicit Tooltip(engLayout* layout) : engLayoutHint(layout, "", 0.0f) {}
    void Show(const float point[2], const std::wstring& text) override;

private:
    // Sizes the bubble to the laid-out text; false when it already had that size.
    bool FitToText();
    void KeepOffOwnPanel();
};

}  // namespace hud
