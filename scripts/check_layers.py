#!/usr/bin/env python3
"""Fails on an #include that goes up the program's layers.

Each room (top folder) may include from itself and from the rooms listed for
it here, and from nothing else. This table is the structure; change it only
when the structure is meant to change.
"""
import os
import re
import sys

ALLOWED = {
    "platform": [],  # the project's own Win32 services and file-name rules: the ground
    "resources": [],
    "form": ["platform", "resources"],
    "message": ["form", "platform"],
    "output": ["platform"],
    "app": ["form", "message", "output", "platform", "resources"],
}
# The one program-wide state record: every room reads and writes its own fields of it.
SHARED = {"app/app_state_win32.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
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
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1)
                        counted += 1
                        if "/" not in target or target in SHARED:
                            continue  # beside this file, generated, or the shared record
                        other = target.split("/")[0]
                        if other != room and other not in ALLOWED[room]:
                            wrong.append("%s:%d includes %s (%s may include from %s)" % (
                                here, number, target, room,
                                ", ".join(ALLOWED[room]) or "nothing else"))
    for line in wrong:
        print(line, file=sys.stderr)
    print("layers: %d includes read, %d going up" % (counted, len(wrong)))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
