// What follows a render in the flows and the DISPLAY menu, and every other wait on a picture that
// is shown whole: a finished picture waits for Esc before the program goes on (an interrupted one
// goes on at once), and while it waits the explorer, if there is one, may take the user further.
#pragma once

#include <cstdint>

#include "engine/render_loop.h"
#include "program/app.h"

namespace ixoral {

// How a wait on a picture reads the keyboard until Esc: byte by byte as the renderers' own wait
// does (the scan code of an extended key is a byte too), or key by key (readKey) as the other
// waits do.
enum class EscapeRead : uint8_t { Bytes, Keys };

// Whether the explorer may act while the finished picture waits. The overview map being made is
// saved as the map once Esc is read, so nothing may change it before.
enum class Exploring : uint8_t { Allowed, Not };

// Computes `kind` with the renderer of the numeric type in force (renderPicture), and waits on
// the picture (bytes until Esc) when it is finished.
RenderResult computePicture(App& app, int16_t kind, Exploring exploring = Exploring::Allowed);

// The picture on the screen waits for Esc, read as `read` says; every other key is ignored.
// With an explorer it acts between the keys; what it computes ends the wait only when Esc
// interrupts it.
void waitOnPicture(App& app, EscapeRead read, PictureArrival arrival,
                   Exploring exploring = Exploring::Allowed);

}  // namespace ixoral
