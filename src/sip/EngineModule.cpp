/*
 * Hands the loading app one module, shared for the whole process, but only when asked for the
 * version this library was built for.
 */
#include "sip/EngineModule.h"

#include "sip/FilePlayback.h"
#include "sip/PJSipManager.h"

extern "C" __attribute__((visibility("default"))) const sip::EngineModule* kelang_sip_engine_module(int version) {
    if (version != sip::kEngineModuleVersion) return nullptr;
    static const sip::EngineModule module{&PJSipManager::shareManager(), sip::playback::backend()};
    return &module;
}
