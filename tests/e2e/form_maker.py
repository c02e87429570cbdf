"""The Form Maker as a form author uses it, by keyboard and mouse only: a scanned-looking blank
form, its boxes found, one field more drawn, nudged and moved first, the definitions file saved
into Templates; then Pallimor opens that file, its edit boxes stand on the saved rectangles, and
a message typed into them travels out and back."""

import os
import random
import subprocess

from PIL import Image, ImageDraw

import desktop
from desktop import Failure, check
from station import copy_samples, wait_for_file

MAKER_TITLE = "Pallimor Form Maker"
OPEN_TITLE = "Open a picture or a form definitions file"
SAVE_TITLE = "Save form definitions as"
DEFINITIONS_TITLE = "SELECT MESSAGE FORMS DEFINITION FILE"
RECEIVED_TITLE = "TEXT file to put onto message form"
SAVE_TEXT_TITLE = "Save file"
FOCUS_TINT = (220, 235, 255)

# The ruled boxes of the drawn form (left, top, right, bottom of the lines' outer edges),
# each with a label in its top-left corner, the last row a table of three cells.
BOXES = [(20, 60, 200, 110), (220, 60, 620, 110), (20, 130, 620, 250),
         (20, 270, 220, 320), (220, 270, 420, 320), (420, 270, 620, 320)]
LINE = 2
# An empty place of the paper where the author draws one more field.
DRAWN = (40, 350, 260, 372)  # from, to: picture pixels of the drag
NUDGE = 2  # Right presses after drawing


def scanned_form(path):
    """Grey paper with specks, ruled boxes, printed labels: a blank form as a scanner gives it."""
    width, height = 640, 400
    image = Image.new("RGB", (width, height), (232, 230, 226))
    draw = ImageDraw.Draw(image)
    draw.text((20, 18), "RESOURCE NOTE", fill=(30, 30, 30))
    for k, (left, top, right, bottom) in enumerate(BOXES):
        for i in range(LINE):
            draw.rectangle((left + i, top + i, right - i, bottom - i), outline=(40, 40, 40))
        draw.text((left + 5, top + 4), "Item %d" % (k + 1), fill=(60, 60, 60))
    speckle = random.Random(7)
    pixels = image.load()
    for _ in range(400):
        x, y = speckle.randrange(width), speckle.randrange(height)
        pixels[x, y] = (90, 90, 90)
    image.save(path)
    return image


def inside(rect, box):
    """Whether a field (x, y, w, h) lies within a box's inner area (between its lines)."""
    x, y, w, h = rect
    left, top, right, bottom = box
    return (left + LINE <= x and top + LINE <= y and x + w <= right - LINE + 1
            and y + h <= bottom - LINE + 1 and w >= 12 and h >= 12)


def drag(start, end):
    desktop.xdotool("mousemove", str(start[0]), str(start[1]))
    desktop.xdotool("mousedown", "1")
    for t in (0.25, 0.5, 0.75, 1.0):
        desktop.xdotool("mousemove", str(int(start[0] + (end[0] - start[0]) * t)),
                        str(int(start[1] + (end[1] - start[1]) * t)))
    desktop.xdotool("mouseup", "1")


def tinted_box(screen, around):
    """Screen box (left, top, right, bottom) of the focus tint near `around`, or None."""
    left, top, right, bottom = around
    region = screen.crop((left - 6, top - 6, right + 6, bottom + 6)).load()
    found = None
    for y in range(bottom - top + 12):
        for x in range(right - left + 12):
            if desktop.pixel_distance(region[x, y], FOCUS_TINT) <= 6:
                sx, sy = left - 6 + x, top - 6 + y
                found = (sx, sy, sx + 1, sy + 1) if found is None else (
                    min(found[0], sx), min(found[1], sy), max(found[2], sx + 1),
                    max(found[3], sy + 1))
    return found


def start_maker(run, exe, workspace):
    maker = os.path.join(os.path.dirname(exe), "FormMaker.exe")
    check(os.path.isfile(maker), "no Form Maker %s beside the program" % maker)
    title = MAKER_TITLE + " - no form"
    before = set(desktop.windows_named(title))
    log = open(os.path.join(run.folder, "maker-wine.log"), "ab")
    process = subprocess.Popen(["wine", maker], cwd=workspace, stdout=log, stderr=log,
                               stdin=subprocess.DEVNULL)
    log.close()
    window = desktop.wait_for_window(title, 60, exclude=before, process=process)
    desktop.wait_stable()
    return process, window


def make_form(run, exe, workspace, picture):
    """The author's steps in the maker; gives the saved definitions file's path."""
    process, window = start_maker(run, exe, workspace)
    try:
        desktop.xdotool("windowfocus", "--sync", window, check=False)
        desktop.key("ctrl+o")
        dialog = desktop.wait_for_window(OPEN_TITLE, 15)
        desktop.wait_stable(timeout=3)
        desktop.type_text("Z:" + os.path.join(workspace, "Templates", "scan.png").replace("/", "\\"))
        desktop.key("Return")
        desktop.wait_until_gone(dialog, 10, "the open dialog to close")
        opened = desktop.wait_for_window(MAKER_TITLE + " - scan.png (new form)", 15)
        check(opened == window, "the maker's window did not take the picture's name")
        desktop.key("ctrl+1")  # picture pixels are screen pixels
        desktop.wait_stable(timeout=2)
        x, y, w, h = desktop.geometry(window)
        origin = desktop.wait_for(
            lambda: desktop.find_picture(desktop.grab(), picture, (x, y, x + w, y + h)), 15,
            "the scanned picture in the maker's window")
        run.shot("maker-opened")

        desktop.key("ctrl+f")
        desktop.wait_for_window(MAKER_TITLE + " - scan.png (new form)*", 15)
        desktop.wait_stable(timeout=3)
        run.shot("maker-found")

        start = (origin[0] + DRAWN[0], origin[1] + DRAWN[1])
        end = (origin[0] + DRAWN[2], origin[1] + DRAWN[3])
        drag(start, end)
        desktop.wait_stable(timeout=2)
        for _ in range(NUDGE):
            desktop.key("Right")
        for _ in range(len(BOXES)):
            desktop.key("ctrl+Up")
        desktop.wait_stable(timeout=2)
        run.shot("maker-drawn")

        desktop.key("ctrl+shift+s")
        dialog = desktop.wait_for_window(SAVE_TITLE, 15)
        desktop.wait_stable(timeout=3)
        desktop.type_text("scan_form")
        desktop.key("Return")
        desktop.wait_until_gone(dialog, 10, "the save dialog to close")
        saved = os.path.join(workspace, "Templates", "scan_form.defs")
        wait_for_file(saved)
        desktop.wait_for_window(MAKER_TITLE + " - scan_form.defs", 15)
        run.shot("maker-saved")

        desktop.xdotool("windowfocus", "--sync", window, check=False)
        desktop.key("alt+F4")
        try:
            code = process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure("the maker did not end within 20 s of Alt+F4 after saving")
        check(code == 0, "the maker ended with exit code %d" % code)
        return saved
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def check_saved(saved):
    with open(saved, "rb") as f:
        text = f.read()
    check(text.startswith(b"scan.png,\r\n") and text.endswith(b"0,0,0,0\r\n"),
          "the saved file is not in the definitions layout: %r" % text[:60])
    name, fields = desktop.read_definitions(saved)
    check(name == "scan.png", "the picture is named %r, not relative to the file" % name)
    check(len(fields) == len(BOXES) + 1, "%d fields saved, not %d found and 1 drawn: %s"
          % (len(fields), len(BOXES) + 1, fields))
    x, y, w, h = fields[0]
    want = (DRAWN[0] + NUDGE, DRAWN[1], DRAWN[2] - DRAWN[0], DRAWN[3] - DRAWN[1])
    check(all(abs(a - b) <= 1 for a, b in zip((x, y, w, h), want)),
          "the drawn field is saved as %s, not %s (drawn, nudged, moved first)"
          % (fields[0], want))
    for k, box in enumerate(BOXES):
        check(inside(fields[k + 1], box), "field %d %s is not the field of box %s"
              % (k + 2, fields[k + 1], box))
    return fields


def form_maker(run, exe, samples):
    workspace = os.path.join(run.scratch, "station")
    copy_samples(samples, workspace)
    picture = scanned_form(os.path.join(workspace, "Templates", "scan.png"))
    saved = make_form(run, exe, workspace, picture)
    fields = check_saved(saved)

    s = run.station("pallimor", exe, workspace)
    s.start()
    s.menu("File", "Open message form template")
    s.answer_file_dialog(DEFINITIONS_TITLE, "scan_form.defs")
    s.wait_for_form(picture, fields, "the form made in the maker")
    s.shot("new-form")
    # Each edit box stands exactly on its saved rectangle: the focus tint fills it.
    for k in range(1, len(fields) + 1):
        s.click_field(k)
        tint = tinted_box(desktop.wait_stable(timeout=2), s.field_box(k))
        check(tint == s.field_box(k), "field %d's edit box covers %s, not its rectangle %s"
              % (k, tint, s.field_box(k)))

    texts = ["Drawn by hand"] + ["Box %d" % k for k in range(1, len(BOXES) + 1)]
    for k, text in enumerate(texts, 1):
        s.type_into(k, text)
    s.menu("File", "Save message text to send")
    s.answer_file_dialog(SAVE_TEXT_TITLE, "M1")
    sent = wait_for_file(s.path("Outgoing", "M1.plr"))
    wanted = ("scan_form.defs`" + "".join(t + "`" for t in texts)).encode("latin-1")
    check(sent == wanted, "the message is %r, not %r" % (sent, wanted))
    s.click_field(len(fields))  # the focused field is tinted: the same one both times
    screen = desktop.wait_stable()
    typed = [s.field_image(k, screen) for k in range(1, len(fields) + 1)]

    # Received back: the same texts on the same boxes.
    s.menu("File", "Open received text file")
    s.answer_file_dialog(RECEIVED_TITLE, "Z:" + s.path("Outgoing", "M1.plr").replace("/", "\\"))
    window = s.dialog(DEFINITIONS_TITLE)
    s.confirm(window)
    s.click_field(len(fields))
    screen = desktop.wait_stable()
    s.shot("received")
    for k, image in enumerate(typed, 1):
        shown = s.field_image(k, screen)
        if desktop.differing_pixels(image, shown) > image.height * 2:
            raise Failure("field %d does not show its text again when received" % k)
    s.close()
