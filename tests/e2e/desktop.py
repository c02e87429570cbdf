"""Drives the real program on an X display as a person would: xdotool for the mouse and the
keyboard, screenshots for what is on the screen. Nothing here looks inside the program."""

import os
import subprocess
import time

from PIL import Image, ImageChops, ImageGrab

TITLE = "Pallimor"  # the main window's title; main() puts the version in
MENU_BAR_HEIGHT = 19  # Wine's default theme


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True)
    if check and result.returncode != 0:
        raise Failure("xdotool %s failed: %s" % (" ".join(map(str, args)), result.stderr.strip()))
    return result.stdout


def grab():
    return ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")


def wait_for(predicate, timeout, what, interval=0.05):
    """Polls until predicate() gives something true and returns it."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def windows_named(title):
    """X windows whose title is exactly `title` (Wine maps every top-level window)."""
    pattern = "^" + "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in title) + "$"
    out = xdotool("search", "--name", pattern, check=False)
    return [int(line) for line in out.split()]


def visible_windows():
    out = xdotool("search", "--onlyvisible", "--name", "", check=False)
    return {int(line) for line in out.split()}


def wait_for_new_window(before, timeout=10, what="a new window"):
    return wait_for(lambda: sorted(visible_windows() - set(before)), timeout, what)[0]


def window_exists(window):
    return subprocess.run(["xdotool", "getwindowname", str(window)],
                          capture_output=True).returncode == 0


def wait_for_window(title, timeout=20, exclude=(), process=None):
    """A new window of that title; with process, fails at once when the process has ended."""
    def find():
        fresh = [w for w in windows_named(title) if w not in exclude]
        if not fresh and process is not None and process.poll() is not None:
            raise Failure('the program ended (exit code %d) before a window "%s" showed'
                          % (process.returncode, title))
        return fresh[0] if fresh else None
    return wait_for(find, timeout, 'a window "%s"' % title)


def wait_until_gone(window, timeout=10, what="the window to close"):
    wait_for(lambda: not window_exists(window), timeout, what)


def geometry(window):
    values = {}
    for line in xdotool("getwindowgeometry", "--shell", window).split():
        key, _, value = line.partition("=")
        values[key] = int(value) if value.lstrip("-").isdigit() else value
    return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]


def wait_stable(box=None, timeout=5, settle=0.15):
    """Waits until the screen (or a box of it) stops changing: a dialog is ready when it has
    finished drawing, a form when its picture and fields are all painted."""
    deadline = time.monotonic() + timeout
    previous = grab()
    while True:
        time.sleep(settle)
        current = grab()
        a = previous.crop(box) if box else previous
        b = current.crop(box) if box else current
        if ImageChops.difference(a, b).getbbox() is None:
            return current
        if time.monotonic() > deadline:
            return current  # a blinking caret never settles; carry on with the latest
        previous = current


def click(x, y):
    xdotool("mousemove", "--sync", x, y)
    xdotool("click", 1)


def type_text(text):
    xdotool("type", "--delay", 12, "--", text)


def key(*names):
    xdotool("key", "--delay", 40, *names)


# ---- Pictures

def pixel_distance(a, b):
    return abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2])


def find_picture(screen, picture, area, fields=(), samples=400):
    """Top-left corner of `picture` on `screen` inside `area` (left, top, right, bottom), or
    None. Compares a sparse grid of the picture's pixels outside the field boxes."""
    width, height = picture.size
    pic = picture.load()
    points = []
    step = max(1, int((width * height / samples) ** 0.5))
    for y in range(2, height - 2, step):
        for x in range(2, width - 2, step):
            if not any(fx - 2 <= x < fx + fw + 2 and fy - 2 <= y < fy + fh + 2
                       for fx, fy, fw, fh in fields):
                points.append((x, y, pic[x, y]))
    scr = screen.load()
    best = None
    left, top, right, bottom = area
    for oy in range(top, bottom - height + 1):
        for ox in range(left, right - width + 1):
            bad = 0
            for x, y, colour in points:
                if pixel_distance(scr[ox + x, oy + y], colour) > 60:
                    bad += 1
                    if bad > len(points) // 50:
                        break
            else:
                if best is None or bad < best[0]:
                    best = (bad, (ox, oy))
                    if bad == 0:
                        return best[1]
    return best[1] if best else None


def mismatch_outside(screen, origin, picture, fields):
    """Fraction of the picture's pixels, outside the field boxes, that the screen shows
    differently."""
    width, height = picture.size
    shown = screen.crop((origin[0], origin[1], origin[0] + width, origin[1] + height))
    diff = ImageChops.difference(shown, picture).convert("L").point(lambda v: 255 if v > 20 else 0)
    mask = Image.new("L", picture.size, 255)
    for fx, fy, fw, fh in fields:
        mask.paste(0, (fx - 1, fy - 1, fx + fw + 1, fy + fh + 1))
    bad = ImageChops.multiply(diff, mask).histogram()[255]
    return bad / max(1, mask.histogram()[255])


def ink(region, threshold=330):
    """Dark pixels (text) of a region: their count and their bounding box."""
    grey = region.convert("L").point(lambda v: 255 if v * 3 < threshold else 0)
    return grey.histogram()[255], grey.getbbox()


def shows_text(region):
    """Whether a field shows any text; a caret alone (a line one or two pixels wide) is none."""
    count, box = ink(region)
    return count > 0 and box[2] - box[0] > 2


def differing_pixels(a, b, tolerance=60):
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v * 3 > tolerance else 0)
    return diff.histogram()[255]


def read_definitions(path):
    """The picture name and field boxes of a definitions file, read the way the program reads
    them: comma-separated, runs of commas count as one, ended by a zero box."""
    with open(path, "rb") as f:
        text = f.read().split(b"\x1a")[0].decode("latin-1").replace("\r\n", "\n")
    tokens = [t for t in text.split(",") if t != ""]
    if not tokens:
        return "", []
    fields = []
    numbers = []
    for token in tokens[1:]:
        try:
            numbers.append(int(token.strip().split()[0]) if token.strip() else 0)
        except ValueError:
            numbers.append(0)
    for i in range(0, len(numbers) - 3, 4):
        box = tuple(numbers[i:i + 4])
        if box == (0, 0, 0, 0):
            break
        fields.append(box)
    return tokens[0].strip(), fields
