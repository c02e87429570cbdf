#!/usr/bin/env python3
"""The benchmark report: reads the RESULT lines the benchmark programs print and
sets each figure beside its floor, with the ratio and the goal.

    python3 bench/report.py RESULTS RUNS ARCH     (scripts/bench.sh runs it)
"""
import re
import sys

A4_COPY_MB = 2480 * 3508 * 4 / 1048576  # the whole form as one 32-bit bitmap
COPIES_GOAL = 2.0
OTHER_MB = 2.0  # what a copy may hold besides the picture's copies: GDI+ started, a repaint


def main(results, runs, arch):
    r = {}
    for line in open(results):
        parts = line.split()
        if parts[0] == "RESULT":
            r[parts[1]] = {k: float(v) for k, v in (p.split("=") for p in parts[2:])}

    def ms(name):
        return r[name]["median_ms"] if name in r else float("nan")

    gifs = sorted({n[4:] for n in r if re.fullmatch(r"gif-\d+x\d+", n)})
    rows = [
        ("start-up to shown and idle", "startup", "startup-floor", 1.3, "empty Win32 window"),
        ("  against the same libraries loaded", "startup", "startup-floor-imports", None,
         "empty window + comctl32, comdlg32, shell32, GDI+"),
        ("  against the libraries start-up uses", "startup", "startup-floor-start-libraries", None,
         "empty window + comctl32, GDI+"),
        ("form build, A4 PNG, 100 fields", "build", "build-floor", 1.2, "GDI+ decode + draw"),
        ("  against GDI+ started per build", "build", "build-floor-startup", None, "GDI+ start, decode, draw, stop"),
        ("message save", "message-save", "message-floor-save", None, "C stdio write"),
        ("message open", "message-open", "message-floor-open", None, "C stdio read"),
        ("message save + open", "message", "message-floor", 2.0, "C stdio write + read"),
        ("  against a safe stdio save", "message", "message-floor-durable", None,
         "write beside, flush to disk, rename over; read"),
    ] + [("GIF snapshot " + g, "gif-" + g, "gif-floor-" + g, None,
          "BitBlt + 3-3-2 colours + GDI+ GIF encoder") for g in gifs] + [
        ("wheel step on the A4 form, repainted", "scroll", "scroll-floor", None,
         "one BitBlt of the client area"),
    ]
    print(f"\nPallimor benchmarks ({arch}, median of {runs} runs, times in ms)")
    print(f"{'':36} {'program':>9} {'floor':>9} {'ratio':>7} {'goal':>11}  floor is")
    missed = []
    for label, name, floor, goal, what in rows:
        if name not in r or floor not in r:
            continue
        a, b = ms(name), ms(floor)
        ratio = a / b if b > 0 else float("inf")
        mark = ""
        if goal is not None:
            mark = f"{goal:.1f}" + (" met" if ratio <= goal else " MISSED")
            if ratio > goal:
                missed.append(label.strip())
        print(f"{label:36} {a:9.2f} {b:9.2f} {ratio:7.2f} {mark:>11}  {what}")

    print(f"\n{'peak working set':36} {'MB':>9} {'bitmap MB':>9} {'ratio':>7}")
    peaks = [("start-up (720 x 500 sample form)", "startup", 720 * 500 * 4 / 1048576),
             ("start-up floor", "startup-floor", None),
             ("form build (A4)", "build", None), ("GDI+ floor (A4)", "build-floor", None),
             ("message save + open", "message", None)] + \
            [("GIF snapshot " + g, "gif-" + g, None) for g in gifs]
    for label, name, bitmap in peaks:
        if name not in r:
            continue
        peak = r[name]["peak_ws_mb"]
        bitmap = bitmap or r[name].get("bitmap_mb")
        if bitmap:
            print(f"{label:36} {peak:9.1f} {bitmap:9.1f} {peak / bitmap:7.2f}")
        else:
            print(f"{label:36} {peak:9.1f} {'-':>9}")
    b = r.get("build")
    if b:
        growth = b["ws_after_last_mb"] - b["ws_after_first_mb"]
        print(f"repeated A4 builds: working set after the first {b['ws_after_first_mb']:.1f} MB, "
              f"after the last {b['ws_after_last_mb']:.1f} MB ({growth:+.1f} MB)")

    copies = [("GIF snapshot of the whole form", "gif-memory"),
              ("print: capture + pixel read", "print-memory"),
              ("print command, dialog cancelled", "print-command-memory")]
    if any(name in r for _, name in copies):
        print(f"\nA4 form saved or printed whole: working-set rise over the idle program holding it")
        print(f"{'':36} {'rise MiB':>9} {'copies':>7} {'goal':>11}  "
              f"one 32-bit copy = {A4_COPY_MB:.1f} MiB ({A4_COPY_MB * 1.048576:.1f} MB); "
              f"the goal allows {OTHER_MB:.0f} MiB besides the copies")
    for label, name in copies:
        if name not in r:
            continue
        c = r[name]
        n = c["rise_mb"] / c["bitmap_mb"]
        met = c["rise_mb"] <= COPIES_GOAL * c["bitmap_mb"] + OTHER_MB
        mark = f"{COPIES_GOAL:.1f}" + (" met" if met else " MISSED")
        if not met:
            missed.append(label)
        notes = [f"{c['after_mb']:+.1f} MiB held after {int(c['runs'])} runs"]
        if not c["peak_is_own"]:
            notes.append("sampled: the build's peak is higher")
        if "store_mb" in c:
            notes.append(f"pixel store {c['store_mb']:.1f} MiB")
        print(f"{label:36} {c['rise_mb']:9.1f} {n:7.2f} {mark:>11}  " + ", ".join(notes))
    steps = sorted((n for n in r if n.startswith("gif-memory-step-")), key=lambda n: int(n.split("-")[3]))
    if steps:
        print("  the GIF's steps one at a time (MiB over idle: peak while it ran / held after):")
        for n in steps:
            print(f"    {n.split('-', 4)[4]:34} {r[n]['peak_mb']:7.1f} {r[n]['held_mb']:7.1f}")

    print("\nwhere the time goes (medians in ms, measured one part at a time)")
    groups = [
        ("start-up in the process", ["part-start-main-window", "part-start-sample-picture"]),
        ("form build", ["part-build-picture", "part-build-100-fields", "part-build-move-100-fields",
                        "part-build-destroy-100-fields", "part-build-field-font", "part-build-read-parse"]),
        ("message save", ["part-save-write-replacing"]),
        ("message open", ["part-open-read", "part-open-parse"]),
        ("snapshot, default window", ["part-gif-dialog-close", "part-gif-redraw", "part-gif-capture", "part-gif-palette",
                                      "part-gif-encode"]),
        ("wheel step", ["part-scroll-move", "part-scroll-repaint", "part-scroll-panel-move",
                        "part-scroll-bar-moved", "part-scroll-bar-unchanged"]),
        ("snapshot, 1920 x 1080", ["large-part-gif-dialog-close", "large-part-gif-redraw", "large-part-gif-capture",
                                   "large-part-gif-palette", "large-part-gif-encode"]),
    ]
    for title, names in groups:
        shown = [f"{n.replace('large-', '').replace('part-', '')} {ms(n):.2f}" for n in names if n in r]
        if shown:
            print(f"  {title}: " + ", ".join(shown))
    if missed:
        print("goals missed: " + ", ".join(missed))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
