#!/usr/bin/python3
"""Draws the sample workspace in resources/sample: form pictures, their definitions
files, a received message and the operator help page.

Run with Debian's python (it has PIL):  /usr/bin/python3 scripts/make_samples.py
The output is deterministic, so the committed files equal a fresh run.
"""
import html
import os
import re
import shutil
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "sample")
FONT_DIR = "/usr/share/fonts/truetype/dejavu"



def program_version():
    """The version as CMakeLists.txt, its one source, writes it."""
    cmake = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "CMakeLists.txt")
    with open(cmake, encoding="utf-8") as f:
        found = re.search(r'^set\(PALLIMOR_VERSION "([^"]+)"\)', f.read(), re.MULTILINE)
    if not found:
        sys.exit("make_samples: no PALLIMOR_VERSION in CMakeLists.txt")
    return "Pallimor v" + found.group(1)


VERSION = program_version()

INK = (40, 44, 52)
WHITE = (255, 255, 255)
BAND = (30, 60, 120)
BAND_TEXT = (255, 255, 255)
HINT = (95, 100, 110)
RULE = (120, 130, 150)


def font(size, bold=False):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


# A field is (label, x, y, width, height, hint): the rectangle is the INTERIOR of the
# drawn box, which is exactly what the edit box covers; the 1 px border lies just
# outside it. The label goes above the box, or to its left when it starts with "<".
# Field order is the order of the definitions file and of the message text.
FORMS = {
    "general_message": {
        "picture": "general_message.png",
        "defs": "Default.defs",
        "size": (720, 500),
        "paper": (246, 241, 224),
        "title": "GENERAL MESSAGE",
        "subtitle": "Radio message form",
        "band": 40,
        "headings": [],
        "fields": [
            ("Message no.", 21, 60, 100, 19, ""),
            ("Precedence", 136, 60, 260, 19, "Emergency / Priority / Routine"),
            ("Date", 411, 60, 140, 19, ""),
            ("Time", 566, 60, 133, 19, ""),
            ("To", 21, 103, 331, 19, "name, position"),
            ("From", 368, 103, 331, 19, "name, position"),
            ("Subject", 21, 146, 678, 19, ""),
            ("Message", 21, 189, 678, 176, ""),
            ("Reply / action requested", 21, 389, 678, 37, ""),
            ("Operator", 21, 450, 215, 19, ""),
            ("Station (call sign)", 252, 450, 215, 19, ""),
            ("Received by", 483, 450, 216, 19, "name, time"),
        ],
    },
    "situation_report": {
        "picture": "situation_report.png",
        "defs": "Situation_report.defs",
        "size": (1000, 1300),
        "paper": (228, 234, 243),
        "title": "SITUATION REPORT",
        "subtitle": "Shelter / emergency centre",
        "band": 64,
        # Section headings: (text, y)
        "headings": [
            ("1  Report details", 84),
            ("2  Current situation", 268),
            ("3  People", 540),
            ("4  Infrastructure and services (roads, power, water, communications)", 630),
            ("5  Resources needed", 806),
            ("6  Planned actions", 982),
            ("7  Release", 1134),
        ],
        "fields": [
            ("Report number", 31, 128, 221, 19, ""),
            ("Date", 270, 128, 221, 19, ""),
            ("Time", 509, 128, 221, 19, ""),
            ("Period covered", 748, 128, 221, 19, "from - to"),
            ("Incident / event", 31, 178, 460, 19, ""),
            ("Location", 509, 178, 460, 19, ""),
            ("Prepared by", 31, 228, 460, 19, "name, position"),
            ("Station (call sign)", 509, 228, 460, 19, ""),
            ("", 31, 298, 938, 216, ""),
            ("Injured", 31, 586, 221, 19, ""),
            ("Missing", 270, 586, 221, 19, ""),
            ("Evacuated", 509, 586, 221, 19, ""),
            ("Sheltered tonight", 748, 586, 221, 19, ""),
            ("", 31, 660, 938, 120, ""),
            ("", 31, 836, 938, 120, ""),
            ("", 31, 1012, 938, 96, ""),
            ("Approved by", 31, 1178, 460, 19, "name, position"),
            ("Operator", 509, 1178, 221, 19, ""),
            ("Time sent", 748, 1178, 221, 19, ""),
        ],
    },
    "short_note": {
        "picture": "short_note.png",
        "defs": "Short_note.defs",
        "size": (480, 300),
        "paper": (231, 241, 228),
        "title": "SHORT NOTE",
        "subtitle": "",
        "band": 36,
        "headings": [],
        "fields": [
            ("<To", 71, 56, 389, 19, ""),
            ("<From", 71, 88, 389, 19, ""),
            ("Note", 21, 136, 438, 120, ""),
        ],
    },
}

# The metafile form, laid out in 96 dpi pixels; the metafile scales them to its own units.
WMF_FORM = {
    "picture": "resource_request.wmf",
    "defs": "Resource_request.defs",
    "size": (680, 454),
    "paper": (248, 236, 222),
    "title": "RESOURCE REQUEST",
    "subtitle": "Supplies, equipment, people",
    "band": 40,
    "fields": [
        ("Request number", 21, 66, 201, 19, ""),
        ("Date / time", 240, 66, 200, 19, ""),
        ("Priority", 458, 66, 201, 19, "Urgent / Normal"),
        ("Requesting agency", 21, 110, 419, 19, ""),
        ("Contact / call sign", 458, 110, 201, 19, ""),
        ("Items requested", 21, 154, 638, 134, "description, size, type"),
        ("Quantity", 21, 313, 201, 19, ""),
        ("Deliver to", 240, 313, 419, 19, "place, person"),
        ("Needed by", 21, 357, 201, 19, "date, time"),
        ("Approved by", 240, 357, 200, 19, ""),
        ("Operator", 458, 357, 201, 19, ""),
        ("Remarks", 21, 401, 638, 19, ""),
    ],
}

FOOTER = "Pallimor sample form"


def defs_text(form):
    # The picture name must be the very first token: nothing before its comma.
    lines = [form["picture"] + ","]
    lines += ["%d,%d,%d,%d," % (x, y, w, h) for (_, x, y, w, h, _) in form["fields"]]
    lines.append("0,0,0,0")
    return "\r\n".join(lines) + "\r\n"


# What the names file calls a field without a label of its own, and the kinds of the fields
# the program can fill in (date, time, call sign, operator, number).
UNLABELLED = {
    "Situation_report.defs": ["Current situation", "Infrastructure and services",
                              "Resources needed", "Planned actions"],
}
KINDS = {
    "Message no.": "number", "Report number": "number", "Request number": "number",
    "Date": "date", "Time": "time", "Time sent": "time",
    "Operator": "operator", "Station (call sign)": "callsign",
}


def fields_text(form):
    """The names file beside the definitions file: one line per field, name TAB kind."""
    spare = list(UNLABELLED.get(form["defs"], []))
    lines = []
    for label, *_ in form["fields"]:
        name = label.lstrip("<") or spare.pop(0)
        kind = KINDS.get(name)
        lines.append(name + ("\t" + kind if kind else ""))
    assert not spare
    return "\r\n".join(lines) + "\r\n"


def fields_name(form):
    return form["defs"][:-len(".defs")] + ".fields"


def draw_png(form):
    width, height = form["size"]
    img = Image.new("RGB", (width, height), form["paper"])
    d = ImageDraw.Draw(img)
    band = form["band"]
    big = band >= 60
    d.rectangle([0, 0, width - 1, band - 1], fill=BAND)
    title_font = font(30 if big else 22, bold=True)
    margin = 30 if big else 20
    d.text((margin, band // 2), form["title"], font=title_font, fill=BAND_TEXT, anchor="lm")
    if form["subtitle"]:
        d.text((width - margin, band // 2), form["subtitle"],
               font=font(14 if big else 12), fill=BAND_TEXT, anchor="rm")

    label_font = font(12 if big else 11)
    hint_font = font(11 if big else 10)
    head_font = font(15, bold=True)
    for text, y in form["headings"]:
        d.text((30, y), text, font=head_font, fill=BAND)
        d.line([30, y + 22, width - 31, y + 22], fill=RULE, width=1)

    for label, x, y, w, h, hint in form["fields"]:
        # Border just outside the field rectangle, white interior exactly on it.
        d.rectangle([x - 1, y - 1, x + w, y + h], fill=WHITE, outline=INK, width=1)
        if label.startswith("<"):
            d.text((x - 52, y + h // 2), label[1:], font=label_font, fill=INK, anchor="lm")
        elif label:
            d.text((x - 1, y - 4), label, font=label_font, fill=INK, anchor="ld")
            if hint:
                lw = d.textlength(label, font=label_font)
                d.text((x - 1 + lw + 8, y - 4), "(" + hint + ")", font=hint_font, fill=HINT, anchor="ld")

    fy = height - (46 if big else 22)
    d.line([margin, fy, width - 1 - margin, fy], fill=RULE, width=1)
    d.text((margin, fy + 5), FOOTER, font=hint_font, fill=HINT)
    d.text((width - 1 - margin, fy + 5), VERSION, font=hint_font, fill=HINT, anchor="ra")
    return img


# ---- Windows metafile ------------------------------------------------------------
# Placeable WMF. Units of 0.01 mm (Inch = 2540), so the bounding box in units IS the
# physical size in hundredths of a millimetre, whichever way a reader interprets it.
WMF_INCH = 2540
WMF_PHYS = (18000, 12000)  # 180 mm x 120 mm -> 680 x 454 pixels at 96 dpi


def mul_div(a, b, c):
    # Windows MulDiv for positive values: rounds half away from zero.
    return (2 * a * b + c) // (2 * c)


def wmf_pixel_size():
    return tuple(mul_div(v, 96, 2540) for v in WMF_PHYS)


class Wmf:
    def __init__(self):
        self.records = []
        self.objects = 0

    def rec(self, func, *words, data=b""):
        body = struct.pack("<%dh" % len(words), *words) + data
        if len(body) % 2:
            body += b"\0"
        size = 3 + len(body) // 2
        self.records.append(struct.pack("<IH", size, func) + body)

    def new_object(self):
        self.objects += 1
        return self.objects - 1

    @staticmethod
    def colorref(rgb):
        return struct.pack("<BBBB", rgb[0], rgb[1], rgb[2], 0)

    def pen(self, rgb):
        # PS_SOLID, width 0: one device pixel at any scale.
        self.rec(0x02FA, 0, 0, 0, data=self.colorref(rgb))  # META_CREATEPENINDIRECT
        return self.new_object()

    def brush(self, rgb):
        self.rec(0x02FC, 0, data=self.colorref(rgb) + struct.pack("<H", 0))  # BS_SOLID
        return self.new_object()

    def font(self, height, weight, face):
        logfont = struct.pack("<hhhhhBBBBBBBB", -height, 0, 0, 0, weight, 0, 0, 0,
                              0, 0, 0, 0, 0x22)  # ANSI_CHARSET, FF_SWISS | VARIABLE_PITCH
        name = face.encode("ascii") + b"\0"
        self.rec(0x02FB, data=logfont + name)  # META_CREATEFONTINDIRECT
        return self.new_object()

    def select(self, index):
        self.rec(0x012D, index)

    def rectangle(self, left, top, right, bottom):
        self.rec(0x041B, bottom, right, top, left)

    def line(self, x0, y0, x1, y1):
        self.rec(0x0214, y0, x0)  # META_MOVETO
        self.rec(0x0213, y1, x1)  # META_LINETO

    def text(self, x, y, s, dx):
        raw = s.encode("cp1252")
        pad = raw + (b"\0" if len(raw) % 2 else b"")
        # META_EXTTEXTOUT with explicit advances: renderers then agree on the spacing.
        self.rec(0x0A32, y, x, len(raw), 0, data=pad + struct.pack("<%dh" % len(dx), *dx))

    def save(self, path, bbox_w, bbox_h):
        self.rec(0x0000)  # META_EOF
        body = b"".join(self.records)
        max_record = max(struct.unpack_from("<I", r)[0] for r in self.records)
        total_words = 9 + len(body) // 2
        header = struct.pack("<HHHIHIH", 1, 9, 0x0300, total_words, self.objects, max_record, 0)
        words = struct.pack("<IhhhhhHI", 0x9AC6CDD7, 0, 0, 0, bbox_w, bbox_h, WMF_INCH, 0)
        checksum = 0
        for (w,) in struct.iter_unpack("<H", words):
            checksum ^= w
        with open(path, "wb") as f:
            f.write(words + struct.pack("<H", checksum) + header + body)


def draw_wmf(form, path):
    px_w, px_h = form["size"]
    assert (px_w, px_h) == wmf_pixel_size(), "layout size must match the rendered size"
    bw, bh = WMF_PHYS

    # A quarter pixel into the intended pixel, so that rounding and truncating
    # renderers both land on it.
    def ux(p):
        return round((p + 0.25) * bw / px_w)

    def uy(p):
        return round((p + 0.25) * bh / px_h)

    m = Wmf()
    m.rec(0x020B, 0, 0)  # META_SETWINDOWORG
    m.rec(0x020C, bh, bw)  # META_SETWINDOWEXT
    m.rec(0x0102, 1)  # META_SETBKMODE TRANSPARENT
    m.rec(0x012E, 0)  # META_SETTEXTALIGN TA_LEFT | TA_TOP
    paper_pen = m.pen(form["paper"])
    band_pen = m.pen(BAND)
    ink_pen = m.pen(INK)
    rule_pen = m.pen(RULE)
    paper = m.brush(form["paper"])
    band = m.brush(BAND)
    white = m.brush(WHITE)

    # Each metafile font goes with the PIL font whose advances it is given. Where
    # DejaVu Sans is missing, GDI falls back to a Swiss face and the advances keep
    # the layout.
    fonts = {}
    for key, size, bold in (("title", 22, True), ("sub", 12, False), ("label", 11, False), ("hint", 10, False)):
        fonts[key] = (m.font(uy(size), weight=700 if bold else 400, face="DejaVu Sans"), font(size, bold))

    def put(text, x, y, key, colour, anchor="ld"):
        """Text placed as PIL would place it with this anchor (l/r, d/m)."""
        handle, pil = fonts[key]
        ascent, descent = pil.getmetrics()
        width = pil.getlength(text)
        if anchor[0] == "r":
            x -= width
        top = y - (ascent + descent) if anchor[1] == "d" else y - (ascent + descent) / 2
        edges, pos = [0], 0.0
        for ch in text:
            pos += pil.getlength(ch)
            edges.append(round(pos * bw / px_w))
        m.select(handle)
        m.rec(0x0209, data=Wmf.colorref(colour))  # META_SETTEXTCOLOR
        m.text(round(x * bw / px_w), round(top * bh / px_h), text,
               [b - a for a, b in zip(edges, edges[1:])])
        return width

    # Nothing may reach past the bounding box: Wine scales the drawing's extent, not
    # the box, onto the picture. Pens of the fill colour reach the right and bottom
    # edges, which null-pen rectangles leave out.
    m.select(paper_pen)
    m.select(paper)
    m.rectangle(0, 0, bw, bh)
    m.select(band_pen)
    m.select(band)
    m.rectangle(0, 0, bw, uy(form["band"]))
    put(form["title"], 20, form["band"] // 2, "title", BAND_TEXT, "lm")
    put(form["subtitle"], px_w - 20, form["band"] // 2, "sub", BAND_TEXT, "rm")

    m.select(ink_pen)
    m.select(white)
    for label, x, y, w, h, hint in form["fields"]:
        # Border at x-1 and x+w whether the renderer leaves a rectangle's right and
        # bottom edges out (plain GDI) or keeps them (Wine's GDI+): the pen rectangle
        # covers the first case, two extra lines the second.
        m.rectangle(ux(x - 1), uy(y - 1), ux(x + w + 1), uy(y + h + 1))
        m.line(ux(x + w), uy(y - 1), ux(x + w), uy(y + h + 1))
        m.line(ux(x - 1), uy(y + h), ux(x + w + 1), uy(y + h))
    for label, x, y, w, h, hint in form["fields"]:
        lw = put(label, x - 1, y - 4, "label", INK)
        if hint:
            put("(" + hint + ")", x - 1 + lw + 8, y - 4, "hint", HINT)

    m.select(rule_pen)
    m.line(ux(20), uy(px_h - 22), ux(px_w - 20), uy(px_h - 22))
    put(FOOTER, 20, px_h - 5, "hint", HINT)
    put(VERSION, px_w - 21, px_h - 5, "hint", HINT, "rd")
    m.save(path, bw, bh)


# ---- Received message --------------------------------------------------------------
# Line breaks inside a field are written the way the program writes them: the edit
# box's CR LF goes through a text-mode stream and lands on disk as CR CR LF.
SAMPLE_MESSAGE = [
    "7",
    "Priority",
    "2024-05-14",
    "14:20",
    "Shelter manager, Riverside School",
    "Logistics desk, County EOC",
    "Blankets and cots",
    "40 cots and 80 blankets leave the county store at 15:00 by truck.\n"
    "Expected at Riverside School about 16:30.\n"
    "Please have two volunteers at the loading door.",
    "Confirm arrival by radio.",
    "J. Marsh",
    "EOC-1",
    "",
]


def message_bytes(defs_name, texts):
    items = [defs_name] + [t if t else " " for t in texts]
    logical = "".join(item.replace("\n", "\r\n") + "`" for item in items)
    return logical.replace("\n", "\r\n").encode("cp1252")


# ---- Help page -------------------------------------------------------------------
def help_page():
    example = html.escape(defs_text(FORMS["short_note"]).replace("\r\n", "\n").rstrip("\n"))
    message = html.escape("Short_note.defs`Logistics desk`Shelter 3`Water delivered at 10:15.`")
    notes = {"situation_report": "; the form is taller than the window",
             "resource_request": ", drawn as a metafile"}
    samples = ["<dt>%s</dt><dd>%s, %d fields%s.</dd>" % (
        f["defs"], f["title"].capitalize(), len(f["fields"]), notes.get(f["picture"].split(".")[0], ""))
        for f in list(FORMS.values()) + [WMF_FORM]]
    page = """<!DOCTYPE html>
<!-- Made by scripts/make_samples.py: change the page there and run that script again. -->
<html lang="en">
<head>
<meta charset="windows-1252">
<title>Pallimor help</title>
<style>
body { font-family: Verdana, Arial, sans-serif; font-size: 10pt; line-height: 1.45;
       margin: 1.5em auto; max-width: 46em; padding: 0 1em; color: #222; background: #fff; }
h1 { font-size: 16pt; color: #1e3c78; border-bottom: 2px solid #1e3c78; padding-bottom: 0.2em; }
h2 { font-size: 12pt; color: #1e3c78; margin-top: 1.6em; }
dt { font-weight: bold; margin-top: 0.6em; }
dd { margin-left: 1.5em; }
pre, code { font-family: "Courier New", monospace; font-size: 9.5pt; }
pre { background: #f3f1e8; border: 1px solid #ccc; padding: 0.6em; }
.note { background: #fff6dc; border-left: 4px solid #d9a400; padding: 0.4em 0.8em; }
.menu { font-weight: bold; }
</style>
</head>
<body>
<h1>Pallimor help</h1>
<p>%(version)s</p>

<h2>What Pallimor does</h2>
<p>Pallimor shows a blank message form on the screen and lets you type straight onto it.
When the message is filled in, Pallimor saves only the typed text, in a small text file that
can be sent over a narrow link such as a radio data channel. The receiving station opens that
file with Pallimor and sees the same form with the same text. A form can also be saved as a
picture or printed.</p>
<p>Each form is described by a <em>definitions file</em> (<code>.defs</code>): it names the
picture of the blank form and gives the place of every field on it. Both stations need the
same definitions file and picture.</p>

<h2>Workspace folders</h2>
<p>When Pallimor starts it makes four folders in the folder it is started in (folders that
already exist are left as they are):</p>
<dl>
<dt>Templates</dt><dd>Definitions files and their pictures. A received message is matched with its form here.</dd>
<dt>Incoming</dt><dd>Put message files that arrive from other stations here.</dd>
<dt>Outgoing</dt><dd>Messages you save to send are proposed here.</dd>
<dt>Completed messages</dt><dd>Pictures of finished forms are proposed here.</dd>
</dl>
<p>The form shown at start-up comes from <code>Default.defs</code> in the start folder.</p>

<h2>Menu commands</h2>
<h3>File</h3>
<dl>
<dt class="menu">Open message form template (Ctrl+T)</dt>
<dd>Pick a definitions file (the dialog opens in <em>Templates</em>). The form is replaced by
the new one, with empty fields. If you have typed text that is not saved, Pallimor asks
first.</dd>
<dt class="menu">Clear message form</dt>
<dd>Empties every field, and the file name box at the bottom right.</dd>
<dt class="menu">Open received text file (Ctrl+O)</dt>
<dd>Opens a message file from another station and puts its text onto the form. The dialog
lists message files (<code>.plr</code> and <code>.txt</code>) first. See
<a href="#receive">Receiving a message</a>.</dd>
<dt class="menu">Show message as text (Ctrl+Shift+T)</dt>
<dd>Shows the message in a window of its own as plain text: the form's name, then one line
for each field, its name and its text (a field without a name in the form's
<code>.fields</code> file is called <em>Field 1</em>, <em>Field 2</em>, ...). Select and copy
any part of it (Ctrl+A selects all, Ctrl+C copies), or use its buttons: <em>Copy</em> puts the
whole text on the clipboard, <em>Save as .txt</em> saves it as a text file (proposed in
<em>Completed messages</em>), <em>Print</em> prints it as text on as many pages as it takes.
Tab moves between the text and the buttons; Esc closes the window. The form itself is not
changed. A screen reader reads it top to bottom, and reads each field box of the form by its
field's name.</dd>
<dt class="menu">Save message text to send (Ctrl+S)</dt>
<dd>Saves the text of every field in a message file (extension <code>.plr</code>), proposed in
<em>Outgoing</em>. If a file of that name exists, Pallimor asks before replacing it; a
read-only file is never replaced.</dd>
<dt class="menu">Save entire message form (Ctrl+G)</dt>
<dd>Saves a picture (GIF) of the whole filled-in form, proposed in <em>Completed
messages</em>; <code>.gif</code> is added to the name, and replacing a file asks first. A form
that fits the window is saved as the window shows it; a larger one is saved whole, at the
picture's own size, whatever part of it is scrolled into view.</dd>
<dt class="menu">Print message form (Ctrl+P)</dt>
<dd>Prints the whole form on one page, fitted to the paper in its own proportions.</dd>
</dl>
<p>The marks you see on the screen (the tint of the field you are typing in, the mark of a
field that holds more than it shows) are never in the picture or on paper.</p>
<h3>Options</h3>
<dl>
<dt class="menu">Font</dt>
<dd>Choose the font of the fields. The choice lasts until another form is opened or a
message is received; the fields then go back to the small standard font.</dd>
</dl>
<h3>Help</h3>
<dl>
<dt class="menu">PLR Help</dt><dd>Opens this page (<code>PLRhelp.htm</code> in the start folder).</dd>
<dt class="menu">About...</dt><dd>Shows the program's name and version.</dd>
</dl>

<h2>Sending a message</h2>
<ol>
<li>Open the form you need (<span class="menu">File &gt; Open message form template</span>), or use the one shown at start-up.</li>
<li>Fill in the fields. The first field has the cursor when the form opens; <em>Tab</em>
moves to the next field (see <a href="#keyboard">The keyboard</a>), or click into a field.
Text wraps at the field's right edge.</li>
<li>Choose <span class="menu">File &gt; Save message text to send</span> and give the file a name (the dialog opens in <em>Outgoing</em>).</li>
<li>Carry the file over the link the way your station does it.</li>
</ol>
<p class="note">A backtick (<code>`</code>) or a Ctrl-Z character cannot be sent: the backtick
separates the fields in the message file. Pallimor refuses to save a message that contains
one; remove it and save again.</p>

<h2 id="receive">Receiving a message</h2>
<ol>
<li>Put the received file into <em>Incoming</em>.</li>
<li>Choose <span class="menu">File &gt; Open received text file</span> and pick the file.</li>
<li>A second dialog opens in <em>Templates</em> with the name of the message's definitions file
already filled in. Press <em>Open</em> to confirm it.</li>
<li>The form appears with the received text in its fields. The name of the received file shows
at the bottom right of the window.</li>
</ol>
<p>If a received text is longer than its field can show, Pallimor says which fields hold more
and marks them in orange; click into such a field and move the cursor through it (arrow keys,
Ctrl+End) to read all of it.</p>
<p>If the definitions file is not in <em>Templates</em>, copy it there from the sending station
(with its picture) and open the message again. Cancelling the second dialog opens the form of
that name from <em>Templates</em> all the same. A field the sender left empty shows one space.</p>

<h2 id="keyboard">The keyboard</h2>
<p>Pallimor can be used without a mouse.</p>
<dl>
<dt>Tab, Shift+Tab</dt><dd>The next field, the one before (in the order of the message's
texts; after the last comes the first again). The field with the cursor is tinted light
blue.</dd>
<dt>Ctrl+Tab</dt><dd>Types a tab character into the field.</dd>
<dt>Enter</dt><dd>A new line in a field of several lines; in a field one line high it moves
on, as Tab does.</dd>
<dt>Alt+F, Alt+O, Alt+H</dt><dd>Open the File, Options and Help menus.</dd>
<dt>Ctrl+T, Ctrl+O, Ctrl+S, Ctrl+G, Ctrl+P</dt><dd>Open message form template, Open received
text file, Save message text to send, Save entire message form, Print message form.</dd>
<dt>Ctrl+Shift+T</dt><dd>Show message as text.</dd>
<dt>Ctrl+Page Down, Ctrl+Page Up</dt><dd>Scroll a large form down and up, wherever the cursor
is.</dd>
<dt>Alt+F4</dt><dd>Closes Pallimor. If you have typed text that is not saved, it asks first;
<em>No</em> keeps everything as it was.</dd>
</dl>

<h2>Large forms</h2>
<p>A form larger than the window (a scanned A4 page, for example) gets scroll bars where it
does not fit; the mouse wheel scrolls it too (with Shift, sideways), and a larger or maximized
window shows more of it. A field that gets the cursor is scrolled into view. The file name box
stays at the bottom right of the window.</p>

<h2>When a field is full</h2>
<p>A field takes only as much text as its box can show. When you type beyond that, Pallimor
sounds a short beep, tints the field and says so under it; a paste that does not fit takes
what fits and says how many characters were left out. Nothing else is lost: shorten the
text, or put the rest into another field.</p>
<p>A field can still hold more than it shows, from a received message or after choosing a
larger font. It is marked in orange; before saving the form's picture or printing it,
Pallimor names such fields and asks, because the picture can only show what the boxes
show.</p>

<h2>The message text file</h2>
<p>The file holds the bare name of the definitions file, then the text of each field in order.
Every item is closed by a backtick; an empty field is sent as one space. There is nothing else
in the file. Example for the short note form:</p>
<pre>%(message)s</pre>
<p>Keep messages short: the link is slow. Pallimor reads at most 1,048,576 characters of a
received file and says so when a file is longer.</p>

<h2>Definitions files</h2>
<p>A definitions file is a plain text file. It starts with the file name of the form's picture,
then a comma, then four numbers for each field: <em>x, y, width, height</em> in pixels,
measured from the picture's top-left corner. All values are separated by commas; line breaks
after a comma are allowed. The group <code>0,0,0,0</code> ends the list. The order of the fields
is the order in which their texts travel.</p>
<pre>%(example)s</pre>
<p>The picture may be PNG, GIF, JPEG, BMP, TIFF or a Windows metafile (WMF or EMF); a metafile
is shown at its physical size. Pallimor looks at what the file holds, not at its name, and
refuses any other kind of file, and a picture larger than 64 megapixels or 32767 pixels a side.
Keep the picture in the same folder as the definitions file: a picture name without a folder
is looked up beside the definitions file.</p>
<p>When a form is opened, Pallimor tells the form's author in one message what looks like a
mistake in its definitions file: fields that lie wholly outside the picture or have no width
or height, a last group of fewer than four numbers (then the closing <code>0,0,0,0</code> is
missing), and a picture name followed by numbers separated by spaces instead of commas. The
form is still built as the file says, so the field numbers in the message are those you see.</p>
<h3 id="names">The field names file</h3>
<p>Beside a definitions file there may be a <em>field names file</em> of the same name ending
in <code>.fields</code> (<code>Short_note.fields</code> for <code>Short_note.defs</code>). It is
a plain text file with one line per field, in the order of the definitions file: the field's
name and, after a tab, its kind if it has one (<code>date</code>, <code>time</code>,
<code>callsign</code>, <code>operator</code> or <code>number</code>). Pallimor speaks of a
field by its name in its warnings, as in "Subject (field 3)"; a field whose line is empty or
missing, or a form without the file, is known by its number. The names never travel in a
message, and stations without the file work as before. Example for the short note form:</p>
<pre>%(names)s</pre>

<h2 id="maker">Making a form from a scan</h2>
<p>The <em>Pallimor Form Maker</em> (Start menu "Pallimor Form Maker", <code>FormMaker.exe</code>
beside Pallimor, or <code>pallimor-forms</code> on Linux) makes the definitions file for a
blank paper form:</p>
<ol>
<li>Scan the blank form (150 or 300 dpi) and put the picture into <em>Templates</em>.</li>
<li>In the Form Maker, <span class="menu">File &gt; Open</span> (Ctrl+O) the picture.</li>
<li>Ctrl+F finds the ruled boxes and proposes a field inside each, below or beside its printed
label. Keep, delete (Delete) or adjust what was found.</li>
<li>Drag on an empty place to draw a field; drag a field to move it, its edges to resize it;
the arrow keys move the selected field by one pixel, Shift+arrows resize it. Every field shows
its number, the order of its text in a message: Ctrl+Up and Ctrl+Down move a field earlier or
later, "Number in reading order" numbers them top to bottom.</li>
<li>Name the fields: select a field and press Enter (or double-click it), type its name,
choose its kind if it has one and press Enter for OK (Escape cancels). A name is one line of at
most 60 characters without a tab. The status line shows the selected field's number, name and
kind; Ctrl+Z takes a name back like any other change, and a name stays with its field when the
order changes.</li>
<li>F5 shows the form as Pallimor will: type sample text to see what fits; Escape goes back.</li>
<li>Save it into <em>Templates</em> (Ctrl+Shift+S). The Form Maker tells fields outside the
picture, overlapping fields and a file too long for older stations first. Give the other
stations the definitions file, its picture and its names file.</li>
</ol>
<p>Saving writes the <a href="#names">field names file</a> beside the definitions file
whenever a field has a name or a kind. When no field has one, no names file is written; only
when you took away every name of a form whose names file the Form Maker read or wrote is that
file saved empty, so the names do not come back. If the names file cannot be written (it is
read-only, for example), the Form Maker says so: the definitions file is saved all the same,
and the names wait to be saved again.</p>
<p>Changing the number or the order of the fields of a form other stations already use makes
their messages land in the wrong fields: the Form Maker asks first and proposes a new name.</p>

<h2>Sample forms</h2>
<dl>
%(samples)s
</dl>
<p><code>Incoming/Sample_message.txt</code> is a received general message to try the
receiving steps with.</p>
</body>
</html>
""" % {"version": html.escape(VERSION), "example": example, "message": message,
       "names": html.escape(fields_text(FORMS["short_note"]).replace("\r\n", "\n").rstrip("\n")),
       "samples": "\n".join(samples)}
    return page.replace("\n", "\r\n").encode("cp1252")


# ---- Output and self-check -----------------------------------------------------------
def parse_defs(path):
    text = open(path, "rb").read().decode("cp1252").replace("\r\n", "\n")
    tokens = [t for t in text.split(",") if t]
    name, numbers = tokens[0], [int(t.strip()) for t in tokens[1:]]
    rects = []
    for i in range(0, len(numbers) - 3, 4):
        group = tuple(numbers[i:i + 4])
        if group == (0, 0, 0, 0):
            break
        rects.append(group)
    return name, rects


def check_boxes(img, rects):
    """Each rectangle must be white inside and ringed by the dark border."""
    px = img.convert("RGB").load()
    for x, y, w, h in rects:
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                assert px[xx, yy] == WHITE, ("interior not white", (x, y, w, h), (xx, yy))
        ring = [(xx, y - 1) for xx in range(x - 1, x + w + 1)] + \
               [(xx, y + h) for xx in range(x - 1, x + w + 1)] + \
               [(x - 1, yy) for yy in range(y, y + h)] + [(x + w, yy) for yy in range(y, y + h)]
        for p in ring:
            assert px[p] == INK, ("border missing", (x, y, w, h), p)


def check_no_overlap(rects):
    for i, a in enumerate(rects):
        for b in rects[i + 1:]:
            # Boxes including their borders must not touch.
            assert (a[0] + a[2] + 1 < b[0] - 1 or b[0] + b[2] + 1 < a[0] - 1 or
                    a[1] + a[3] + 1 < b[1] - 1 or b[1] + b[3] + 1 < a[1] - 1), (a, b)


def main():
    if os.path.isdir(ROOT):
        shutil.rmtree(ROOT)
    templates = os.path.join(ROOT, "Templates")
    os.makedirs(templates)
    os.makedirs(os.path.join(ROOT, "Incoming"))

    for key, form in FORMS.items():
        folders = [templates] + ([ROOT] if form["defs"] == "Default.defs" else [])
        img = draw_png(form)
        for folder in folders:
            img.save(os.path.join(folder, form["picture"]), optimize=True)
            with open(os.path.join(folder, form["defs"]), "wb") as f:
                f.write(defs_text(form).encode("cp1252"))
            with open(os.path.join(folder, fields_name(form)), "wb") as f:
                f.write(fields_text(form).encode("cp1252"))

    draw_wmf(WMF_FORM, os.path.join(templates, WMF_FORM["picture"]))
    with open(os.path.join(templates, WMF_FORM["defs"]), "wb") as f:
        f.write(defs_text(WMF_FORM).encode("cp1252"))
    with open(os.path.join(templates, fields_name(WMF_FORM)), "wb") as f:
        f.write(fields_text(WMF_FORM).encode("cp1252"))

    with open(os.path.join(ROOT, "Incoming", "Sample_message.txt"), "wb") as f:
        f.write(message_bytes("Default.defs", SAMPLE_MESSAGE))
    with open(os.path.join(ROOT, "PLRhelp.htm"), "wb") as f:
        f.write(help_page())

    # Read back what was written, as the program would, and hold it against the pictures.
    for form in list(FORMS.values()) + [WMF_FORM]:
        name, rects = parse_defs(os.path.join(templates, form["defs"]))
        assert name == form["picture"] and len(rects) == len(form["fields"])
        check_no_overlap(rects)
        w, h = form["size"]
        assert all(0 < x and 0 < y and x + rw < w and y + rh < h for x, y, rw, rh in rects)
        if name.endswith(".png"):
            img = Image.open(os.path.join(templates, name))
            assert img.size == form["size"]
            check_boxes(img, rects)
    assert len(SAMPLE_MESSAGE) == len(FORMS["general_message"]["fields"])
    print("sample workspace written to", os.path.normpath(ROOT))


if __name__ == "__main__":
    sys.exit(main())
