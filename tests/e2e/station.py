"""One running Pallimor as an operator sees it: its window, its form, its menu and dialogs."""

import hashlib
import os
import shutil
import subprocess
import time

from PIL import Image

import desktop
from desktop import Failure

# The folders the program makes beside Default.defs when it starts.
WORKSPACE_FOLDERS = ["Templates", "Incoming", "Outgoing", "Completed messages"]

# Menu titles: their x offset from the client area's left edge, and their items without the
# separators (keyboard navigation skips those too).
MENUS = {
    "File": (0, 15, ["Open message form template", "Clear message form",
                     "Open received text file", "Show message as text",
                     "Save message text to send",
                     "Save entire message form", "Print message form"]),
    "Options": (1, 61, ["Font"]),
    "Help": (2, 109, ["PLR Help", "About..."]),
}
MENU_ITEM_PITCH = 26  # an item and the separator below it
MENU_FIRST_ITEM = 10  # first item's middle, below the client area's top edge


class Station:
    def __init__(self, run, name, exe, workspace, command=None, env=None, cwd=None,
                 detached=False):
        self.run = run
        self.name = name
        self.exe = exe
        self.workspace = workspace
        self.command = command or ["wine", exe]  # or a launcher that starts it there
        self.env = env
        self.cwd = cwd or workspace
        # The command only starts the program and ends (a shortcut opened through the shell).
        self.detached = detached
        self.process = None
        self.window = None
        self.origin = None
        self.fields = []
        self.picture = None

    # ---- Files of the workspace, as the operator sees them in a file manager

    def path(self, *parts):
        return os.path.join(self.workspace, *parts)

    def windows_path(self, *parts):
        """The same path as the program's file dialogs take it (Wine's drive Z: is /)."""
        return "Z:" + self.path(*parts).replace("/", "\\")

    def form(self, definitions):
        """Picture and field boxes of a definitions file of this workspace."""
        picture_name, fields = desktop.read_definitions(definitions)
        folder = os.path.dirname(definitions)
        return Image.open(os.path.join(folder, picture_name)).convert("RGB"), fields

    # ---- Start and stop

    def start(self):
        before = set(desktop.windows_named(desktop.TITLE))
        log = open(os.path.join(self.run.folder, "%s-wine.log" % self.name), "ab")
        self.process = subprocess.Popen(self.command, cwd=self.cwd, env=self.env,
                                        stdout=log, stderr=log, stdin=subprocess.DEVNULL)
        log.close()
        self.window = desktop.wait_for_window(desktop.TITLE, 60, exclude=before,
                                              process=None if self.detached else self.process)
        picture, self.fields = self.form(self.path("Default.defs"))
        self.picture = picture
        x, y, _, _ = desktop.geometry(self.window)
        # Where the client area starts depends on whether Wine draws a frame: find the form.
        area = (max(0, x - 2), max(0, y - 2), x + 40 + picture.width, y + 90 + picture.height)
        self.origin = desktop.wait_for(
            lambda: desktop.find_picture(desktop.grab(), picture, area, self.fields), 15,
            "the form picture of Default.defs in the new window")
        desktop.wait_stable()
        self.shot("started")
        return picture

    def close(self, typed=False):
        """Alt+F4, as a user closes the window; returns the program's exit code (None for
        a detached start, whose program is not our child). Over typed, unsaved text the
        program asks first: the answer is Yes, after a screenshot of the question."""
        self.focus()
        desktop.key("alt+F4")
        if typed:
            box = self.dialog("Close")
            self.shot("close-question")
            desktop.key("y")
            desktop.wait_until_gone(box, 5, "the question about typed text to close")
        if self.detached:
            desktop.wait_until_gone(self.window, 10, "the main window of %s to go" % self.name)
            self.process = None
            return None
        try:
            # A loaded machine has taken over 15 s to end a 32-bit Wine process after a print
            # job, its window long gone; a program that hangs on exit still fails here.
            code = self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("%s did not end within 30 s of Alt+F4" % self.name)
        desktop.wait_until_gone(self.window, 10, "the main window of %s to go" % self.name)
        self.process = None
        return code

    def kill(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process = None

    def focus(self):
        desktop.xdotool("windowactivate", self.window, check=False)
        desktop.xdotool("windowfocus", "--sync", self.window, check=False)

    def shot(self, step):
        self.run.shot("%s-%s" % (self.name, step))

    # ---- The form

    def field_box(self, k, fields=None):
        """Screen box (left, top, right, bottom) of field k (1-based) of the form shown."""
        fx, fy, fw, fh = (fields or self.fields)[k - 1]
        return (self.origin[0] + fx, self.origin[1] + fy,
                self.origin[0] + fx + fw, self.origin[1] + fy + fh)

    def field_image(self, k, screen=None, fields=None):
        return (screen or desktop.grab()).crop(self.field_box(k, fields))

    def click_field(self, k):
        left, top, right, bottom = self.field_box(k)
        desktop.click(left + 6, top + min(9, (bottom - top) // 2))

    def type_into(self, k, text):
        """Clicks field k and types text; a line break is the Enter key."""
        self.click_field(k)
        for i, line in enumerate(text.split("\n")):
            if i:
                desktop.key("Return")
            if line:
                desktop.type_text(line)

    def wait_for_form(self, picture, fields, what):
        def shown():
            screen = desktop.grab()
            return desktop.mismatch_outside(screen, self.origin, picture, fields) < 0.01
        desktop.wait_for(shown, 15, what)
        self.fields = fields
        return desktop.wait_stable()

    # ---- Menus and dialogs

    def menu(self, title, item, keyboard=False):
        index, title_x, items = MENUS[title]
        k = items.index(item)
        if keyboard:
            self.focus()
            desktop.key("alt")
            desktop.wait_stable((self.origin[0], self.origin[1] - desktop.MENU_BAR_HEIGHT,
                                 self.origin[0] + 200, self.origin[1]), timeout=2)
            desktop.key(*(["Right"] * index), "Down", *(["Down"] * k))
            desktop.wait_stable(timeout=2)
            desktop.key("Return")
        else:
            desktop.click(self.origin[0] + title_x, self.origin[1] - desktop.MENU_BAR_HEIGHT // 2)
            desktop.wait_stable(timeout=2)
            desktop.click(self.origin[0] + title_x + 40,
                          self.origin[1] + MENU_FIRST_ITEM + MENU_ITEM_PITCH * k)

    def dialog(self, title, timeout=15):
        window = desktop.wait_for_window(title, timeout)
        desktop.wait_stable(timeout=3)
        return window

    def answer_file_dialog(self, title, text, confirm="enter", shot=None):
        """Types text into the file dialog's name box and presses Enter or clicks the
        dialog's default button."""
        window = self.dialog(title)
        desktop.type_text(text)
        desktop.wait_stable(timeout=1)
        if shot:
            self.shot(shot)
        self.confirm(window, confirm)
        return window

    def confirm(self, window, how="enter"):
        if how == "enter":
            desktop.key("Return")
        else:
            self.click_default_button(window)
        # Wine's file dialog can swallow the first Enter while it is still filling its list.
        try:
            desktop.wait_until_gone(window, 4)
        except Failure:
            if not desktop.window_exists(window):
                return
            if how == "enter":
                desktop.key("Return")
            else:
                self.click_default_button(window)
            desktop.wait_until_gone(window, 10, "the dialog to accept the name")

    def click_default_button(self, window):
        # Open / Save sits above Cancel at the dialog's lower right corner.
        x, y, w, h = desktop.geometry(window)
        desktop.click(x + w - 60, y + h - 56)


def copy_samples(samples, workspace, with_templates=True):
    """A fresh workspace holding the sample forms, as the launcher makes one."""
    os.makedirs(workspace)
    for name in os.listdir(samples):
        source = os.path.join(samples, name)
        if os.path.isdir(source):
            if with_templates and name in ("Templates", "Incoming"):
                shutil.copytree(source, os.path.join(workspace, name))
        elif name != "Pallimor.exe":
            shutil.copy(source, workspace)


def wait_for_file(path, timeout=10):
    """A file that has appeared and stopped growing."""
    def settled():
        if not os.path.isfile(path):
            return False
        size = os.path.getsize(path)
        time.sleep(0.1)
        return os.path.getsize(path) == size
    desktop.wait_for(settled, timeout, "the file %s" % path)
    with open(path, "rb") as f:
        return f.read()


def workspace_listing(folder):
    """Every path below folder with its kind, mode, owner and, for files, a content hash."""
    lines = []
    for top, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(dirs + files):
            path = os.path.join(top, name)
            st = os.lstat(path)
            what = "dir"
            if os.path.islink(path):
                what = "link " + os.readlink(path)
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    what = hashlib.sha256(f.read()).hexdigest()
            lines.append("%s %o %d %s" % (os.path.relpath(path, folder), st.st_mode, st.st_uid,
                                          what))
    return "\n".join(lines) + "\n"


def pe_arch(exe):
    with open(exe, "rb") as f:
        data = f.read(4096)
    pe = int.from_bytes(data[0x3C:0x40], "little")
    machine = int.from_bytes(data[pe + 4:pe + 6], "little")
    return {0x8664: "win64", 0x14C: "win32"}.get(machine, "unknown")
