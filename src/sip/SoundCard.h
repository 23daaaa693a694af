#pragma once
// A sound card of our own for machines without audio hardware (servers, tests, the SIP test peer). It behaves like a
// real card to the engine: the microphone side is paced by the media clock and reads a WAV file (looped), a tone or
// silence; the speaker side discards what it gets or writes it to a WAV file, and keeps the level of what it heard.
// Mute, call recording and the far end's levels therefore work exactly as with hardware.

#include <string>

struct _MSFactory;

namespace sip::soundcard {

struct Config {
    std::string captureWav;   // played as the microphone, looped; empty: the tone, or silence
    double toneHz = 0;        // a sine at -12 dBFS when no file is given; 0: silence
    std::string playbackWav;  // what the speaker gets is written here (16-bit mono); empty: discarded
};

// Takes effect for the filters the engine makes from now on (the next call).
void configure(Config config);

// Adds the card to the engine's media factory.
void registerWith(_MSFactory* factory);

// Whether a card is ours.
bool isOurs(const struct _MSSndCard* card);
// Whether a card stands for the machine's audio hardware: not ours, and not ALSA's "default", which is listed
// whether or not anything stands behind it.
bool isMachineCard(const struct _MSSndCard* card);

// The RMS level (dBFS, -120 for silence) of what reached the speaker since the last call of this function.
double takePlaybackLevel();

}  // namespace sip::soundcard
