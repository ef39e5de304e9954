// What a player would see cut or out of place in the texts of a frame: a
// text drawn wider than its box, or a hint, bubble or note that leaves the
// screen. The check watches the texts as they are drawn, so it covers every
// layout on screen, however the screen draws it.
#pragma once

#include <string>
#include <vector>

namespace support {

class TextFitCheck {
public:
    TextFitCheck();
    ~TextFitCheck();
    TextFitCheck(const TextFitCheck&) = delete;
    TextFitCheck& operator=(const TextFitCheck&) = delete;

    // Forgets the texts seen so far.
    void Clear() { seen.clear(); }
    // One line per fault among the texts drawn since the last Clear.
    std::vector<std::string> Faults() const;
    // How many non-empty texts were drawn since the last Clear.
    size_t TextsSeen() const { return seen.size(); }

private:
    struct Seen {
        std::string where;  // layout and var
        std::string text;
        float drawn = 0.0f, room = 0.0f;  // widths in the object's own pixels
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;  // on screen
        bool bubble = false;  // a hint, bubble or note: must stay on screen
    };
    std::vector<Seen> seen;
};

}  // namespace support
