"""End-to-end scenarios: the built program, started under Wine and used by mouse and keyboard
the way an operator uses it. Results are read only from the screen and from the files the
program writes (message texts, GIF pictures, the printed page).

    scenarios.py --exe Pallimor.exe --samples resources/sample --results DIR [--zip ZIP]
                 [--only NAME ...]
"""

import argparse
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import traceback
import zipfile

from PIL import Image

import debian_package
import desktop
import form_maker
import installer
import windows_imports
from desktop import Failure, check
from station import WORKSPACE_FOLDERS, Station, copy_samples, pe_arch, wait_for_file

DEFINITIONS_TITLE = "SELECT MESSAGE FORMS DEFINITION FILE"
RECEIVED_TITLE = "TEXT file to put onto message form"
SAVE_TEXT_TITLE = "Save file"
SAVE_FAILED_CAPTION = "Save message text to send"
OPEN_RECEIVED_CAPTION = "Open received text file"
VERSION = None  # from CMakeLists.txt, given by run.sh
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll", "comctl32.dll",
               "shell32.dll", "shlwapi.dll", "gdiplus.dll", "msvcrt.dll", "advapi32.dll",
               "ole32.dll", "oleacc.dll", "oleaut32.dll", "winspool.drv", "version.dll"}


class Run:
    """One scenario: its folders and the screenshot of every step, kept for a failure."""

    def __init__(self, name, results, scratch):
        self.name = name
        self.folder = os.path.join(results, name)
        os.makedirs(self.folder, exist_ok=True)
        self.scratch = os.path.join(scratch, name)
        os.makedirs(self.scratch)
        self.shots = []
        self.stations = []
        self.locked = []
        self.prefixes = []  # Wine prefixes of our own, whose servers end with the scenario

    def shot(self, step):
        self.shots.append((step, desktop.grab()))

    def station(self, name, exe, workspace, **launch):
        s = Station(self, name, exe, workspace, **launch)
        self.stations.append(s)
        return s

    def save_evidence(self):
        self.shot("last")
        for i, (step, image) in enumerate(self.shots, 1):
            image.save(os.path.join(self.folder, "%02d-%s.png" % (i, step)))
        for s in self.stations:
            if os.path.isdir(s.workspace):
                shutil.copytree(s.workspace, os.path.join(self.folder, "workspace-" + s.name),
                                dirs_exist_ok=True, ignore=shutil.ignore_patterns("*.exe"))

    def finish(self):
        for s in self.stations:
            s.kill()
        for folder in self.locked:
            unlock_folder(folder)
        for prefix in self.prefixes:
            env = dict(os.environ, WINEPREFIX=prefix)
            subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
            subprocess.run(["timeout", "20", "wineserver", "-w"], env=env, capture_output=True)


# ---- Checks on what the screen shows


def check_form_shown(station, screen, picture, fields, what):
    mismatch = desktop.mismatch_outside(screen, station.origin, picture, fields)
    check(mismatch < 0.01, "%s: the picture on screen differs in %.1f%% of its pixels"
          % (what, 100 * mismatch))


def check_fields_empty(station, screen, what, fields=None):
    for k in range(1, len(fields or station.fields) + 1):
        check(not desktop.shows_text(station.field_image(k, screen, fields)),
              "%s: field %d is not empty" % (what, k))


def text_print(station, k, screen):
    """The typed text of field k cut to its ink: what the eye reads there."""
    region = station.field_image(k, screen)
    count, box = desktop.ink(region)
    check(count > 0, "field %d shows no text" % k)
    return region.crop(box)


def check_same_text(a, b, what):
    check(a.size == b.size and desktop.differing_pixels(a, b) == 0,
          "%s: the text is drawn differently (%s against %s pixels)" % (what, a.size, b.size))


def message_bytes(template, texts):
    """A message text file as the other station receives it."""
    items = [template] + [t if t else " " for t in texts]
    return "".join(item.replace("\n", "\r\r\n") + "`" for item in items).encode("latin-1")


# ---- Read-only folders, also for root (who writes anywhere despite the mode bits)

def lock_folder(run, folder):
    os.chmod(folder, stat.S_IRUSR | stat.S_IXUSR | stat.S_IRGRP | stat.S_IXGRP)
    if os.geteuid() == 0:
        subprocess.run(["chattr", "+i", folder], capture_output=True)
    run.locked.append(folder)
    probe = os.path.join(folder, ".probe")
    try:
        open(probe, "w").close()
        os.remove(probe)
        return False
    except OSError:
        return True


def unlock_folder(folder):
    if os.geteuid() == 0:
        subprocess.run(["chattr", "-i", folder], capture_output=True)
    os.chmod(folder, stat.S_IRWXU | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)


# ---- Scenarios

def sample_station(run, exe, samples):
    """One station in a fresh copy of the sample workspace, not yet started."""
    workspace = os.path.join(run.scratch, "station")
    copy_samples(samples, workspace)
    return run.station("station", exe, workspace)


def discard_typed(station, command, shot):
    """Answers Yes when opening a form would discard text typed since the last save."""
    box = station.dialog(command)
    station.shot(shot)
    desktop.key("y")
    desktop.wait_until_gone(box, 5, "the question about typed text to close")


def close_cleanly(station, typed=False):
    check(station.close(typed) == 0, "%s did not end with exit code 0" % station.name)


def first_start(run, exe, samples):
    workspace = os.path.join(run.scratch, "station")
    os.makedirs(workspace)
    picture_name, _ = desktop.read_definitions(os.path.join(samples, "Default.defs"))
    for name in ("Default.defs", picture_name, "PLRhelp.htm"):
        shutil.copy(os.path.join(samples, name), workspace)

    s = run.station("station", exe, workspace)
    picture = s.start()
    for folder in WORKSPACE_FOLDERS:
        check(os.path.isdir(s.path(folder)), 'the folder "%s" was not created' % folder)
    screen = desktop.grab()
    check_form_shown(s, screen, picture, s.fields, "Default.defs at start-up")
    check(len(s.fields) == 12, "the sample form has 12 fields, found %d" % len(s.fields))
    check_fields_empty(s, screen, "at start-up")

    s.type_into(1, "Hello 42")
    s.click_field(2)  # the caret moves on, so only the text is left in field 1
    screen = desktop.wait_stable()
    s.shot("typed")
    count, box = desktop.ink(s.field_image(1, screen))
    check(count > 40, "field 1 shows no typed text (%d dark pixels)" % count)
    check(box[0] < 10, "the text in field 1 does not start at its left edge: %s" % (box,))
    for k in range(3, len(s.fields) + 1):
        check(not desktop.shows_text(s.field_image(k, screen)), "field %d changed too" % k)
    check_form_shown(s, screen, picture, s.fields, "after typing")
    close_cleanly(s, typed=True)


def template_switching(run, exe, samples):
    s = sample_station(run, exe, samples)
    start_picture = s.start()
    start_fields = s.fields

    s.type_into(1, "Hello 42")
    s.click_field(2)
    reference = text_print(s, 1, desktop.wait_stable())

    s.menu("File", "Open message form template")
    s.answer_file_dialog(DEFINITIONS_TITLE, "Short_note.defs", shot="choose-short-note")
    discard_typed(s, "Open message form template", "asked-to-discard")
    picture, fields = s.form(s.path("Templates", "Short_note.defs"))
    screen = s.wait_for_form(picture, fields, "the Short note form")
    s.shot("short-note")
    check(len(fields) == 3, "Short_note.defs has 3 fields")
    check_fields_empty(s, screen, "the new form")

    s.type_into(1, "Hello 42")
    s.click_field(2)
    screen = desktop.wait_stable()
    s.shot("short-note-typed")
    check_same_text(reference, text_print(s, 1, screen), "a field of the Short note form")

    # Back by the keyboard, and the dialog's Open button.
    s.menu("File", "Open message form template", keyboard=True)
    s.answer_file_dialog(DEFINITIONS_TITLE, "Default.defs", confirm="button")
    discard_typed(s, "Open message form template", "asked-again")
    screen = s.wait_for_form(start_picture, start_fields, "the general message form again")
    s.shot("back")
    check_fields_empty(s, screen, "the form built again")
    s.type_into(1, "Hello 42")
    s.click_field(2)
    screen = desktop.wait_stable()
    check_same_text(reference, text_print(s, 1, screen), "a field of the form built again")
    close_cleanly(s, typed=True)


# Station A's message: several fields, a multi-line body, empty fields in between.
MESSAGE = {1: "7", 2: "Priority", 3: "2024-05-14", 5: "Shelter manager, Riverside",
           6: "Logistics desk, EOC", 7: "Blankets and cots",
           8: "40 cots and 80 blankets leave at 15:00.\nExpected about 16:30.\n\nTwo volunteers "
              "at the loading door, please.",
           10: "J. Marsh", 11: "EOC-1"}


def two_stations(run, exe, samples=None, workspaces=None, own_copies=False):
    if workspaces is None:
        workspaces = []
        for name in ("A", "B"):
            workspaces.append(os.path.join(run.scratch, name))
            copy_samples(samples, workspaces[-1])
    exes = [os.path.join(w, "Pallimor.exe") if own_copies else exe for w in workspaces]
    a = run.station("A", exes[0], workspaces[0])
    a.start()
    for k, text in MESSAGE.items():
        a.type_into(k, text)
    a.click_field(12)
    screen_a = desktop.wait_stable()
    a.shot("filled")
    texts = [MESSAGE.get(k, "") for k in range(1, len(a.fields) + 1)]
    fields_a = {k: a.field_image(k, screen_a) for k in range(1, len(a.fields) + 1)}

    a.menu("File", "Save message text to send")
    a.answer_file_dialog(SAVE_TEXT_TITLE, "A1")
    sent = wait_for_file(a.path("Outgoing", "A1.plr"))
    check(sent == message_bytes("Default.defs", texts),
          "A's Outgoing\\A1.plr does not hold the message: %r" % sent)
    close_cleanly(a)

    b = run.station("B", exes[1], workspaces[1])
    shutil.copy(a.path("Outgoing", "A1.plr"), b.path("Incoming", "A1.plr"))
    b.start()
    b.menu("File", "Open received text file")
    b.answer_file_dialog(RECEIVED_TITLE, "A1.plr")
    window = b.dialog(DEFINITIONS_TITLE)
    b.shot("confirm-definitions")
    b.confirm(window)
    b.click_field(12)  # the focused field is tinted: the same one on both stations
    screen_b = desktop.wait_stable()
    b.shot("received")
    for k, image in fields_a.items():
        shown = b.field_image(k, screen_b)
        # A blinking caret may stand in one of them: allow a line of its height.
        check(desktop.differing_pixels(image, shown) <= image.height * 2,
              "field %d on station B does not show what A typed" % k)
    below = b.origin[1] + b.picture.height
    status = screen_b.crop((b.origin[0] + 250, below, b.origin[0] + 740, below + 44))
    check(desktop.ink(status)[0] > 20, "B's status box does not show the received file's name")

    b.menu("File", "Save message text to send")
    b.answer_file_dialog(SAVE_TEXT_TITLE, "B1")
    again = wait_for_file(b.path("Outgoing", "B1.plr"))
    check(again == sent, "B's message differs from A's:\n  A %r\n  B %r" % (sent, again))
    close_cleanly(b)


def gif_and_print(run, exe, samples):
    s = sample_station(run, exe, samples)
    picture = s.start()
    typed = {1: "12", 7: "Water for the shelter", 8: "Two pallets of bottled water\nby 18:00"}
    for k, text in typed.items():
        s.type_into(k, text)
    s.click_field(12)
    screen = desktop.wait_stable()
    s.shot("filled")
    count_fields = range(1, len(s.fields) + 1)
    on_screen = {k: desktop.ink(s.field_image(k, screen))[0] for k in count_fields}

    s.menu("File", "Save entire message form")
    s.answer_file_dialog("Save As", "form1")
    wait_for_file(s.path("Completed messages", "form1.gif"))
    gif_path = s.path("Completed messages", "form1.gif")
    try:
        gif = Image.open(gif_path)
        check(gif.format == "GIF", "form1.gif is not a GIF picture")
        gif = gif.convert("RGB")
    except OSError as error:
        raise Failure("form1.gif (%d bytes) cannot be shown: %s"
                      % (os.path.getsize(gif_path), error))
    check(gif.width >= picture.width and gif.height >= picture.height,
          "the GIF is smaller than the form: %s" % (gif.size,))
    # The whole client area as it was on screen, no more (no frame, no menu) and no less.
    shown = screen.crop((s.origin[0], s.origin[1], s.origin[0] + gif.width,
                         s.origin[1] + gif.height))
    differing = desktop.differing_pixels(shown, gif) / (gif.width * gif.height)
    check(differing < 0.02, "the GIF differs from the screen in %.1f%% of its pixels"
          % (100 * differing))
    for k in count_fields:
        count = desktop.ink(gif.crop(shifted(s.field_box(k), s.origin)))[0]
        if k in typed:
            check(abs(count - on_screen[k]) <= on_screen[k] // 10 + 5,
                  "field %d in the GIF: %d dark pixels, on screen %d" % (k, count, on_screen[k]))
        else:
            check(count == 0, "field %d is empty on screen but not in the GIF" % k)

    page = print_page(run, s)
    # The client area (as large as the GIF) fills the page's width from its top-left corner;
    # bring the form on it back to screen size.
    scale = page.width / gif.width
    check(page.convert("L").point(lambda v: 255 if v < 200 else 0).getbbox() is not None,
          "the printed page is blank")
    form = page.crop((0, 0, int(picture.width * scale), int(picture.height * scale)))
    form = form.resize(picture.size)
    for k in count_fields:
        # Inset: resampling blurs the picture's own frame lines into the field's edges.
        left, top, right, bottom = shifted(s.field_box(k), s.origin)
        count = desktop.ink(form.crop((left + 2, top + 2, right - 2, bottom - 2)))[0]
        if k in typed:
            check(count > on_screen[k] // 3, "field %d on the printout shows no text" % k)
        else:
            check(count < 10, "field %d is empty on screen but not on the printout" % k)
    close_cleanly(s, typed=True)


def shifted(box, origin):
    return (box[0] - origin[0], box[1] - origin[1], box[2] - origin[0], box[3] - origin[1])


def print_page(run, station, keyboard=False):
    """Prints the form on the session's file printer and gives the page at 100 dpi."""
    output = os.environ.get("PALLIMOR_PRINT_OUTPUT")
    check(output, "no printer in this session: %s"
          % os.environ.get("PALLIMOR_PRINT_SETUP_ERROR", "scripts/print-session.sh is missing"))
    printed = output[2:].replace("\\", "/") if output[1] == ":" else output
    if os.path.exists(printed):
        os.remove(printed)
    if keyboard:
        station.focus()
        desktop.key("ctrl+p")
    else:
        station.menu("File", "Print message form")
    window = station.dialog("Print")
    station.shot("print-dialog")
    station.confirm(window)
    wait_for_file(printed, 30)
    page_png = os.path.join(run.scratch, "page.png")
    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r100",
                    "-o", page_png, printed], check=True, capture_output=True)
    page = Image.open(page_png).convert("RGB")
    run.shots.append(("printed-page", page))
    return page


# A form taller and wider than the window: both scroll bars, and a band at the client's bottom
# that the status box keeps for itself.
SCROLL_BAR = 17  # Wine's default theme
STATUS_BAND = 20


def form_view(station):
    """The screen box (left, top, right, bottom) in which a form larger than the window shows:
    the client area inside the frame, less the scroll bars and the status box's band."""
    x, y, w, h = desktop.geometry(station.window)
    border = station.origin[0] - x  # the frame is as wide on every side but the caption's
    return (station.origin[0], station.origin[1], x + w - border - SCROLL_BAR,
            y + h - border - SCROLL_BAR - STATUS_BAND)


def wait_for_part(station, part, fields, what):
    """The screen once it shows `part`, the top-left corner of a form's picture, unscrolled."""
    def shown(screen):
        return desktop.mismatch_outside(screen, station.origin, part, fields) < 0.01
    desktop.wait_for(lambda: shown(desktop.grab()), 15, what)
    # The picture shows before the scroll bars: the window lays out again once they come.
    screen = desktop.wait_stable()
    check(shown(screen), "%s: gone again once the window settled" % what)
    return screen


def find_scrolled_form(screen, view, picture, fields, anchor, what):
    """Where the top-left corner of a scrolled form stands on screen (outside the view, above
    and left of it), found by the part `anchor` of its picture, which must be in view."""
    left, top, right, bottom = anchor
    inside = [(fx - left, fy - top, fw, fh) for fx, fy, fw, fh in fields]
    found = desktop.find_picture(screen, picture.crop(anchor), view, inside)
    check(found, "%s: the part %s of the picture is not on screen" % (what, anchor))
    return found[0] - left, found[1] - top


def fields_in_view(origin, fields, view):
    """The fields whose beginning (where text starts) is in view, each with the screen box
    of its part in view."""
    shown = {}
    for k, (fx, fy, fw, fh) in enumerate(fields, 1):
        left, top = origin[0] + fx, origin[1] + fy
        if (view[0] <= left and left + min(fw, 60) <= view[2] and view[1] <= top
                and top + min(fh, 19) <= view[3]):
            shown[k] = (left, top, min(left + fw, view[2]), min(top + fh, view[3]))
    return shown


def fields_without_ink(image, fields, inset=0):
    """Numbers of the fields whose box in a whole-form picture holds no text."""
    return [k for k, (fx, fy, fw, fh) in enumerate(fields, 1)
            if desktop.ink(image.crop((fx + inset, fy + inset, fx + fw - inset,
                                       fy + fh - inset)))[0] < 10]


def keyboard_big_form(run, exe, samples):
    """The tall sample form filled in by the keyboard alone, sent, received, scrolled, saved as
    a picture and printed whole."""
    workspaces = []
    for name in ("A", "B"):
        workspaces.append(os.path.join(run.scratch, name))
        copy_samples(samples, workspaces[-1])
    a = run.station("A", exe, workspaces[0])
    a.start()
    a.focus()
    desktop.key("ctrl+t")
    a.answer_file_dialog(DEFINITIONS_TITLE, "Situation_report.defs", shot="choose-template")
    picture, fields = a.form(a.path("Templates", "Situation_report.defs"))
    view = form_view(a)
    width, height = view[2] - view[0], view[3] - view[1]
    check(width < picture.width and height < picture.height,
          "the window %s is not smaller than the form %s" % ((width, height), picture.size))
    top_left = picture.crop((0, 0, width, height))
    screen = wait_for_part(a, top_left, fields, "the top-left part of the Situation report")
    a.shot("situation-report")
    # Where the picture would go on, the vertical scroll bar stands. Its light grey is close
    # to the picture's light blue: a fine tolerance tells them apart.
    bar = (view[2], view[1], view[2] + SCROLL_BAR, view[3])
    under = picture.crop((bar[0] - a.origin[0], 0, bar[2] - a.origin[0], height))
    differing = desktop.differing_pixels(screen.crop(bar), under, 20) / (SCROLL_BAR * height)
    check(differing > 0.5, "no vertical scroll bar at the client's right edge (%.0f%% differs "
          "from the picture)" % (100 * differing))

    # The first field has the focus; Tab walks the rest, scrolling each into view.
    texts = ["F%d text" % k for k in range(1, len(fields) + 1)]
    for k, text in enumerate(texts):
        if k:
            desktop.key("Tab")
        desktop.type_text(text)
    screen = desktop.wait_stable()
    a.shot("typed-all")
    last = fields[-1]
    right, bottom = last[0] + last[2], last[1] + last[3]
    anchor = (max(0, right - width * 3 // 5), max(0, bottom - height // 2), right, bottom)
    origin = find_scrolled_form(screen, view, picture, fields, anchor, "after the last Tab")
    shown = fields_in_view(origin, fields, view)
    check(len(fields) in shown, "the last field is not in view: the form's corner is at %s"
          % (origin,))
    empty = [k for k, box in shown.items() if not desktop.shows_text(screen.crop(box))]
    check(not empty, "fields %s in view after the last Tab show no text" % empty)

    a.focus()
    desktop.key("ctrl+s")
    a.answer_file_dialog(SAVE_TEXT_TITLE, "sitrep1", shot="save-text")
    sent = wait_for_file(a.path("Outgoing", "sitrep1.plr"))
    check(sent == message_bytes("Situation_report.defs", texts),
          "Outgoing\\sitrep1.plr does not hold the texts in order: %r" % sent)
    close_cleanly(a)

    b = run.station("B", exe, workspaces[1])
    shutil.copy(a.path("Outgoing", "sitrep1.plr"), b.path("Incoming", "sitrep1.plr"))
    b.start()
    b.focus()
    desktop.key("ctrl+o")
    b.answer_file_dialog(RECEIVED_TITLE, "sitrep1.plr", shot="choose-received")
    window = b.dialog(DEFINITIONS_TITLE)
    b.shot("confirm-definitions")
    b.confirm(window)
    wait_for_part(b, top_left, fields, "the received Situation report")
    b.shot("received")
    b.focus()
    desktop.key("ctrl+Next")
    screen = desktop.wait_stable()
    b.shot("page-down")
    # What lay below the first page is in view now.
    anchor = (0, height, width - 4, height + height // 3)
    origin = find_scrolled_form(screen, view, picture, fields, anchor, "after Ctrl+Page Down")
    shown = fields_in_view(origin, fields, view)
    lower = [k for k in shown if fields[k - 1][1] >= height]
    check(lower, "no field below the first page is in view after Ctrl+Page Down")
    empty = [k for k in lower if not desktop.shows_text(screen.crop(shown[k]))]
    check(not empty, "fields %s show no received text after Ctrl+Page Down" % empty)

    b.focus()
    desktop.key("ctrl+g")
    b.answer_file_dialog("Save As", "sitrep1", shot="save-gif")
    gif_path = b.path("Completed messages", "sitrep1.gif")
    wait_for_file(gif_path)
    gif = Image.open(gif_path).convert("RGB")
    run.shots.append(("gif", gif))
    check(gif.size == picture.size, "the GIF is %s, the whole form %s" % (gif.size, picture.size))
    missing = fields_without_ink(gif, fields)
    check(not missing, "fields %s show no text in the GIF" % missing)

    page = print_page(run, b, keyboard=True)
    # The picture's pale background counts too: the box is the form's, not only its lines'.
    inked = page.convert("L").point(lambda v: 255 if v < 245 else 0).getbbox()
    check(inked is not None, "the printed page is blank")
    printed = page.crop(inked)
    ratio = (printed.width / printed.height) / (picture.width / picture.height)
    check(abs(ratio - 1) < 0.03, "the printed form is %s, the picture %s: not the whole form"
          % (printed.size, picture.size))
    # Inset: resampling blurs the picture's own frame lines into the field's edges.
    missing = fields_without_ink(printed.resize(picture.size), fields, inset=2)
    check(not missing, "fields %s show no text on the printout" % missing)
    close_cleanly(b)


def failures_seen(run, exe, samples):
    s = sample_station(run, exe, samples)
    s.start()
    s.type_into(1, "Kept")

    check(lock_folder(run, s.path("Outgoing")), "could not make Outgoing read-only here")
    s.menu("File", "Save message text to send")
    s.answer_file_dialog(SAVE_TEXT_TITLE, "R1")
    box = s.dialog(SAVE_FAILED_CAPTION)
    s.shot("save-failed")
    s.confirm(box)
    check(not os.path.exists(s.path("Outgoing", "R1.plr")), "a file appeared in a read-only folder")

    # Still working: the text is there, more can be typed, and saving elsewhere works.
    s.type_into(2, "Routine")
    s.click_field(3)
    screen = desktop.wait_stable()
    check(desktop.shows_text(s.field_image(1, screen)), "field 1 lost its text")
    check(desktop.shows_text(s.field_image(2, screen)), "field 2 shows nothing typed")
    s.menu("File", "Save message text to send")
    s.answer_file_dialog(SAVE_TEXT_TITLE, s.windows_path("Completed messages", "R2"))
    saved = wait_for_file(s.path("Completed messages", "R2.plr"))
    check(saved.startswith(b"Default.defs`Kept`Routine`"), "the next save wrote %r" % saved)

    # A received message naming a form this station does not have.
    with open(s.path("Incoming", "odd.txt"), "wb") as f:
        f.write(b"Missing_form.defs`Hello`World`")
    s.menu("File", "Open received text file")
    s.answer_file_dialog(RECEIVED_TITLE, "odd.txt")
    window = s.dialog(DEFINITIONS_TITLE)
    s.shot("missing-name")
    before = desktop.visible_windows()
    desktop.key("Return")
    # The dialog refuses the name, says so, and stays for another choice.
    complaint = desktop.wait_for_new_window(
        before, 5, "the file dialog to say that Missing_form.defs does not exist")
    desktop.wait_stable(timeout=2)
    s.shot("refused")
    desktop.key("Return")
    desktop.wait_until_gone(complaint, 5)
    check(desktop.window_exists(window), "the definitions dialog closed on a missing file")
    desktop.key("End", "shift+Home")
    desktop.type_text("Short_note.defs")
    s.confirm(window)
    # Two texts on a form of three fields: the operator is told.
    note = s.dialog(OPEN_RECEIVED_CAPTION)
    s.shot("texts-and-fields")
    s.confirm(note)
    picture, fields = s.form(s.path("Templates", "Short_note.defs"))
    screen = s.wait_for_form(picture, fields, "the form chosen instead")
    s.shot("chosen-instead")
    check(desktop.shows_text(s.field_image(1, screen)), "field 1 shows no received text")
    check(desktop.shows_text(s.field_image(2, screen)), "field 2 shows no received text")
    check(not desktop.shows_text(s.field_image(3, screen)), "field 3 should be empty")
    close_cleanly(s)


def launcher(run, exe, samples, build):
    """The Linux launcher as installed: first run makes ~/Pallimor and the Wine prefix, later
    runs leave the user's files alone."""
    prefix = os.path.join(run.scratch, "install")
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   capture_output=True)
    home = os.path.join(run.scratch, "home")
    os.makedirs(home)
    env = {k: v for k, v in os.environ.items()
           if k not in ("WINEPREFIX", "XDG_DATA_HOME", "PALLIMOR_WORKSPACE", "PALLIMOR_EXE",
                        "PALLIMOR_SAMPLES", "PALLIMOR_WINEPREFIX")}
    env["HOME"] = home
    # An option without its value is refused in the launcher's own words, as every refusal is.
    launcher_path = os.path.join(prefix, "bin", "pallimor")
    for option, wanted in (("--exe", "a path"), ("--workspace", "a folder")):
        refused = subprocess.run([launcher_path, option], env=env, capture_output=True, text=True)
        check(refused.returncode == 1 and refused.stderr == "pallimor: %s needs %s\n"
              % (option, wanted), "%s without a value: %r" % (option, refused.stderr))
    workspace = os.path.join(home, "Pallimor")
    wine_prefix = os.path.join(home, ".local", "share", "pallimor", "wine")
    run.prefixes.append(wine_prefix)
    command = [os.path.join(prefix, "bin", "pallimor")]

    s = run.station("first-run", None, workspace, command=command, env=env, cwd=home)
    picture = s.start()
    for name in ["Default.defs", "PLRhelp.htm", "Templates/Short_note.defs",
                 "Incoming/Sample_message.txt"] + WORKSPACE_FOLDERS:
        check(os.path.exists(s.path(name)), "the new workspace lacks %s" % name)
    check(not os.path.exists(s.path("Pallimor.exe")), "the program was copied into the workspace")
    check(os.path.isdir(os.path.join(wine_prefix, "drive_c")), "no Wine prefix of its own")
    check_form_shown(s, desktop.grab(), picture, s.fields, "first run of the launcher")
    close_cleanly(s)

    mine = b"general_message.png,21,60,300,19,0,0,0,0"
    with open(s.path("Default.defs"), "wb") as f:
        f.write(mine)
    with open(s.path("Default.fields"), "wb") as f:
        f.write(b"To\r\n")  # the sample's names are for its own twelve fields
    os.remove(s.path("Templates", "Short_note.defs"))
    again = run.station("second-run", None, workspace, command=command, env=env, cwd=home)
    again.start()
    check(len(again.fields) == 1, "the changed Default.defs was not used")
    with open(s.path("Default.defs"), "rb") as f:
        check(f.read() == mine, "the launcher overwrote the user's Default.defs")
    check(not os.path.exists(s.path("Templates", "Short_note.defs")),
          "the launcher copied the samples again")
    close_cleanly(again)


def imported_dlls(exe):
    return sorted({dll for dll, _ in windows_imports.Pe(exe).imports()})


def check_imports(exe):
    """Only DLLs of Windows itself, only functions of packaging/windows-imports.txt that the
    program's oldest Windows has, and that Windows in the exe's header."""
    names = imported_dlls(exe)
    check(names, "no imports read from %s" % exe)
    foreign = [n for n in names if n not in SYSTEM_DLLS]
    check(not foreign, "%s needs DLLs that Windows does not have: %s" % (exe, ", ".join(foreign)))
    faults = windows_imports.check_exe(exe)
    check(not faults, "%s: %s" % (exe, "; ".join(faults)))


def check_import_checker():
    """The check itself, on a small list: it must name what is missing or too new."""
    listed = windows_imports.read_list(["# comment", "kernel32.dll  CloseHandle     2000",
                                        "KERNEL32.dll  GetTickCount64  Vista  # note",
                                        "ws2_32.dll    @23             XP"])
    xp, seven = (5, 1), (6, 1)
    cases = [  # imports, program's oldest Windows, words each fault must hold
        ([("kernel32.dll", "CloseHandle"), ("ws2_32.dll", "@23")], xp, []),
        ([("kernel32.dll", "GetTickCount64")], seven, []),
        ([("kernel32.dll", "GetTickCount64")], xp, ["newer than Windows XP",
                                                    "kernel32.dll!GetTickCount64 (Vista)"]),
        ([("kernel32.dll", "CloseHandle"), ("kernel32.dll", "FlsAlloc")], xp,
         ["not in packaging/windows-imports.txt: kernel32.dll!FlsAlloc"]),
        ([("ws2_32.dll", "@24")], seven, ["ws2_32.dll!@24"]),
    ]
    for imported, oldest, words in cases:
        faults = " | ".join(windows_imports.import_faults(imported, listed, oldest))
        check(all(w in faults for w in words) and bool(faults) == bool(words),
              "the import check says %r for %s" % (faults, imported))
    for bad in (["kernel32.dll CloseHandle"], ["kernel32.dll CloseHandle Millennium"]):
        try:
            windows_imports.read_list(bad)
        except windows_imports.PeError:
            continue
        raise Failure("the import list reader took %r" % bad)


def imports(run, exe, samples):
    check_import_checker()
    check_imports(exe)
    for name in ("PallimorStarter.exe", "FormMaker.exe"):
        other = os.path.join(os.path.dirname(exe), name)
        check(os.path.isfile(other), "no %s beside the program" % other)
        check_imports(other)


def package(run, exe, samples, zip_path, arch):
    """The ZIP a Windows user unzips: its files, its program's imports, and two stations
    run from two unzipped copies."""
    check(zip_path and os.path.isfile(zip_path), "no package %s" % zip_path)
    top = "pallimor-%s-%s/" % (VERSION, arch)
    check(os.path.basename(zip_path) == top[:-1] + ".zip", "package name %s" % zip_path)
    with zipfile.ZipFile(zip_path) as z:
        names = set(z.namelist())
    wanted = ["Pallimor.exe", "FormMaker.exe", "Default.defs", "general_message.png", "PLRhelp.htm", "README.txt",
              "Templates/Default.defs", "Templates/general_message.png",
              "Templates/Short_note.defs", "Templates/short_note.png"]
    missing = [n for n in wanted if top + n not in names]
    check(not missing, "the package lacks %s" % ", ".join(missing))
    # The ZIP's program works in its own folder; the starter is the setup program's.
    check(top + "PallimorStarter.exe" not in names, "the package carries the setup's starter")
    dlls = [n for n in names if n.lower().endswith(".dll")]
    check(not dlls, "the package carries DLLs: %s" % dlls)
    workspaces = []
    for name in ("A", "B"):
        folder = os.path.join(run.scratch, "unzipped-" + name)
        with zipfile.ZipFile(zip_path) as z:
            z.extractall(folder)
        workspaces.append(os.path.join(folder, top[:-1]))
    for name in ("Pallimor.exe", "FormMaker.exe"):
        check_imports(os.path.join(workspaces[0], name))
    # Each station starts its own unzipped copy in its own folder, as on Windows.
    two_stations(run, None, workspaces=workspaces, own_copies=True)


SCENARIOS = {
    "imports": imports,
    "first_start": first_start,
    "template_switching": template_switching,
    "two_stations": two_stations,
    "gif_and_print": gif_and_print,
    "keyboard_big_form": keyboard_big_form,
    "failures_seen": failures_seen,
    "package": package,
    "launcher": launcher,
    "form_maker": form_maker.form_maker,
    "installer": installer.installer,
    "debian_package": debian_package.debian_package,  # 64-bit build only
}




def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--results", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--zip")
    parser.add_argument("--only", nargs="*")
    args = parser.parse_args()
    global VERSION
    VERSION = args.version
    desktop.TITLE = "Pallimor v" + VERSION
    exe = os.path.abspath(args.exe)
    samples = os.path.abspath(args.samples)
    arch = pe_arch(exe)
    names = args.only or list(SCENARIOS)
    unknown = [n for n in names if n not in SCENARIOS]
    if unknown:
        print("unknown scenarios: %s (known: %s)" % (", ".join(unknown), ", ".join(SCENARIOS)))
        return 2
    scratch = tempfile.mkdtemp(prefix="e2e-", dir=os.environ.get("PALLIMOR_SESSION_DIR"))
    failed = []
    not_applicable = []
    print("end-to-end: %s program %s" % (arch, exe), flush=True)
    for name in names:
        run = Run(name, args.results, scratch)
        started = time.monotonic()
        try:
            if name == "package":
                package(run, exe, samples, args.zip, arch)
            elif name == "launcher":
                launcher(run, exe, samples, args.build)
            elif name == "installer":
                installer.installer(run, exe, VERSION, args.build, arch, samples)
            elif name == "debian_package":
                debian_package.debian_package(run, args.build, VERSION, arch)
            else:
                SCENARIOS[name](run, exe, samples)
            verdict = "ok"
            if os.environ.get("PALLIMOR_E2E_KEEP_SHOTS") == "1":
                run.save_evidence()
        except debian_package.NotApplicable as reason:
            # Neither passed nor failed: nothing of this kind in this build.
            not_applicable.append(name)
            verdict = "not applicable: %s" % reason
        except Exception as error:  # every failure is reported, the next scenario still runs
            failed.append(name)
            verdict = "FAILED: %s" % error
            with open(os.path.join(run.folder, "failure.txt"), "w") as f:
                traceback.print_exc(file=f)
            try:
                run.save_evidence()
            except Exception:
                traceback.print_exc()
            verdict += "\n    screenshots and files of every step: %s" % run.folder
        finally:
            run.finish()
        print("  %-20s %5.1f s  %s" % (name, time.monotonic() - started, verdict), flush=True)
    shutil.rmtree(scratch, ignore_errors=True)
    print("end-to-end %s: %d passed, %d failed%s"
          % (arch, len(names) - len(failed) - len(not_applicable), len(failed),
             ", %d not applicable" % len(not_applicable) if not_applicable else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
