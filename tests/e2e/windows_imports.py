"""What a Windows exe needs of Windows: its imports and its header's versions, read from the file,
checked against packaging/windows-imports.txt and the oldest Windows stated in CMakeLists.txt."""

import os
import re
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIST = os.path.join(ROOT, "packaging", "windows-imports.txt")
CMAKE_LISTS = os.path.join(ROOT, "CMakeLists.txt")

# The names the list uses, as (major, minor) NT versions.
WINDOWS = {"NT4": (4, 0), "2000": (5, 0), "XP": (5, 1), "XP-x64": (5, 2), "Vista": (6, 0),
           "7": (6, 1), "8": (6, 2), "8.1": (6, 3), "10": (10, 0)}
MACHINES = {0x14C: "win32", 0x8664: "win64"}


class PeError(Exception):
    pass


class Pe:
    """The parts of a PE file the checks need: machine, header versions, imports."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        data = self.data
        if data[:2] != b"MZ":
            raise PeError("%s is not an exe" % path)
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("%s has no PE header" % path)
        machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        self.arch = MACHINES.get(machine, "unknown")
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        if magic not in (0x10B, 0x20B):
            raise PeError("%s: unknown optional header 0x%x" % (path, magic))
        self.wide = magic == 0x20B
        self.os_version = struct.unpack_from("<HH", data, optional + 40)
        self.subsystem_version = struct.unpack_from("<HH", data, optional + 48)
        directories = optional + (112 if self.wide else 96)
        self.import_rva = struct.unpack_from("<I", data, directories + 8)[0]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((address, max(size, raw_size), raw))

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise PeError("address 0x%x is in no section" % rva)

    def string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imports(self):
        """[(dll in lower case, function name or "@ordinal")], in the file's order."""
        found = []
        if not self.import_rva:
            return found
        descriptor = self.offset(self.import_rva)
        thunk_size, ordinal_flag = (8, 1 << 63) if self.wide else (4, 1 << 31)
        while True:
            lookup, _, _, name, first = struct.unpack_from("<IIIII", self.data, descriptor)
            if not (lookup or name or first):
                return found
            dll = self.string(name).lower()
            thunk = self.offset(lookup or first)
            while True:
                value = struct.unpack_from("<Q" if self.wide else "<I", self.data, thunk)[0]
                if not value:
                    break
                if value & ordinal_flag:
                    found.append((dll, "@%d" % (value & 0xFFFF)))
                else:
                    found.append((dll, self.string((value & 0x7FFFFFFF) + 2)))
                thunk += thunk_size
            descriptor += 20


def version_name(version):
    names = [name for name, v in WINDOWS.items() if v == tuple(version)]
    return names[0] if names else "%d.%d" % tuple(version)


def oldest_windows(cmake_lists=CMAKE_LISTS):
    """{"win32": (5, 1), ...} from PALLIMOR_OLDEST_WINDOWS, the one place it is written."""
    with open(cmake_lists) as f:
        match = re.search(r'set\(PALLIMOR_OLDEST_WINDOWS "([^"]*)"\)', f.read())
    if not match:
        raise PeError("no PALLIMOR_OLDEST_WINDOWS in %s" % cmake_lists)
    stated = {}
    for entry in match.group(1).split(";"):
        arch, major, minor = re.fullmatch(r"(\w+)=(\d+)\.(\d+)", entry).groups()
        stated[arch] = (int(major), int(minor))
    return stated


def read_list(lines):
    """{(dll, function): (major, minor)} from the lines of the list; a line it cannot read is an
    error naming it."""
    known = {}
    for number, line in enumerate(lines, 1):
        text = line.split(" #", 1)[0].strip()
        if not text or text.startswith("#"):
            continue
        fields = text.split()
        if len(fields) != 3 or fields[2] not in WINDOWS:
            raise PeError("line %d of the import list is not 'dll function oldest' with oldest one "
                          "of %s: %r" % (number, ", ".join(WINDOWS), line))
        known[(fields[0].lower(), fields[1])] = WINDOWS[fields[2]]
    return known


def import_faults(imported, known, oldest):
    """The faults of a set of imports against the list, for a program whose oldest Windows is
    `oldest`: one sentence each, naming the functions."""
    missing = sorted("%s!%s" % key for key in set(imported) if key not in known)
    newer = sorted("%s!%s (%s)" % (key + (version_name(known[key]),))
                   for key in set(imported) if key in known and known[key] > oldest)
    faults = []
    if missing:
        faults.append("imports functions not in packaging/windows-imports.txt: " + ", ".join(missing))
    if newer:
        faults.append("imports functions newer than Windows %s: %s"
                      % (version_name(oldest), ", ".join(newer)))
    return faults


def header_faults(pe, oldest):
    faults = []
    for what, version in (("OS", pe.os_version), ("subsystem", pe.subsystem_version)):
        if tuple(version) != oldest:
            faults.append("its header's %s version is %d.%d, not %d.%d"
                          % ((what,) + tuple(version) + oldest))
    return faults


def check_exe(path, list_path=LIST, cmake_lists=CMAKE_LISTS):
    """Every fault of the exe at `path`: functions missing from the list or newer than its
    architecture's oldest Windows, and header versions other than that Windows."""
    pe = Pe(path)
    stated = oldest_windows(cmake_lists)
    if pe.arch not in stated:
        return ["%s is for %s, which has no oldest Windows in CMakeLists.txt" % (path, pe.arch)]
    with open(list_path) as f:
        known = read_list(f)
    oldest = stated[pe.arch]
    return header_faults(pe, oldest) + import_faults(pe.imports(), known, oldest)
