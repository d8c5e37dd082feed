#!/usr/bin/env python3
"""The waits a user of the window sees, measured from the screen of an X display.

  screen_waits.py PROGRAM WORKDIR RUNS

DISPLAY names a display without a window manager (bench/user_waits.sh starts Xvfb), on which
the window opens centred. The window's pixels are read every few milliseconds (XGetImage), and
a wait ends at the first sample that shows what the screen settles to. Three waits, each the
best of RUNS runs of a freshly started program:
  - launch to the MAIN MENU: from the start of the process;
  - the last Enter of a typed picture to the finished picture: the Mandelbrot overview (-2.25,
    1.25, side 2.5) at 500 iterations, colouring method 1, in floating point and in 32-bit
    integers, from the key press of the Enter that picks the colouring;
  - a saved screen (that overview) shown: from the Enter after its name.
Keys are pressed through the XTEST extension, as a keyboard would press them. The status bar at
the foot of the window (drawn where no window manager draws a title) comes and goes by itself:
the foot of the window is not compared.
"""
import ctypes
import ctypes.util
import hashlib
import os
import subprocess
import sys
import time

SAMPLE_INTERVAL = 0.005  # between the end of one sample and the start of the next
SETTLED = 1.0            # no change for this long: the screen has settled
BLINK = 0.2              # the cursor's blink is slower than this
GIVE_UP = 20.0
FOOT = 64                # rows at the foot of the window left out (the status bar)
WIDTH, HEIGHT = 960, 720  # the window's first size


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class Screen:
    def __init__(self):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("screen_waits.py: cannot open the display")
        self.root = self.x11.XDefaultRootWindow(self.display)
        width = self.x11.XDisplayWidth(self.display, 0)
        height = self.x11.XDisplayHeight(self.display, 0)
        self.area = ((width - WIDTH) // 2, (height - HEIGHT) // 2, WIDTH, HEIGHT - FOOT)

    def sample(self):
        """A digest of the window's pixels."""
        x, y, w, h = self.area
        image = self.x11.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)
        if not image:
            sys.exit("screen_waits.py: XGetImage failed")
        size = image.contents.bytes_per_line * image.contents.height
        digest = hashlib.blake2b(ctypes.string_at(image.contents.data, size),
                                 digest_size=16).digest()
        image.contents.destroy_image(ctypes.cast(image, ctypes.c_void_p))
        return digest

    def press(self, names):
        """Presses and releases each key (X keysym names), a little apart; returns at once after
        the last."""
        for i, name in enumerate(names):
            if i > 0:
                time.sleep(0.03)
            keysym = self.x11.XStringToKeysym(name.encode())
            code = self.x11.XKeysymToKeycode(self.display, keysym)
            self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
            self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
            self.x11.XSync(self.display, 0)

    def watch(self, since):
        """Samples until the screen settles; the time from `since` to the first sample that shows
        what it settled to. A blinking cursor settles too: two pictures that take turns no faster
        than every BLINK seconds, at least three times within SETTLED."""
        samples = []
        while True:
            now = time.monotonic()
            samples.append((now, self.sample()))
            changes = [t for (_, d), (t, e) in zip(samples, samples[1:]) if d != e]
            if now - max(changes + [samples[0][0]]) >= SETTLED:
                final = {samples[-1][1]}
                break
            recent = [(t, d) for t, d in samples if t >= now - SETTLED]
            turns = [t for t in changes if t >= now - SETTLED]
            final = {d for _, d in recent}
            if (len(final) == 2 and len(turns) >= 3 and
                    all(b - a >= BLINK for a, b in zip(turns, turns[1:]))):
                break
            if now - since > GIVE_UP:
                sys.exit("screen_waits.py: the screen did not settle")
            time.sleep(SAMPLE_INTERVAL)
        first = next(t for t, d in samples if d in final)
        return first - since

    def settle(self):
        self.watch(time.monotonic())


KEY_NAMES = {"-": "minus", ".": "period", "\r": "Return", "y": "y"}


def keys(text):
    return [KEY_NAMES.get(c, c) for c in text]


def launch(program, workdir, screen):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    start = time.monotonic()
    process = subprocess.Popen([program], cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    return process, screen.watch(start)


def typed_picture(program, workdir, screen, arith):
    process, _ = launch(program, workdir, screen)
    try:
        # MAIN MENU: " Explore the Mandelbrot Set "; " Type in coordinates "; the region and its
        # confirmation; the numeric type; the iteration limit.
        screen.press(["Down", "Return", "Down", "Return"])
        screen.press(keys("-2.25\r1.25\r2.5\ry"))
        screen.press((["Down"] if arith == "float" else []) + ["Return"])
        screen.press(keys("500\r"))
        screen.settle()
        # The colouring: method 1, the first item.
        start = time.monotonic()
        screen.press(["Return"])
        return screen.watch(start)
    finally:
        process.kill()
        process.wait()


def saved_screen(program, workdir, screen, name):
    process, _ = launch(program, workdir, screen)
    try:
        # " Display a previously saved screen ", " Load the file and display it ", the name.
        screen.press(["Return"])
        screen.settle()
        screen.press(["Return"])
        screen.settle()
        screen.press(keys(name))
        screen.settle()
        start = time.monotonic()
        screen.press(["Return"])
        return screen.watch(start)
    finally:
        process.kill()
        process.wait()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    program, workdir, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    screen = Screen()
    launches, floats, ints, saved = [], [], [], []
    for _ in range(runs):
        process, took = launch(program, workdir, screen)
        process.kill()
        process.wait()
        launches.append(took)
        floats.append(typed_picture(program, workdir, screen, "float"))
        ints.append(typed_picture(program, workdir, screen, "int32"))
        saved.append(saved_screen(program, workdir, screen, "overview.kxt"))
    rows = [("launch to the drawn MAIN MENU", launches, 0.25),
            ("last Enter to the finished overview, floating point", floats, 0.10),
            ("last Enter to the finished overview, 32-bit integer", ints, 0.10),
            ("Enter after the name to the saved screen shown", saved, 0.10)]
    missed = False
    for label, times, target in rows:
        best = min(times)
        missed = missed or best > target
        print(f"{label}: {best:.3f} s, best of {runs} "
              f"({', '.join(f'{t:.3f}' for t in times)}; target <= {target:.2f} s)")
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
