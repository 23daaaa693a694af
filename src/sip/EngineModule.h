#pragma once
// What the engine library (libkelang_sipengine.so: PJSipManager and the media stack, with liblinphone and the many
// libraries it brings) hands the app that loads it, through its one entry point. The app loads it after its first
// frame, or when the engine is needed sooner (sip::ModuleEngine), so none of it is linked at launch. The library takes
// the app's own code that it uses (platform, common, the rest of sip) from the program that loads it, which exports it
// for that.

#include "platform/AudioPlayer.h"
#include "sip/CallEngine.h"

namespace sip {

struct EngineModule {
    CallEngine* engine = nullptr;             // lives to the end of the process
    platform::AudioPlayer::Backend playback;  // the audio player's backend on the engine's media stack
};

inline constexpr const char* kEngineLibraryFile = "libkelang_sipengine.so";
inline constexpr const char* kEngineEntryPoint = "kelang_sip_engine_module";
// Changes with EngineModule or CallEngine, so that a library of another build is refused rather than misread.
inline constexpr int kEngineModuleVersion = 2;

// The entry point's type: the module, or null when the library was built for another version.
using EngineEntryPoint = const EngineModule* (*)(int version);

}  // namespace sip

// The library's entry point. The first call sets up the media stack (it detects the sound cards), before any engine
// can start.
extern "C" const sip::EngineModule* kelang_sip_engine_module(int version);
