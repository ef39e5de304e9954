/*
 * Checks the texts of drawn frames for fit. The constructor installs a draw watcher that records
 * each visible text's width, box and screen bounds. Faults then compares the records with the box
 * and the screen size. The destructor removes the watcher, so only one check should be alive at a
 * time.
 */
#include "support/TextFit.h"

#include <algorithm>
#include <cstdio>

#include "app/Input.h"
#include "app/Log.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"

namespace support {
namespace {

// rfind from position 0 succeeds only on a prefix.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Layouts that float over the screen next to what they talk about.
bool IsBubble(const std::string& layout, const std::string& var) {
    // Example: layout "note_shop" or var "cardHintText" counts as a bubble.
    return StartsWith(layout, "hint") || EndsWith(layout, "_hint") || StartsWith(layout, "note_") ||
           EndsWith(var, "HintText");
}

// The news ticker scrolls across the bottom bar: it runs over its box by design.
bool Scrolls(const std::string& var) { return StartsWith(var, "runline"); }

}  // namespace

TextFitCheck::TextFitCheck() {
    // The watcher captures `this`. The deleted copy operations and the destructor's unregister
    // keep it from outliving the object.
    engLayoutText::SetDrawWatcher([this](const engLayoutText& t) {
        std::wstring shown;
        for (const engLayoutText::Run& r : t.GetRuns()) shown += r.text;
        // Blank texts and the ticker are never recorded, so TextsSeen counts neither.
        if (shown.find_first_not_of(L' ') == std::wstring::npos || Scrolls(t.GetVar())) return;
        Seen s;
        const std::string layout = t.GetLayout() ? t.GetLayout()->GetName() : std::string();
        s.where = layout + "/" + t.GetVar();
        s.text = engStringUtil::Instance()->ToNarrow(shown);
        s.drawn = t.GetTextSize().x;
        s.room = t.GetSize().x;
        const engPointF c = t.GetOBB().GetCenter();
        bool first = true;
        for (const engLayoutText::Run& r : t.GetRuns()) {
            if (r.text.empty()) continue;
            // Runs are placed relative to the box centre, and their width or height can be
            // negative. Example: centre x 100, run x 10, width -30 gives 80 to 110.
            const float x0 = c.x + std::min(r.x, r.x + r.w), x1 = c.x + std::max(r.x, r.x + r.w);
            const float y0 = c.y + std::min(r.y, r.y + r.h), y1 = c.y + std::max(r.y, r.y + r.h);
            // The first non-empty run seeds the bounds; when every run is empty they stay 0.
            s.left = first ? x0 : std::min(s.left, x0);
            s.right = first ? x1 : std::max(s.right, x1);
            s.top = first ? y0 : std::min(s.top, y0);
            s.bottom = first ? y1 : std::max(s.bottom, y1);
            first = false;
        }
        s.bubble = IsBubble(layout, t.GetVar());
        seen.push_back(s);
    });
}

TextFitCheck::~TextFitCheck() { engLayoutText::SetDrawWatcher(nullptr); }

std::vector<std::string> TextFitCheck::Faults() const {
    std::vector<std::string> faults;
    const engPoint screen = engScreenSize::Instance()->GetSize();
    char line[512];
    for (const Seen& s : seen) {
        // A one-pixel tolerance: 101 in a box of 100 passes, but 101.5 fails.
        if (s.drawn > s.room + 1.0f) {
            std::snprintf(line, sizeof line, "%s: \"%s\" is %.0f px wide in a box of %.0f", s.where.c_str(),
                          s.text.c_str(), s.drawn, s.room);
            faults.push_back(line);
        }
        // Only bubbles are checked against the screen, with the same one-pixel slack on each edge.
        if (s.bubble && (s.left < -1.0f || s.top < -1.0f || s.right > float(screen.x) + 1.0f ||
                         s.bottom > float(screen.y) + 1.0f)) {
            std::snprintf(line, sizeof line, "%s: \"%s\" leaves the screen (%.0f,%.0f)-(%.0f,%.0f)", s.where.c_str(),
                          s.text.c_str(), s.left, s.top, s.right, s.bottom);
            faults.push_back(line);
        }
    }
    // A text drawn every frame yields identical lines; sorting and removing duplicates leaves one
    // of each.
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    return faults;
}

}  // namespace support
