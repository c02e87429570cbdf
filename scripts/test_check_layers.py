#!/usr/bin/env python3
"""The layer check fails on an include that goes up into app/ from any room below it."""
import io
import os
import sys
import tempfile
from contextlib import redirect_stderr, redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

BELOW_APP = ["form", "message", "output", "platform", "workspace", "maker", "starter"]


def check(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        told = io.StringIO()
        with redirect_stdout(io.StringIO()), redirect_stderr(told):
            return check_layers.main(root), told.getvalue()


def main():
    failures = 0
    result, told = check({"app/a.cpp": '#include "form/f.h"\n', "form/f.h": "\n"})
    if result != 0:
        print("a downward include was refused: " + told, file=sys.stderr)
        failures += 1
    for room in BELOW_APP:
        result, told = check({room + "/x.cpp": '#include "app/document_win32.h"\n'})
        if result == 0 or "includes app/document_win32.h" not in told:
            print("%s/ may include app/ unnoticed" % room, file=sys.stderr)
            failures += 1
    print("layer check: %d rooms below app/ tried, %d faults" % (len(BELOW_APP), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
