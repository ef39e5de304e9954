// Messages of the engine layer itself (a missing pack, a picture that does not
// decode, no sound device). They go to stderr, and to the sink when one is set,
// so that the game can copy them into its own log.
#pragma once

#include <string>

namespace engine {

void EngineMessage(const std::string& text);
using MessageSink = void (*)(const wchar_t* text);
void SetMessageSink(MessageSink sink);

}  // namespace engine
