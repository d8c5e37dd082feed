// Times one input of the user on a window: from the moment the X server is handed the event
// (through XTest, as a real mouse or keyboard would give it) to the first frame in which the
// window's pixels differ from what they were before. The window is read back with the shared
// memory extension about every half millisecond.
//
// Usage: ixoral_event_latency WINDOW ACTION...
//   wheel X Y          a notch away from the user with the pointer at window position (X, Y)
//   pan X Y DX         the middle button pressed at (X, Y), held still for half a second, then
//                      the pointer moved DX pixels to the right (the button stays down: `release`)
//   release            the middle button let go (not timed)
//   move X Y           the pointer moved to (X, Y), no button held
//   key KEY [MOD]      KEY (an X keysym name) pressed and let go, with MOD (such as Alt_L) held
// Prints the milliseconds, or "timeout" after 5 s without a change.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(5);
constexpr auto kPollInterval = std::chrono::microseconds(500);
constexpr auto kSettle = std::chrono::milliseconds(300);

class WindowPixels {
  public:
    WindowPixels(Display* display, Window window) : display_(display), window_(window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        image_ =
            XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth),
                            ZPixmap, nullptr, &segment_, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height));
        segment_.shmid = shmget(
            IPC_PRIVATE,
            static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(image_->height),
            IPC_CREAT | 0600);
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        XShmAttach(display, &segment_);
        XSync(display, False);
        shmctl(segment_.shmid, IPC_RMID, nullptr);
    }
    ~WindowPixels() {
        XShmDetach(display_, &segment_);
        XDestroyImage(image_);
        shmdt(segment_.shmaddr);
    }
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    std::vector<char> read() {
        XShmGetImage(display_, window_, image_, 0, 0, AllPlanes);
        const size_t size =
            static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(image_->height);
        return {image_->data, image_->data + size};
    }

  private:
    Display* display_;
    Window window_;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
};

void pointerTo(Display* display, Window window, int x, int y) {
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XFlush(display);
}

void keyEvent(Display* display, const char* name, bool down) {
    const KeySym sym = XStringToKeysym(name);
    if (sym == NoSymbol) {
        std::fprintf(stderr, "no key %s\n", name);
        std::exit(2);
    }
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, CurrentTime);
}

// Sends the action's event and waits for the window to change; prints the time it took.
int send(Display* display, Window window, const std::string& action, int argc, char** argv) {
    const auto number = [argc, argv](int i) { return i < argc ? std::atoi(argv[i]) : 0; };
    WindowPixels pixels(display, window);
    const std::vector<char> before = pixels.read();
    if (action == "wheel") {
        XTestFakeButtonEvent(display, 4, True, CurrentTime);
        XTestFakeButtonEvent(display, 4, False, CurrentTime);
    } else if (action == "pan") {
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), number(3) + number(5),
                              number(4), &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    } else if (action == "move") {
        pointerTo(display, window, number(3), number(4));
    } else if (action == "key") {
        if (argc > 4) {
            keyEvent(display, argv[4], true);
        }
        keyEvent(display, argv[3], true);
        keyEvent(display, argv[3], false);
        if (argc > 4) {
            keyEvent(display, argv[4], false);
        }
    } else {
        std::fprintf(stderr, "unknown action %s\n", action.c_str());
        return 2;
    }
    XFlush(display);
    const Clock::time_point sent = Clock::now();
    while (Clock::now() - sent < kTimeout) {
        if (pixels.read() != before) {
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            std::printf("%.1f\n", ms);
            return 0;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    std::printf("timeout\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: %s WINDOW wheel X Y | pan X Y DX | release | move X Y | key KEY [MOD]\n",
            argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    const auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const std::string action = argv[2];
    const auto number = [argc, argv](int i) { return i < argc ? std::atoi(argv[i]) : 0; };
    if (action == "release") {
        XTestFakeButtonEvent(display, 2, False, CurrentTime);
        XCloseDisplay(display);
        return 0;
    }
    if (action == "wheel" || action == "pan") {
        pointerTo(display, window, number(3), number(4));
        std::this_thread::sleep_for(kSettle);
    }
    if (action == "pan") {
        XTestFakeButtonEvent(display, 2, True, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    const int status = send(display, window, action, argc, argv);
    XCloseDisplay(display);
    return status;
}
