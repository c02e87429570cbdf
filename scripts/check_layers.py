#!/usr/bin/env python3
"""Fails on an #include that goes up the program's layers, and on platform
objects that nobody owns.

Each room (top folder) may include from itself and from the rooms listed for
it here, and from nothing else. This table is the structure; change it only
when the structure is meant to change.

The shell's record holds no bare window, bitmap or font handle: each has an
owner (platform/owned_win32.h) inside the part that makes it, and only the form
object makes and destroys the form's windows.
"""
import os
import re
import sys

ALLOWED = {
    "platform": [],  # the project's own Win32 services and file-name rules: the ground
    "resources": [],
    "form": ["platform", "resources"],
    "message": ["form", "platform"],
    "output": ["form", "platform"],  # takes a form and a folder
    "workspace": ["platform"],  # the four folders and the start form, for every program
    "app": ["form", "message", "output", "platform", "resources", "workspace"],
    "starter": ["platform", "workspace"],  # the setup's starter: makes the workspace, starts a program
    # The Form Maker: reads and writes what form/ reads, its command identifiers from resources/.
    "maker": ["form", "platform", "resources", "workspace"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# A member or a global of a bare handle type: nobody releases it.
RAW_HANDLE = re.compile(r'^(\s*)(?:static\s+|extern\s+)?(?:const\s+)?(HWND|HBITMAP|HFONT)\s+(\w+)'
                        r'\s*(?:\[[^\]]*\])?\s*(?:=[^;()]*)?;')
# Handles the system releases itself.
NOT_OURS = {"window_"}  # the main window: the system destroys it when the operator closes it
# The only places that create or destroy windows, and which windows.
WINDOW_CALL = re.compile(r'\b(CreateWindowEx[AW]?|CreateWindow[AW]?|DestroyWindow)\s*\(')
WINDOW_MAKERS = {
    "app/main_window_win32.cpp": "the main window",
    "app/text_view_win32.cpp": "the window of the message as text, its text box and buttons",
    "form/form_win32.cpp": "the form's panel, field boxes and status box",
    "maker/maker_canvas_win32.cpp": "the Form Maker's canvas",
    "maker/maker_window_win32.cpp": "the Form Maker's window, status line and preview",
    "platform/owned_win32.h": "the releaser of a child window's owner",
}


def ownership_problems(here, lines):
    """Bare handles kept in the shell's records; windows made or destroyed outside their owner."""
    wrong = []
    for number, line in enumerate(lines, 1):
        code = line.split("//")[0]
        match = RAW_HANDLE.match(code)
        if here.startswith("app/") and match and match.group(3) not in NOT_OURS:
            # Indented in a header: a member; at the left edge anywhere: a global.
            if (here.endswith(".h") and match.group(1)) or not match.group(1):
                wrong.append("%s:%d holds a bare %s %s that nothing releases; give it an owner"
                             % (here, number, match.group(2), match.group(3)))
        call = WINDOW_CALL.search(code)
        if call and here not in WINDOW_MAKERS:
            wrong.append("%s:%d calls %s; windows are made and destroyed only by their owners (%s)"
                         % (here, number, call.group(1), ", ".join(sorted(WINDOW_MAKERS))))
    return wrong


def main(root=None):
    """Checks the tree at `root` (the project by default); 0 when it keeps every rule."""
    root = root or os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    wrong = []
    counted = 0
    for room in sorted(ALLOWED):
        for folder, _, files in os.walk(os.path.join(root, room)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp", ".rc", ".in")):
                    continue
                path = os.path.join(folder, name)
                here = os.path.relpath(path, root)
                with open(path, encoding="latin-1") as source:
                    lines = source.read().splitlines()
                wrong += ownership_problems(here, lines)
                for number, line in enumerate(lines, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    counted += 1
                    if "/" not in target:
                        continue  # beside this file, or generated
                    other = target.split("/")[0]
                    if other != room and other not in ALLOWED[room]:
                        wrong.append("%s:%d includes %s (%s may include from %s)" % (
                            here, number, target, room,
                            ", ".join(ALLOWED[room]) or "nothing else"))
    for line in wrong:
        print(line, file=sys.stderr)
    print("layers: %d includes read, %d problems" % (counted, len(wrong)))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
