// A flight recorded while exploring, as the window records it (the picture when the recording
// starts, then every picture it shows): a held zoom, a move and a step back through the history,
// or notches into the overview map (whose views change their colouring and limit) and back,
// replayed by ixoral-render --movie frame by frame, give back exactly the pictures shown, drawn
// in the square pixels of a movie frame.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exploring_session.h"
#include "frontend/cli/render_cli.h"
#include "frontend/image/png_image.h"
#include "frontend/movie/flight_recorder.h"
#include "frontend/output/png_writer.h"
#include "frontend/poster/poster_picture.h"
#include "frontend/poster/poster_render.h"
#include "support/reference_picture.h"

namespace ixoral {
namespace {

using explore::Button;
using explore::MouseInput;

struct Recording : testing::ExploringSession {
    poster::PosterPicture picture() {
        return *poster::pictureOf(app.state, app.settings, poster::paletteRegisters(app.machine))
                    .picture;
    }

    // A picture shown as a movie's frame of 640 x 350 draws it: in square pixels, RGB.
    static std::vector<uint8_t> squareFrame(poster::PosterPicture shown) {
        shown.squarePixels = true;
        const poster::PosterGrid grid(shown, 640, 350);
        const std::array<platform::Rgb, 16> colors = poster::paletteColors(shown);
        std::vector<uint8_t> rgb;
        std::vector<uint8_t> row(640);
        for (int32_t y = 0; y < 350; ++y) {
            grid.indexRow(y, row);
            for (const uint8_t index : row) {
                const platform::Rgb& c = colors[index & 0x0F];
                rgb.insert(rgb.end(), {c.r, c.g, c.b});
            }
        }
        return rgb;
    }

    // From the next key wait on, every picture shown is recorded.
    void startRecording() {
        then([&] {
            recorder.start(picture(), host.now());
            seen.push_back(picture());
        });
        host.onShow = [&] {
            recorder.shown(picture(), host.now());
            seen.push_back(picture());
        };
    }
    void stopRecording() {
        then([&] { flight = recorder.stop(host.now()); });
    }

    // The flight as a movie whose frames fall on its keys (a quarter of a second apart): a key
    // for each picture shown, in order, and the last one again at the stop.
    void expectReplay(size_t shownPictures) {
        ASSERT_EQ(seen.size(), shownPictures);
        ASSERT_EQ(flight.keys.size(), seen.size() + 1);
        std::vector<std::vector<uint8_t>> expected;
        for (const poster::PosterPicture& shown : seen) {
            expected.push_back(squareFrame(shown));
        }
        expected.push_back(expected.back());
        movie::Flight quarters = flight;
        for (size_t i = 0; i < quarters.keys.size(); ++i) {
            quarters.keys[i].seconds = static_cast<double>(i) / 4;
        }
        const std::string path = (directory() / "recorded.flight").string();
        std::ofstream(path) << movie::formatFlight(quarters);
        std::ostringstream out;
        std::ostringstream err;
        platform::FileSystem files;
        const std::vector<std::string> args = {
            "--movie", path,      "--fps", "4",
            "--size",  "640x350", "-o",    (directory() / "frames").string() + "/"};
        ASSERT_EQ(cli::runRenderer("ixoral-render", args, out, err, false, files), 0) << err.str();
        for (size_t i = 0; i < quarters.keys.size(); ++i) {
            const std::string name = output::frameFileName(static_cast<int64_t>(i));
            platform::RgbImage frame;
            ASSERT_EQ(image::readPng((directory() / "frames" / name).string(), frame), "");
            EXPECT_EQ(frame.width, 640);
            EXPECT_TRUE(frame.pixels == expected[i])
                << "key " << i << ": " << movie::formatKey(flight.keys[i]);
        }
    }

    movie::FlightRecorder recorder;
    // Each picture shown while recording, the one at the start first.
    std::vector<poster::PosterPicture> seen;
    movie::Flight flight;
};

TEST_F(Recording, AHeldZoomAMoveAndAStepBackReplayToThePicturesShown) {
    choose("Explore the Mandelbrot Set").choose("Type in coordinates");
    line("-2.25").line("1.25").line("2.5");
    hm.type("y");
    choose("Floating point").line("40");
    choose("Method 1: Colors 1 - 14 repeat, changing at each iteration count");
    startRecording();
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
    stopRecording();
    ASSERT_TRUE(run());
    expectReplay(host.shown.size() + 1);
    EXPECT_GE(seen.size(), 7U);
    // The views differ: a zoom, a move and a step back.
    EXPECT_NE(flight.keys[1].view, flight.keys[0].view);
    EXPECT_NE(flight.keys[flight.keys.size() - 2].view, flight.keys[flight.keys.size() - 3].view);
}

TEST_F(Recording, NotchesIntoTheMapAndBackReplayWithTheirColourings) {
    const std::vector<uint8_t> map = testing::referencePicture("mandel_map_int32.kxt");
    std::ofstream(directory() / "mandelbr.map", std::ios::binary)
        .write(reinterpret_cast<const char*>(map.data()), static_cast<std::streamsize>(map.size()));
    startRecording();
    wheel(289, 157, 1);
    wheel(320, 175, 1);
    historyKey(-1);
    historyKey(-1);
    stopRecording();
    hm.escape();
    ASSERT_TRUE(run("mandelbr.map"));
    expectReplay(host.shown.size() + 1);
    EXPECT_GE(seen.size(), 4U);
    // The map's method 3 and its boundaries, the views' method 1, and the map again.
    EXPECT_EQ(flight.keys.front().coloring, "method3");
    EXPECT_EQ(flight.keys[1].coloring, "method1");
    EXPECT_FALSE(flight.keys[1].bounds.has_value());
    EXPECT_EQ(flight.keys.back().coloring, "method3");
}

}  // namespace
}  // namespace ixoral
