// pngpal IN.png OUT.png: writes IN as the PNG the game decodes cheapest, its
// colours reduced to a palette of 256 (for large pictures shown while little
// else is ready, such as the start-up screen's background).
#include <cstdio>
#include <string>
#include <vector>

#include "PngPack.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pngpal IN.png OUT.png\n");
        return 1;
    }
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    std::string error;
    if (!pngpack::Read(argv[1], w, h, rgba, error) || !pngpack::Write(argv[2], w, h, rgba, true, error)) {
        std::fprintf(stderr, "pngpal: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
