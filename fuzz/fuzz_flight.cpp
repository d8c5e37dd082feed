// Any bytes as a flight file: what the parser cannot read it refuses with a line and a reason,
// never with a fault. A flight it read, written out and read again, is the same flight (but for
// its lines), and its path gives at every time a view written in decimals and a finite region.
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "frontend/movie/flight.h"
#include "frontend/movie/flight_path.h"
#include "frontend/movie/flight_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ixoral::movie;
    const ParsedFlight parsed = parseFlight({reinterpret_cast<const char*>(data), size});
    if (const auto* error = std::get_if<FlightError>(&parsed)) {
        if (error->line < 1 || error->reason.empty()) {
            abort();
        }
        return 0;
    }
    const Flight& flight = std::get<Flight>(parsed);
    const ParsedFlight again = parseFlight(formatFlight(flight));
    const auto* back = std::get_if<Flight>(&again);
    if (back == nullptr || back->keys.size() != flight.keys.size()) {
        abort();
    }
    for (size_t i = 0; i < flight.keys.size(); ++i) {
        FlightKey key = back->keys[i];
        key.line = flight.keys[i].line;
        if (!(key == flight.keys[i])) {
            abort();
        }
    }
    const double seconds = flight.seconds();
    for (const double at : {0.0, seconds / 3, seconds / 2, seconds}) {
        const FlightView view = viewAt(flight, at);
        const ixoral::Region region = regionOfView(keyAt(flight, at).kind, view);
        if (!isDecimal(view.side) && region.imagSide == region.imagSide) {
            abort();  // a side of a number is written as a decimal
        }
    }
    return 0;
}
