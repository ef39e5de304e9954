/*
 * Holds the installed world link; when none is installed, one static do-nothing link answers.
 */
#include "board/WorldLink.h"

namespace {

WorldLink* installed = nullptr;

WorldLink& Inert() {
    static WorldLink inert;
    return inert;
}

}  // namespace

void SetWorldLink(WorldLink* link) { installed = link; }

WorldLink* GetWorldLink() { return installed ? installed : &Inert(); }
