// A scripted continuous zoom as the window makes it, timed: a Mandelbrot picture centred on a
// fixed point, the left button pressed on that point and held, the program's own wait on the
// finished picture with the window's explorer in it, for SECONDS of zooming; then the frames a
// second and the processor time (every thread of the process) over the zoom. The machine's costs
// are the window's: the key tests sleep off their 10 microseconds a millisecond at a time, and
// every complete picture is scanned out as the window presents it. Frames FIRST, middle and last
// are written as screen files into FOLDER for bench/live_zoom.sh to compare with ixoral-render,
// with a line "frame N REAL IMAG SIDE" each on standard output. With `deep` the zoom starts from
// a deep picture of SIDE centred on the seahorse valley of a copy of the set of size 1e-290 near
// c = i (support/deep_places.h), and each line is "frame N CENTRE_RE CENTRE_IM SIDE LIMIT" of the
// exact view; the status of the last picture follows on a line "status ...".
//
// Usage: ixoral_live_zoom float|int32 ITERATIONS SECONDS FOLDER
//        ixoral_live_zoom deep ITERATIONS SECONDS FOLDER SIDE
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../process_cpu.h"
#include "draw/ega_screen.h"
#include "frontend/explore/live_explorer.h"
#include "frontend/explore/recorded_picture.h"
#include "model/fractal_kind.h"
#include "platform/machine/machine.h"
#include "platform/machine/scanout.h"
#include "program/app.h"
#include "program/finished_picture.h"
#include "render/deep_picture.h"
#include "render/render_picture.h"
#include "support/deep_places.h"

namespace {

using namespace ixoral;
using Clock = std::chrono::steady_clock;

// Seahorse valley: a point on the boundary of the Mandelbrot set.
constexpr double kPointReal = -0.743643887037151;
constexpr double kPointImag = 0.131825904205330;
constexpr double kStartSide = 2.5;
constexpr int kPointerX = 320;
constexpr int kPointerY = 175;

std::string shortest(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return {text, result.ptr};
}

// What shows the machine: nothing but the costs the window has, and the script of the mouse.
class BenchHost final : public platform::Host, public explore::ExploreHost {
  public:
    BenchHost(double seconds, std::string folder) : seconds_(seconds), folder_(std::move(folder)) {}

    void attach(App& app, explore::LiveExplorer& explorer) {
        app_ = &app;
        explorer_ = &explorer;
    }

    // platform::Host
    void pump(platform::Machine&) override {
        if (!explorer_->atPicture()) {
            return;
        }
        if (!pressed_) {
            pressed_ = true;
            explorer_->mouse(
                {explore::MouseInput::Kind::Press, explore::Button::Left, kPointerX, kPointerY});
        } else if (zoomStart_ && !released_ &&
                   Clock::now() - *zoomStart_ >= std::chrono::duration<double>(seconds_)) {
            released_ = true;
            zoomEnd_ = Clock::now();
            cpuEnd_ = bench::processCpuMs();
            explorer_->mouse(
                {explore::MouseInput::Kind::Release, explore::Button::Left, kPointerX, kPointerY});
        }
    }
    void idle(platform::Machine& machine) override {
        if (released_) {
            machine.keyboard().pushByte(platform::kEscape);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void keyTestCost() override {
        // As the window: 10 microseconds a test, slept a millisecond at a time.
        owed_ += std::chrono::microseconds(10);
        if (owed_ >= std::chrono::milliseconds(1)) {
            const Clock::time_point from = Clock::now();
            std::this_thread::sleep_for(owed_);
            owed_ -= Clock::now() - from;
            owed_ = std::max<Clock::duration>(owed_, -std::chrono::milliseconds(1));
        }
    }
    void beep() override {}

    // explore::ExploreHost
    Clock::time_point now() override { return Clock::now(); }
    void waitUntil(Clock::time_point until) override { std::this_thread::sleep_until(until); }
    void holdFrames() override {
        if (!zoomStart_) {
            zoomStart_ = Clock::now();
            cpuStart_ = bench::processCpuMs();
        }
    }
    void showFrame(const platform::Machine& machine) override {
        platform::scanOut(machine, false, frame_);
        if (released_) {
            return;
        }
        status_ = explorer_->status();
        ++frames_;
        if (frames_ == 1 || frames_ % 100 == 0) {
            keep(frames_);
        }
    }
    void releaseFrames() override {}
    void notice(const std::string& text) override {
        std::fprintf(stderr, "note: %s\n", text.c_str());
    }

    void keepLast() { keep(frames_); }
    const std::string& status() const { return status_; }
    void report() const {
        const double wall = std::chrono::duration<double>(zoomEnd_ - *zoomStart_).count();
        const double cpu = (cpuEnd_ - cpuStart_) / 1e3;
        std::printf(
            "zoom %.2f s: %d frames, %.1f frames/s, processor %.2f s (%.0f %% of one core, "
            "%.1f ms a frame), side %s\n",
            wall, frames_, frames_ / wall, cpu, 100.0 * cpu / wall, 1e3 * cpu / frames_,
            shortest(app_->state.imagSide).c_str());
    }

  private:
    void keep(int frame) {
        const FractalState& s = app_->state;
        if (frame == kept_) {
            return;
        }
        kept_ = frame;
        const std::vector<uint8_t> file = explore::recordPicture(*app_).screenFile;
        std::ofstream(folder_ + "/frame-" + std::to_string(frame) + ".kxt", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        if (const DeepView* deep = deepViewOf(app_->renderContext)) {
            std::printf("frame %d %s %s %s %ld\n", frame, deep->centreRe.c_str(),
                        deep->centreIm.c_str(), deep->side.c_str(),
                        static_cast<long>(deep->maxIterations));
            return;
        }
        std::printf("frame %d %s %s %s\n", frame, shortest(s.realStart).c_str(),
                    shortest(s.imagStart).c_str(), shortest(s.imagSide).c_str());
    }

    double seconds_;
    std::string folder_;
    App* app_ = nullptr;
    explore::LiveExplorer* explorer_ = nullptr;
    bool pressed_ = false;
    bool released_ = false;
    std::optional<Clock::time_point> zoomStart_;
    Clock::time_point zoomEnd_{};
    double cpuStart_ = 0.0;
    double cpuEnd_ = 0.0;
    int frames_ = 0;
    int kept_ = 0;
    Clock::duration owed_{};
    platform::RgbImage frame_;
    std::string status_;
};

}  // namespace

int main(int argc, char** argv) {
    const bool deep = argc == 6 && std::string(argv[1]) == "deep";
    if (argc != 5 && !deep) {
        std::fprintf(stderr,
                     "usage: %s float|int32 ITERATIONS SECONDS FOLDER\n"
                     "       %s deep ITERATIONS SECONDS FOLDER SIDE\n",
                     argv[0], argv[0]);
        return 2;
    }
    const bool useFloat = deep || std::string(argv[1]) == "float";
    const int iterations = std::atoi(argv[2]);
    const double seconds = std::atof(argv[3]);
    BenchHost host(seconds, argv[4]);
    platform::RealTimeRetrace clock;
    platform::Machine machine(host, clock, platform::Font::load(), platform::CpuModel::I386);
    App app(machine);
    explore::LiveExplorer explorer(host);
    app.explorer = &explorer;
    host.attach(app, explorer);

    // The start: the picture centred on the point, as the menus leave it for method 1.
    FractalState& state = app.state;
    state.fractalType = kind::kMandelbrot;
    state.maxIterations = static_cast<int16_t>(iterations);
    state.imagSide = kStartSide;
    const double imagStep = kStartSide / 350.0;
    const double realStep = imagStep * pixelAspect;
    state.realStart = kPointReal - kPointerX * realStep;
    state.imagStart = kPointImag + kPointerY * imagStep;
    state.customRegion = 1;
    state.colorMethod = method::kMethod1;
    app.settings.useFloat = useFloat;
    app.settings.cpuIs386 = true;
    app.settings.colorFn = ColorFn::Method1;
    fillKernelSlot(app.settings, kind::kMandelbrot);
    if (deep) {
        const deep_check::Place place = deep_check::placeNearI(146);
        DeepView view;
        view.kind = FractalKind::Mandelbrot;
        view.centreRe = place.re;
        view.centreIm = place.im;
        view.side = argv[5];
        view.maxIterations = iterations;
        app.deepView = view;
        setRecordOf(view, state);
    }
    enterGraphicsMode(app.screen, state.palette, 1);
    if (renderPicture(app.renderContext, kind::kMandelbrot) != RenderResult::Finished) {
        return 1;
    }
    std::printf("%s, %d iterations, %u threads, load average at the start: ", argv[1], iterations,
                app.workers.threadCount());
    std::fflush(stdout);
    std::system("cut -d' ' -f1-3 /proc/loadavg");
    waitOnPicture(app, EscapeRead::Bytes, PictureArrival::Arrived);
    host.keepLast();
    host.report();
    std::printf("status %s\n", host.status().c_str());
    return 0;
}
