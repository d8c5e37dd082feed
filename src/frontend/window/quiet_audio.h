// The sound library SDL may use on Linux (ALSA) writes its complaints to standard error, eight
// lines on a machine without a sound card; the bell is optional, so they say nothing the user
// needs. Silenced before SDL's audio starts.
#pragma once

namespace ixoral::window {

// Gives ALSA an error handler that says nothing, where ALSA is installed (SDL loads the same
// library later and keeps the handler); nothing happens without it.
void silenceAudioLibrary();

}  // namespace ixoral::window
