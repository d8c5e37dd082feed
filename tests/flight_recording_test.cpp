// A flight recorded while exploring, as the window records it (the picture when the recording
// starts, then every picture it shows): a held zoom, a move and a step back through the history,
// replayed by ixoral-render --movie frame by frame, give back exactly the pictures shown.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "exploring_session.h"
#include "frontend/cli/render_cli.h"
#include "frontend/image/png_image.h"
#include "frontend/movie/flight_recorder.h"
#include "frontend/output/png_writer.h"
#include "frontend/poster/poster_picture.h"

namespace ixoral {
namespace {

using explore::Button;
using explore::MouseInput;

struct Recording : testing::ExploringSession {
    poster::PosterPicture picture() {
        return *poster::pictureOf(app.state, app.settings, poster::paletteRegisters(app.machine))
                    .picture;
    }

    movie::FlightRecorder recorder;
    // Each picture shown while recording, at the recorder's time.
    std::vector<std::pair<double, platform::RgbImage>> seen;
};

TEST_F(Recording, AFlightReplaysToThePicturesShown) {
    choose("Explore the Mandelbrot Set").choose("Type in coordinates");
    line("-2.25").line("1.25").line("2.5");
    hm.type("y");
    choose("Floating point").line("40");
    choose("Method 1: Colors 1 - 14 repeat, changing at each iteration count");
    then([&] {
        recorder.start(picture(), host.now());
        seen.emplace_back(0.0, platform::scanOut(app.machine, false));
    });
    host.onShow = [&] {
        recorder.shown(picture(), host.now());
        seen.emplace_back(recorder.seconds(host.now()), host.shown.back());
    };
    // The left button held: a zoom into (400, 100) for five pictures.
    mouse({{MouseInput::Kind::Press, Button::Left, 400, 100}});
    host.onWait = [&] {
        if (host.shown.size() == 5) {
            explorer.mouse({MouseInput::Kind::Release, Button::Left, 400, 100});
        }
    };
    // Then the picture moved with the middle button, and back to the zoom's picture.
    mouse({{MouseInput::Kind::Press, Button::Middle, 300, 100},
           {MouseInput::Kind::Move, Button::Left, 330, 90}});
    mouse({{MouseInput::Kind::Move, Button::Left, 350, 80},
           {MouseInput::Kind::Release, Button::Middle, 350, 80}});
    historyKey(-1);
    movie::Flight flight;
    then([&] { flight = recorder.stop(host.now()); });
    ASSERT_TRUE(run());

    // Every key is a picture shown at its time (the last one seen then), the last one held to
    // the stop.
    ASSERT_GE(flight.keys.size(), 7U);
    std::vector<const platform::RgbImage*> expected;
    for (const movie::FlightKey& key : flight.keys) {
        const platform::RgbImage* image = nullptr;
        for (const auto& [seconds, shown] : seen) {
            if (seconds <= key.seconds) {
                image = &shown;
            }
        }
        ASSERT_NE(image, nullptr);
        expected.push_back(image);
    }
    // A movie whose frames fall on the keys: a quarter of a second between them.
    for (size_t i = 0; i < flight.keys.size(); ++i) {
        flight.keys[i].seconds = static_cast<double>(i) / 4;
    }
    const std::string path = (directory() / "recorded.flight").string();
    std::ofstream(path) << movie::formatFlight(flight);
    std::ostringstream out;
    std::ostringstream err;
    platform::FileSystem files;
    const std::vector<std::string> args = {
        "--movie", path,      "--fps", "4",
        "--size",  "640x350", "-o",    (directory() / "frames").string() + "/"};
    ASSERT_EQ(cli::runRenderer("ixoral-render", args, out, err, false, files), 0) << err.str();
    for (size_t i = 0; i < flight.keys.size(); ++i) {
        platform::RgbImage frame;
        ASSERT_EQ(
            image::readPng(
                (directory() / "frames" / output::frameFileName(static_cast<int64_t>(i))).string(),
                frame),
            "");
        EXPECT_EQ(frame.width, expected[i]->width);
        EXPECT_TRUE(frame.pixels == expected[i]->pixels)
            << "key " << i << ": " << movie::formatKey(flight.keys[i]);
    }
    // The views differ: a zoom, a move and a step back.
    EXPECT_NE(flight.keys[1].view, flight.keys[0].view);
    EXPECT_NE(flight.keys[flight.keys.size() - 2].view, flight.keys[flight.keys.size() - 3].view);
}

}  // namespace
}  // namespace ixoral
