// Movies made by ixoral-render: every frame of the lossless form decoded (by libavcodec) equals
// the poster ixoral-render computes for that frame's view; the first and the last frames are the
// views asked for; a movie stopped holds the frames so far, or is not there at all.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/cli/poster_batch.h"
#include "frontend/cli/render_cli.h"
#include "frontend/image/png_image.h"
#include "frontend/movie/flight.h"
#include "frontend/movie/flight_picture.h"
#include "frontend/movie/flight_view.h"
#include "frontend/movie/movie_render.h"
#include "frontend/output/output_formats.h"
#include "platform/files/file_system.h"
#include "support/temporary_folder.h"

namespace ixoral {
namespace {

// The frames of a video, decoded to RGB (three bytes a pixel); empty when it cannot be read.
std::vector<std::vector<uint8_t>> decodeFrames(const std::string& path) {
    // Packets go from the container to the decoder, and each decoded picture is copied out as
    // tightly packed rows, so a result compares directly with the pixels of a PNG of the same
    // size.
    std::vector<std::vector<uint8_t>> frames;
    AVFormatContext* format = nullptr;
    // Given a null context, avformat_open_input allocates one itself and releases it again when
    // opening fails, so this early return has nothing to free.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return frames;
    }
    // Reads ahead in the file to fill in stream details that the container header may not hold.
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = nullptr;
    // The two -1s mean that no particular stream is asked for and no related stream matters; the
    // call also hands back the decoder that fits the chosen stream.
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    // The stream's size and codec setup data must be in the decoder's context before
    // avcodec_open2, which initialises the codec from them.
    avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Takes every frame the decoder has ready and stops at the first nonzero result, which means
    // either that more input is needed or that the stream has ended. It runs after each packet and
    // once more after the flush, because packets and frames need not pair up one to one.
    const auto take = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            // The byte order read below holds for this format only: four bytes a pixel, being
            // blue, green, red and one unused. It also pins the lossless form to full RGB, with no
            // colour subsampling.
            EXPECT_EQ(frame->format, AV_PIX_FMT_BGR0);
            std::vector<uint8_t> rgb;
            for (int y = 0; y < frame->height; ++y) {
                // Rows are found by linesize and not by width * 4, since a decoder may pad each
                // row. The widening cast keeps the offset from being computed in int.
                const uint8_t* row =
                    frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
                for (int x = 0; x < frame->width; ++x) {
                    // Reverses the order and drops the fourth byte: stored bytes 10 20 30 0 become
                    // 30 20 10.
                    rgb.insert(rgb.end(), {row[x * 4 + 2], row[x * 4 + 1], row[x * 4]});
                }
            }
            // The pixels are moved out as a vector of their own, because the same AVFrame is
            // reused by the next receive call.
            frames.push_back(std::move(rgb));
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        // Packets of other streams are skipped but still unreferenced below, as av_read_frame
        // hands over a new reference each time.
        if (packet->stream_index == stream) {
            avcodec_send_packet(decoder, packet);
            take();
        }
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input is over, so it releases the frames it was
    // holding back. Without this the last frames could be missing and the frame counts in the
    // tests would fall short.
    avcodec_send_packet(decoder, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return frames;
}

// The shape of a video's pixels as its stream records it.
std::pair<int, int> sampleAspect(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        // 0:0 never equals the 1:1 the tests expect, so a file that cannot be opened fails the
        // comparison.
        return {0, 0};
    }
    avformat_find_stream_info(format, nullptr);
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Weighs the container's ratio against the codec's; no decoded frame is passed, so only what
    // the stream records counts. The ratio is returned by value and outlives the closing of the
    // file.
    const AVRational shape = av_guess_sample_aspect_ratio(format, format->streams[stream], nullptr);
    avformat_close_input(&format);
    return {shape.num, shape.den};
}

class Movie : public ::testing::Test {
  protected:
    // Runs the command line inside the test process and returns its exit status. What it wrote to
    // the error stream replaces `said`, so anything needed from an earlier run must be taken out
    // before the next call.
    int render(const std::vector<std::string>& args, std::string& said) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = cli::runRenderer("ixoral-render", args, out, err, false, files_);
        said = err.str();
        return status;
    }
    std::string file(const std::string& name) const { return folder_.file(name); }

    // Each frame's region as --verbose tells it: "frame N at T centre .. side .. region R I S".
    static std::vector<std::vector<std::string>> frameRegions(const std::string& said) {
        std::vector<std::vector<std::string>> regions;
        std::istringstream lines(said);
        std::string line;
        while (std::getline(lines, line)) {
            const size_t at = line.find(" region ");
            // rfind with position 0 can match only at the start of the line, so this is a "starts
            // with" test. Lines that do not report a frame's region are passed over.
            if (line.rfind("frame ", 0) == 0 && at != std::string::npos) {
                // 8 is the length of " region ", spaces included, so reading starts at the first
                // number.
                std::istringstream words(line.substr(at + 8));
                // The numbers stay text: the tests compare them digit for digit and hand them back
                // on a command line, and a trip through double could change them.
                std::vector<std::string> region(3);
                words >> region[0] >> region[1] >> region[2];
                regions.push_back(region);
            }
        }
        return regions;
    }

    // Each frame's exact view as --verbose tells it: centre RE IM and side S, and whether the
    // frame was computed in deep arithmetic.
    struct FrameView {
        // Kept as decimal text because deep views have far more digits than a double can hold.
        std::string re, im, side;
        bool deep = false;
    };
    static std::vector<FrameView> frameViews(const std::string& said) {
        std::vector<FrameView> views;
        std::istringstream lines(said);
        std::string line;
        while (std::getline(lines, line)) {
            const size_t at = line.find(" centre ");
            if (line.rfind("frame ", 0) == 0 && at != std::string::npos) {
                // " centre " is 8 characters long as well.
                std::istringstream words(line.substr(at + 8));
                FrameView view;
                std::string sideWord;
                // sideWord only swallows the word "side" that stands between the centre and its
                // value.
                words >> view.re >> view.im >> sideWord >> view.side;
                // The mark counts only at the very end of the line, after a space.
                view.deep = line.ends_with(" deep");
                views.push_back(view);
            }
        }
        return views;
    }

    platform::FileSystem files_;
    // GoogleTest builds a new fixture object for each test, so file names such as deep.flight can
    // recur between tests.
    testing::TemporaryFolder folder_{"ixoral-movie"};
};

// Makes a zoom, reads back the view of each frame from the verbose text, and renders a poster of
// that view to compare with the decoded frame byte for byte.
TEST_F(Movie, EveryLosslessFrameIsThePosterOfItsView) {
    std::string said;
    // Shared by the screen file and the posters, so that the only thing that changes from poster
    // to poster is the region.
    const std::vector<std::string> picture = {"--kind",  "mandelbrot", "--arith",    "float",
                                              "--iters", "300",        "--coloring", "method1"};
    std::vector<std::string> make = picture;
    // The screen file has to exist before the zoom is rendered, as --zoom-to reads its target view
    // from it.
    make.insert(make.end(), {"--region", "-0.7454", "0.113", "0.002", "-o", file("sea.kxt")});
    ASSERT_EQ(render(make, said), 0) << said;
    ASSERT_EQ(render({"--zoom-from", "overview", "--zoom-to", file("sea.kxt"), "--seconds", "1",
                      "--fps", "6", "--size", "64x36", "-o", file("zoom.mkv"), "--verbose"},
                     said),
              0)
        << said;
    const std::vector<std::vector<std::string>> regions = frameRegions(said);
    // Both ends of the flight are frames: 1 second at 6 frames a second is 6 intervals and so 7
    // frames.
    ASSERT_EQ(regions.size(), 7U) << said;
    // The first and last frames: the overview and the screen file's view, exactly.
    EXPECT_EQ(regions.front(), (std::vector<std::string>{"-2.25", "1.25", "2.5"}));
    EXPECT_EQ(regions.back(), (std::vector<std::string>{"-0.7454", "0.113", "0.002"}));

    const std::vector<std::vector<uint8_t>> frames = decodeFrames(file("zoom.mkv"));
    ASSERT_EQ(frames.size(), regions.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        std::vector<std::string> poster = picture;
        // The region goes back in exactly the decimals that were printed, so the poster and the
        // frame start from the same numbers.
        poster.insert(poster.end(), {"--region", regions[i][0], regions[i][1], regions[i][2],
                                     "--size", "64x36", "--square", "--png", file("frame.png")});
        // This overwrites `said`; the regions were taken out of it before the loop.
        ASSERT_EQ(render(poster, said), 0) << said;
        platform::RgbImage image;
        ASSERT_EQ(image::readPng(file("frame.png"), image), "");
        EXPECT_EQ(frames[i], image.pixels) << "frame " << i;
    }
    // Neighbouring frames differ: the movie moves.
    EXPECT_NE(frames[2], frames[3]);
}

TEST_F(Movie, AFlightFileAndEachMovieFormat) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the renderer opens it. The flight lasts 0.5 seconds, so at 8 frames a second it
    // has 4 intervals and 5 frames.
    std::ofstream(file("julia.flight"))
        << "ixoral-flight 1\nat 0 kind julia param -0.75 0.1 iters 60\n"
           "at 0.5 centre -0.2 0.3 side 0.5 coloring binary\n";
    for (const std::string name : {"j.mkv", "j.mp4", "j.webm"}) {
        std::string said;
        ASSERT_EQ(render({"--movie", file("julia.flight"), "--fps", "8", "--size", "32x24", "-o",
                          file(name)},
                         said),
                  0)
            << said;
        EXPECT_NE(said.find("5 frames of 32 x 24"), std::string::npos) << said;
    }
    EXPECT_EQ(decodeFrames(file("j.mkv")).size(), 5U);
    std::string said;
    // The slash at the end of the output path asks for a folder of numbered PNG images in place of
    // a video.
    ASSERT_EQ(render({"--movie", file("julia.flight"), "--fps", "8", "--size", "32x24", "-o",
                      file("frames") + "/"},
                     said),
              0)
        << said;
    platform::RgbImage last;
    // Numbering starts at 0, so the fifth and last frame is 000004 and a file 000005 would be one
    // too many.
    ASSERT_EQ(image::readPng(file("frames/frame-000004.png"), last), "");
    EXPECT_EQ(last.pixels, decodeFrames(file("j.mkv")).back());
    EXPECT_FALSE(std::filesystem::exists(file("frames/frame-000005.png")));

    // A long flight (a recording of many views) is read whole.
    {
        // The inner scope closes this stream, so the whole text is on disk before the render
        // below.
        std::ofstream text(file("long.flight"));
        text << "ixoral-flight 1\nat 0 kind julia param -0.75 0.1 iters 20\n";
        // Keys lie 0.001 seconds apart and end at 20 seconds, while the side shrinks from 3 to 1.
        // At 100 frames a second that is 2000 intervals, hence the 2001 frames expected below.
        for (int i = 1; i <= 20000; ++i) {
            text << "at " << i * 0.001 << " centre 0 0 side " << 3.0 - i * 1e-4
                 << "  # a comment to make the line as long as a recorded one's\n";
        }
    }
    ASSERT_EQ(render({"--movie", file("long.flight"), "--fps", "100", "--size", "8x6", "-o",
                      file("long.mkv")},
                     said),
              0)
        << said;
    EXPECT_NE(said.find("2001 frames of 8 x 6"), std::string::npos) << said;

    // Integer arithmetic deeper than 8.24 fixed point resolves is warned of.
    std::ofstream(file("deep.flight")) << "ixoral-flight 1\nat 0 kind julia param -0.75 0.1 "
                                          "arith int32\nat 0.2 side 1e-6\n";
    // The last key's side of 1e-6 over 24 rows is a step of about 4.2e-8, below 2^-24, which is
    // about 6.0e-8.
    ASSERT_EQ(render({"--movie", file("deep.flight"), "--fps", "5", "--size", "32x24", "-o",
                      file("deep.mkv")},
                     said),
              0);
    EXPECT_NE(said.find("warning: the step between neighbouring pixels is below 2^-24"),
              std::string::npos)
        << said;
    // The counterpart: a flight with wide views and no int32 must not raise the warning.
    ASSERT_EQ(render({"--movie", file("julia.flight"), "--fps", "5", "--size", "32x24", "-o",
                      file("deep.mkv")},
                     said),
              0);
    EXPECT_EQ(said.find("warning"), std::string::npos) << said;

    // Refusals: a bad flight with its line, an odd size for 4:2:0 video, a format unknown.
    std::ofstream(file("bad.flight")) << "ixoral-flight 1\nat 0 kind julia\nat 1 iters 0\n";
    // The reported position is the flight file's own line: "iters 0" stands on its third line,
    // counting the heading as the first.
    EXPECT_EQ(render({"--movie", file("bad.flight"), "-o", file("b.mkv")}, said), 1);
    EXPECT_NE(said.find("bad.flight:3: iters"), std::string::npos) << said;
    // 33 is odd, and 4:2:0 video stores one colour sample for each 2 x 2 block of pixels.
    EXPECT_EQ(
        render({"--movie", file("julia.flight"), "--size", "33x24", "-o", file("b.mp4")}, said), 1);
    EXPECT_NE(said.find("even width and height"), std::string::npos) << said;
    // Status 2 is expected where the command line itself does not hold together: an unknown
    // extension here, then --quality with an .mkv, then --zoom-from without --zoom-to. The
    // refusals above, over a flight's content and a frame size, end with 1.
    EXPECT_EQ(render({"--movie", file("julia.flight"), "-o", file("b.avi")}, said), 2);
    EXPECT_EQ(
        render({"--movie", file("julia.flight"), "--quality", "3", "-o", file("b.mkv")}, said), 2);
    EXPECT_EQ(render({"--zoom-from", "overview", "--seconds", "1", "-o", file("b.mkv")}, said), 2);
    // The refused runs must leave nothing at the paths they were given.
    EXPECT_FALSE(std::filesystem::exists(file("b.mkv")));
    EXPECT_FALSE(std::filesystem::exists(file("b.mp4")));
}

// A flight from the overview to a side of 1e-30: the frames a double resolves are computed in
// floating point, the others in deep arithmetic, each from the exact decimals --verbose gives,
// and each is the poster ixoral-render makes of those decimals. A deep screen file is a view to
// fly to as well, and --arith deep computes every frame deep.
TEST_F(Movie, ADeepMovieIsThePosterOfEachExactView) {
    // 59 decimals each, where a double keeps about 17 significant digits; a centre that passed
    // through a double on its way would miss the text comparison with `re` below.
    const std::string re = "-0.22815549365396181921457201409912600673739835117450803237960";
    const std::string im = "1.11514250803993735974576463631501406818877809046795460362747";
    std::ofstream(file("deep.flight"))
        << "ixoral-flight 1\nat 0 kind mandelbrot centre -0.75 0 side 2.5 iters 400 coloring "
           "method1\nat 1 centre "
        << re << " " << im << " side 1e-30\n";
    std::string said;
    ASSERT_EQ(render({"--movie", file("deep.flight"), "--fps", "5", "--size", "64x36", "-o",
                      file("deep.mkv"), "--verbose"},
                     said),
              0)
        << said;
    const std::vector<FrameView> views = frameViews(said);
    // 1 second at 5 frames a second: frames at 0, 0.2, 0.4, 0.6, 0.8 and 1.
    ASSERT_EQ(views.size(), 6U) << said;
    // The change of arithmetic falls between frame 2 at 0.4 seconds and frame 3 at 0.6, so the
    // pixel comparison below covers frames computed in both ways.
    EXPECT_FALSE(views[2].deep) << said;
    EXPECT_TRUE(views[3].deep) << said;
    EXPECT_EQ(views.back().re, re);
    EXPECT_EQ(views.back().side, "1e-30");
    const std::vector<std::vector<uint8_t>> frames = decodeFrames(file("deep.mkv"));
    ASSERT_EQ(frames.size(), views.size());
    // Renders a poster of the given view at the movie's frame size and returns its pixels. EXPECT
    // is used here because a failing ASSERT returns no value, which a lambda with a result does
    // not allow. Each call replaces both frame.png and `said`.
    const auto posterOf = [&](const std::vector<std::string>& view) {
        std::vector<std::string> args = {"--size", "64x36", "--square", "--png", file("frame.png")};
        args.insert(args.end(), view.begin(), view.end());
        EXPECT_EQ(render(args, said), 0) << said;
        platform::RgbImage image;
        EXPECT_EQ(image::readPng(file("frame.png"), image), "");
        return image.pixels;
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        // No --arith is passed, so the poster picks its arithmetic from the view as the movie did.
        EXPECT_EQ(frames[i],
                  posterOf({"--kind", "mandelbrot", "--iters", "400", "--coloring", "method1",
                            "--centre", views[i].re, views[i].im, "--side", views[i].side}))
            << "frame " << i;
        // Frame 0 has no predecessor. The check rules out a movie that repeats one picture.
        if (i > 0) {
            EXPECT_NE(frames[i], frames[i - 1]) << "frame " << i;
        }
    }

    // Stores the flight's final view as a screen file, to reach the same place by the other route.
    ASSERT_EQ(render({"--kind", "mandelbrot", "--iters", "400", "--coloring", "method1", "--centre",
                      re, im, "--side", "1e-30", "-o", file("deep.kxt")},
                     said),
              0)
        << said;
    ASSERT_EQ(render({"--zoom-from", "overview", "--zoom-to", file("deep.kxt"), "--seconds", "1",
                      "--fps", "2", "--size", "64x36", "-o", file("kxt.mkv"), "--verbose"},
                     said),
              0)
        << said;
    const std::vector<std::vector<uint8_t>> toFile = decodeFrames(file("kxt.mkv"));
    ASSERT_EQ(toFile.size(), 3U);
    // Has to come before posterOf, which overwrites `said` with the poster's own messages.
    EXPECT_EQ(frameViews(said).back().re, re) << said;
    EXPECT_EQ(toFile.back(), posterOf({"--from", file("deep.kxt")}));
    // The same end view reached through a flight file and through a screen file must come out as
    // the same pixels.
    EXPECT_EQ(toFile.back(), frames.back());

    // At 2 frames a second this flight starts on the overview, which was computed in floating
    // point above; with --arith deep even that frame has to be marked deep.
    ASSERT_EQ(render({"--movie", file("deep.flight"), "--fps", "2", "--size", "64x36", "--arith",
                      "deep", "-o", file("all.mkv"), "--verbose"},
                     said),
              0)
        << said;
    for (const FrameView& view : frameViews(said)) {
        EXPECT_TRUE(view.deep) << said;
    }
}

// A frame has square pixels at any size: its height spans the side, its width W/H times it about
// the centre, computed anew (not stretched), and the video says 1:1. With a side of 36 steps of
// 1/16 (or of 2^-100, deep) the 64 x 36 frame is every other pixel of the 128 x 72 one, and the
// 48 x 36 frame its middle 48 columns.
TEST_F(Movie, FramesHaveSquarePixelsAtAnySize) {
    struct Case {
        const char* name;
        const char* re;
        const char* im;
        const char* side;
    };
    // The sides are 36/16 = 2.25 and 36 * 2^-100, written out in full. Dividing them by 36 or 72
    // rows leaves a power of two, so pixel positions of the different sizes can coincide exactly
    // and the pictures can be compared without tolerance.
    const Case cases[] = {
        {"float", "-0.75", "0", "2.25"},
        {"deep", "-0.22815549365396181921457201409912600673739835117450803237959798108",
         "1.1151425080399373597457646363150140681887780904679546036274680334810409",
         "2.839899258795642499482222835018030426823543166392482817173004150390625e-29"},
    };
    for (const Case& c : cases) {
        // The second key changes nothing, so the view stands still. At 1 frame a second the 1
        // second flight has two frames.
        std::ofstream(file("still.flight"))
            << "ixoral-flight 1\nat 0 kind mandelbrot centre " << c.re << " " << c.im << " side "
            << c.side << " iters 300 coloring method1\nat 1\n";
        std::map<int, std::vector<uint8_t>> frames;
        for (const int width : {48, 64, 128}) {
            // 64 and 128 are 16:9, with heights 36 and 72. 48 is given 36 rows by hand, where the
            // formula would yield 27, so that it shares its pixel step with the 64 x 36 frame.
            const std::string size =
                std::to_string(width) + "x" + std::to_string(width == 48 ? 36 : width * 9 / 16);
            const std::string out = file(std::to_string(width) + ".mkv");
            std::string said;
            ASSERT_EQ(render({"--movie", file("still.flight"), "--fps", "1", "--size", size, "-o",
                              out, "--verbose"},
                             said),
                      0)
                << said;
            // The conversion to std::string compares the text; comparing the two char pointers
            // would not.
            EXPECT_EQ(frameViews(said).back().deep, std::string(c.name) == "deep") << said;
            const std::vector<std::vector<uint8_t>> decoded = decodeFrames(out);
            ASSERT_EQ(decoded.size(), 2U);
            frames[width] = decoded.back();
            EXPECT_EQ(sampleAspect(out), (std::pair{1, 1})) << c.name << " " << width;
        }
        // The three bytes of one pixel in a packed frame. For width 64, x 1 and y 2 they start at
        // (2 * 64 + 1) * 3 = 387.
        const auto pixel = [&](int width, int x, int y) {
            const auto at =
                (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            return std::vector<uint8_t>(frames[width].begin() + static_cast<ptrdiff_t>(at),
                                        frames[width].begin() + static_cast<ptrdiff_t>(at) + 3);
        };
        // Mismatches are counted and reported as one number per case, not as a failure for each
        // pixel.
        int differing = 0;
        for (int y = 0; y < 36; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Twice the rows halve the step: column 40 is 8 steps of 1/16 right of the middle
                // column 32, and column 80 is 16 steps of 1/32 right of column 64, the same point.
                differing += pixel(64, x, y) != pixel(128, 2 * x, 2 * y) ? 1 : 0;
                // The narrower frame lacks (64 - 48) / 2 = 8 columns on either side, so columns 8
                // to 55 here are its columns 0 to 47.
                if (x >= 8 && x < 56) {
                    differing += pixel(64, x, y) != pixel(48, x - 8, y) ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(differing, 0) << c.name;
        // The corner and the middle must differ, since frames of one flat colour would pass the
        // comparison above whatever their geometry.
        EXPECT_NE(pixel(64, 0, 0), pixel(64, 32, 18)) << c.name;
    }
}

// Square pixels in deep arithmetic are placed as in floating point: at a depth both resolve, the
// square poster of each kind is the same in both.
TEST_F(Movie, SquarePixelsAreTheSameInDeepArithmetic) {
    const std::vector<std::vector<std::string>> kinds = {
        {"--kind", "mandelbrot", "--centre", "-0.75", "0.1"},
        {"--kind", "julia", "--param", "-0.75", "0.1", "--centre", "0.1", "0.2"},
        {"--kind", "dragon", "--param", "2.9", "0.4", "--centre", "0.5", "0"},
    };
    for (const std::vector<std::string>& kind : kinds) {
        std::vector<std::vector<uint8_t>> pictures;
        // Both pictures share every option except the arithmetic, so a difference between them can
        // come from nothing else.
        for (const char* arith : {"float", "deep"}) {
            std::vector<std::string> args = kind;
            args.insert(args.end(), {"--side", "1", "--iters", "200", "--arith", arith, "--size",
                                     "64x36", "--square", "--png", file("square.png")});
            std::string said;
            ASSERT_EQ(render(args, said), 0) << said;
            platform::RgbImage image;
            ASSERT_EQ(image::readPng(file("square.png"), image), "");
            pictures.push_back(image.pixels);
        }
        // kind[1] is the name after --kind, shown when the comparison fails.
        EXPECT_EQ(pictures[0], pictures[1]) << kind[1];
    }
}

// A picture as a flight's view carries everything it is computed from: the movie's frame of it
// is its poster, for every kind, colouring and arithmetic of the reference files.
TEST_F(Movie, AFlightKeyOfAPictureGivesThePictureBack) {
    const struct {
        const char* file;
        cli::Arithmetic arithmetic;
    } cases[] = {
        {"mandel_map_int16.kxt", cli::Arithmetic::Int16},
        {"mandel_completed_int32.kxt", cli::Arithmetic::Int32},
        {"dragland_map_float.kxt", cli::Arithmetic::Float},
        {"julia_bin_float.kxt", cli::Arithmetic::Float},
        {"rabbit_bin_int16.kxt", cli::Arithmetic::Int16},
        {"dragon_int32.kxt", cli::Arithmetic::Int32},
    };
    // Each picture takes two routes to pixels: turned into flight keys, written as text and
    // rendered as a movie, and rendered directly as a poster from its file.
    for (const auto& c : cases) {
        const std::string path = std::string(IXORAL_REFERENCE_PICTURES) + "/" + c.file;
        cli::RenderRequest request;
        request.arithmetic = c.arithmetic;
        // The nested request has to be put in place before its `from` can be set through the
        // arrow.
        request.poster = cli::PosterRequest{};
        request.poster->from = path;
        const poster::PictureOrRefusal picture = cli::posterPictureOf(request);
        ASSERT_TRUE(picture.picture) << picture.refusal;
        movie::Flight flight;
        // The same picture at 0 and at 1 second makes a still flight; only its first frame is
        // compared.
        flight.keys = {movie::keyOfPicture(*picture.picture, 0.0),
                       movie::keyOfPicture(*picture.picture, 1.0)};
        // Passing through the text form means that whatever formatFlight leaves out or rounds off
        // would show up as different pixels.
        std::ofstream(file("one.flight")) << movie::formatFlight(flight);
        std::string said;
        ASSERT_EQ(render({"--movie", file("one.flight"), "--fps", "1", "--size", "640x350", "-o",
                          file("one") + "/"},
                         said),
                  0)
            << c.file << ": " << said;
        // Indexed by the enum's numeric value below, so the order must stay that of
        // cli::Arithmetic: Float 0, Int32 1, Int16 2.
        const std::vector<std::string> arith = {"float", "int32", "int16"};
        ASSERT_EQ(render({"--from", path, "--arith", arith[static_cast<size_t>(c.arithmetic)],
                          "--size", "640x350", "--square", "--png", file("poster.png")},
                         said),
                  0)
            << said;
        platform::RgbImage frame;
        platform::RgbImage poster;
        ASSERT_EQ(image::readPng(file("one/frame-000000.png"), frame), "");
        ASSERT_EQ(image::readPng(file("poster.png"), poster), "");
        // On failure the message names the file and prints the key as flight text, which says more
        // about a lost setting than pixel bytes would.
        EXPECT_TRUE(frame.pixels == poster.pixels) << c.file << ": " << formatKey(flight.keys[0]);
    }
}

// Calls writeMovie directly instead of going through the command line, as the stop and progress
// callbacks are needed to halt it at a known frame.
TEST_F(Movie, AStoppedMovieHoldsTheFramesSoFarOrIsNotWritten) {
    const movie::ParsedFlight parsed = movie::parseFlight(
        "ixoral-flight 1\nat 0 kind mandelbrot iters 50\nat 1 centre -0.75 0.1 side 0.1\n");
    movie::MovieRequest request;
    // std::get throws if the parser returned its other alternative, so a flight that does not
    // parse ends the test here.
    request.flight = std::get<movie::Flight>(parsed);
    poster::PosterPicture picture;
    picture.coloring = Coloring{ColorFn::Method1, 50, {}};
    picture.palette = movie::startPalette();
    // One picture for each of the flight's two keys, in the same order.
    request.keyPictures = {picture, picture};
    request.size = {32, 18};
    request.settings.fps = 20;
    for (const char* name : {"mkv", "mp4", "webm"}) {
        request.format = output::formatNamed(name);
        request.path = file(std::string("stopped.") + name);
        // The two callbacks are linked through this counter: progress records the frames finished
        // and stop answers yes from the third on. It is declared inside the loop so that each
        // format starts again from 0.
        int32_t done = 0;
        request.progress = [&done](int32_t frames, int32_t) { done = frames; };
        request.stop = [&done] { return done >= 3; };
        WorkerPool pool;
        const movie::MovieResult result = movie::writeMovie(request, pool, files_);
        // Stopping after some frames is no error: the message stays empty, `stopped` is set, and 3
        // frames are reported out of the 21 planned for 1 second at 20 frames a second.
        EXPECT_EQ(result.error, "") << name;
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(result.frames, 3);
        EXPECT_EQ(result.framesPlanned, 21);
        // decodeFrames expects BGR0 pixels, those of the lossless form, so the contents are
        // counted for mkv alone.
        if (std::string(name) == "mkv") {
            EXPECT_EQ(decodeFrames(request.path).size(), 3U);
        }
    }
    // Stopped before a frame is whole: the old file stays as it was.
    std::ofstream(file("old.mkv")) << "old";
    request.format = output::formatNamed("mkv");
    request.path = file("old.mkv");
    // Answers yes from the first question on, so no frame gets finished. Unlike the stop after
    // three frames, this must come back as an error.
    request.stop = [] { return true; };
    WorkerPool pool;
    const movie::MovieResult result = movie::writeMovie(request, pool, files_);
    EXPECT_NE(result.error, "");
    std::ifstream old(file("old.mkv"));
    // The default-made iterator `{}` marks the end of the stream, so the whole file is compared
    // and not just its first word.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
}

}  // namespace
}  // namespace ixoral
