#pragma once
// The audio player's backend on the media stack: libsndfile streams the file (any rate, mono or stereo, any sample
// size it reads) into a source filter of ours, paced by a ticker of its own, resampled to the playback card when
// the card wants another rate, and written to the machine's default playback card, or to our own sound card where
// the machine has none (or when asked), whose level meter then shows what was played. Only a few hundred
// milliseconds of audio are in memory whatever the file's length.

#include "platform/AudioPlayer.h"

namespace sip::playback {

struct Options {
    bool ownSoundCard = false;  // play on our own sound card even when the machine has one (tests)
};

// The backend of platform::AudioPlayer. The first call sets up the media stack, which detects the sound cards: make
// it before the SIP engine starts, and not while it starts (the engine library does at its load).
platform::AudioPlayer::Backend backend(Options options = {});

// Installs backend(options).
void install(Options options = {});

}  // namespace sip::playback
