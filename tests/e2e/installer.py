"""The Windows setup program as a user meets it: a silent install into a fresh Wine prefix,
the Start-menu entry started as a user starts it (also with the workspace removed, or a file
in its place), a second install over a workspace the operator has used, and a silent
uninstall. The workspace must come through both untouched."""

import glob
import os
import shutil
import subprocess

import desktop
from desktop import Failure, check
from station import WORKSPACE_FOLDERS, Station, pe_arch, wait_for_file, workspace_listing

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pallimor"
STARTER = "PallimorStarter.exe"
MAKER = "FormMaker.exe"
MAKER_WINDOW = "Pallimor Form Maker - no form"
PROGRAM_FILES = ["Pallimor.exe", MAKER, STARTER, "README.txt", "Uninstall.exe"]
WORKSPACE_FILES = ["Default.defs", "general_message.png", "PLRhelp.htm",
                   "Templates/Default.defs", "Templates/Short_note.defs",
                   "Incoming/Sample_message.txt"]
# The starter's message box when it cannot make the workspace.
STARTER_CAPTION = "Pallimor"


def differences(before, after):
    """The lines of two workspace listings that differ."""
    gone = sorted(set(before.splitlines()) - set(after.splitlines()))
    new = sorted(set(after.splitlines()) - set(before.splitlines()))
    return "before only: %s; after only: %s" % (gone, new)


class Prefix:
    """A Wine prefix of the scenario's own, with a home of its own, so the user's real
    Documents folder is never touched."""

    def __init__(self, run):
        self.home = os.path.join(run.scratch, "home")
        os.makedirs(self.home)
        self.path = os.path.join(self.home, "wine")
        run.prefixes.append(self.path)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("PALLIMOR_")}
        self.env.update(HOME=self.home, WINEPREFIX=self.path, WINEDEBUG="-all",
                        # No desktop menu entries written for the Start-menu entry.
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        self.log = os.path.join(run.folder, "wine-setup.log")
        self.wine("wineboot", "-i", timeout=120)
        # Frames drawn by Wine, as in the rest of the suite (there is no window manager).
        self.wine("wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                  "/d", "N", "/f")
        users = [u for u in glob.glob(os.path.join(self.path, "drive_c", "users", "*"))
                 if os.path.basename(u) != "Public"]
        check(len(users) == 1, "the prefix has no single user folder: %s" % users)
        self.user = users[0]
        self.programs = os.path.join(self.user, "AppData", "Local", "Programs", "Pallimor")
        self.workspace = os.path.join(self.user, "Documents", "Pallimor")
        menu = os.path.join(self.user, "AppData", "Roaming", "Microsoft", "Windows",
                            "Start Menu", "Programs")
        self.entry = os.path.join(menu, "Pallimor.lnk")
        self.maker_entry = os.path.join(menu, "Pallimor Form Maker.lnk")

    def wine(self, *command, timeout=60):
        with open(self.log, "ab") as log:
            done = subprocess.run(list(command), env=self.env, cwd=self.home, stdout=log,
                                  stderr=log, stdin=subprocess.DEVNULL, timeout=timeout)
        return done.returncode

    def settle(self):
        """Waits for every process of the prefix: the uninstaller runs on from a copy."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=60)

    def registered(self):
        done = subprocess.run(["wine", "reg", "query", UNINSTALL_KEY], env=self.env,
                              capture_output=True, text=True, timeout=60)
        values = {}
        for line in done.stdout.splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2]
        return values

    def install(self, setup):
        check(self.wine("wine", setup, "/S") == 0, "the silent install of %s failed" % setup)
        self.settle()


def sample_files(samples):
    """Every file of the sample workspace, as paths relative to it."""
    found = []
    for top, _, files in os.walk(samples):
        found += [os.path.relpath(os.path.join(top, name), samples) for name in files]
    return sorted(found)


def same_files(samples, folder, names):
    """The names of `names` that `folder` lacks or holds with other bytes than `samples`."""
    wrong = []
    for name in names:
        path = os.path.join(folder, name)
        with open(os.path.join(samples, name), "rb") as f:
            wanted = f.read()
        if not os.path.isfile(path) or open(path, "rb").read() != wanted:
            wrong.append(name)
    return wrong


def check_installed(prefix, exe, version, samples, what):
    for name in PROGRAM_FILES:
        check(os.path.isfile(os.path.join(prefix.programs, name)),
              "%s: the program folder lacks %s" % (what, name))
    for name in ("Pallimor.exe", MAKER, STARTER):
        built = os.path.join(os.path.dirname(exe), name)
        with open(os.path.join(prefix.programs, name), "rb") as f, open(built, "rb") as g:
            check(f.read() == g.read(), "%s: the installed %s is not this build's" % (what, name))
    copies = same_files(samples, os.path.join(prefix.programs, "Samples"), sample_files(samples))
    check(not copies, "%s: the program folder's sample copies lack or differ in %s"
          % (what, copies))
    for name in WORKSPACE_FILES:
        check(os.path.isfile(os.path.join(prefix.workspace, name)),
              "%s: the workspace lacks %s" % (what, name))
    check(not os.path.exists(os.path.join(prefix.workspace, "Pallimor.exe")),
          "%s: the program was put into the workspace" % what)
    for entry in (prefix.entry, prefix.maker_entry):
        check(os.path.isfile(entry), "%s: no Start-menu entry %s" % (what, entry))
    values = prefix.registered()
    wanted = {"DisplayName": "Pallimor", "DisplayVersion": version, "Publisher": "Pallimor"}
    for name, value in wanted.items():
        check(values.get(name) == value, "%s: the uninstall entry's %s is %r, not %r"
              % (what, name, values.get(name), value))
    check("Uninstall.exe" in values.get("UninstallString", ""),
          "%s: the uninstall entry names no uninstaller: %r" % (what, values))


def make_other_setup(build, arch):
    """The other architecture's setup program, made from its build beside this one."""
    other = {"win64": "win32", "win32": "win64"}[arch]
    folder = os.path.join(os.path.dirname(build), other)
    if not os.path.isfile(os.path.join(folder, "Pallimor.exe")):
        return None
    subprocess.run(["cpack", "-G", "NSIS"], cwd=folder, capture_output=True, check=True)
    found = glob.glob(os.path.join(folder, "package", "pallimor-*-%s-setup.exe" % other))
    return found[0] if found else None


def start_from_entry(run, prefix, caller, name):
    """The program started from its Start-menu entry by a caller in the folder `caller`."""
    command = ["wine", "start", "/unix", prefix.entry]
    s = Station(run, name, None, prefix.workspace, command=command, env=prefix.env, cwd=caller,
                detached=True)
    run.stations.append(s)
    try:
        s.start()
    except FileNotFoundError as error:
        raise Failure("the program started from its entry has no workspace: %s" % error)
    return s


def start_maker_from_entry(run, prefix, caller):
    """The Form Maker from its own entry: its window comes up, and it closes with nothing
    asked, as nothing was changed."""
    before = set(desktop.windows_named(MAKER_WINDOW))
    with open(prefix.log, "ab") as log:
        subprocess.run(["wine", "start", "/unix", prefix.maker_entry], env=prefix.env,
                       cwd=caller, stdin=subprocess.DEVNULL, stdout=log, stderr=log, timeout=60)
    window = desktop.wait_for_window(MAKER_WINDOW, 60, exclude=before)
    desktop.wait_stable(timeout=3)
    run.shot("form-maker-from-entry")
    desktop.xdotool("windowfocus", "--sync", window, check=False)
    desktop.key("alt+F4")
    desktop.wait_until_gone(window, 20, "the Form Maker to close")
    prefix.settle()
    check_caller_untouched(caller, "after the Form Maker's entry")


def check_caller_untouched(caller, what):
    left = os.listdir(caller)
    check(not left, "%s: the caller's folder got %s" % (what, left))


def close_starter_box(run, shot, process=None):
    """The starter's message box, shot and closed with Enter."""
    box = desktop.wait_for_window(STARTER_CAPTION, 30, process=process)
    desktop.wait_stable(timeout=3)
    run.shot(shot)
    desktop.xdotool("windowfocus", "--sync", box, check=False)
    desktop.key("Return")
    desktop.wait_until_gone(box, 10, "the starter's message box to close")


def refused_program(run, prefix, caller):
    """A program name reaching out of the program folder: the starter says so, makes no
    workspace, starts nothing and ends with a failure."""
    starter = os.path.join(prefix.programs, STARTER)
    with open(prefix.log, "ab") as log:
        process = subprocess.Popen(["wine", starter, "..\\Pallimor\\Pallimor.exe"],
                                   env=prefix.env, cwd=caller, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=log)
    close_starter_box(run, "refused-program", process)
    code = process.wait(timeout=30)
    check(code != 0, "the starter ended with exit code 0 after refusing a program")
    check(not os.path.exists(prefix.workspace),
          "the starter made the workspace for a program it refused")
    check_caller_untouched(caller, "with a refused program name")


def workspace_in_the_way(run, prefix, caller):
    """A file where the workspace should be: the entry says so and starts nothing."""
    with open(prefix.workspace, "wb") as f:
        f.write(b"not a folder")
    before = set(desktop.windows_named(desktop.TITLE))
    # To a file, not a pipe: the starter holds what it inherits open while its box is up.
    with open(prefix.log, "ab") as log:
        subprocess.run(["wine", "start", "/unix", prefix.entry], env=prefix.env, cwd=caller,
                       stdin=subprocess.DEVNULL, stdout=log, stderr=log, timeout=60)
    close_starter_box(run, "workspace-in-the-way")
    prefix.settle()
    check(set(desktop.windows_named(desktop.TITLE)) <= before,
          "the program started although its workspace could not be made")
    check_caller_untouched(caller, "with a file in the workspace's place")
    with open(prefix.workspace, "rb") as f:
        check(f.read() == b"not a folder", "the file in the workspace's place was changed")
    os.remove(prefix.workspace)


def installer(run, exe, version, build, arch, samples):
    setup = os.path.join(build, "package", "pallimor-%s-%s-setup.exe" % (version, arch))
    check(os.path.isfile(setup), "no setup program %s" % setup)
    prefix = Prefix(run)

    # Another install first, where there is one: this one must replace it.
    other = make_other_setup(build, arch)
    if other:
        prefix.install(other)
        print("    installed %s first" % os.path.basename(other), flush=True)
    prefix.install(setup)
    check_installed(prefix, exe, version, samples, "after the install")
    for name in ("Pallimor.exe", MAKER, STARTER):
        installed = pe_arch(os.path.join(prefix.programs, name))
        check(installed == arch, "the installed %s is the %s one, not %s"
              % (name, installed, arch))

    # Started from its entry by a caller in another folder, with the workspace gone: the
    # workspace is made again with the samples, and the caller's folder stays as it was.
    caller = os.path.join(prefix.home, "caller")
    os.makedirs(caller)
    shutil.rmtree(prefix.workspace)
    refused_program(run, prefix, caller)
    workspace_in_the_way(run, prefix, caller)
    s = start_from_entry(run, prefix, caller, "entry")
    check(len(s.fields) == 12, "the form shown is not the sample form: %d fields"
          % len(s.fields))
    remade = same_files(samples, prefix.workspace, sample_files(samples))
    check(not remade, "the workspace made again lacks or differs in %s" % remade)
    for folder in WORKSPACE_FOLDERS:
        check(os.path.isdir(os.path.join(prefix.workspace, folder)),
              'the program started from its entry made no "%s" in the workspace' % folder)
    check_caller_untouched(caller, "with the workspace removed")
    s.type_into(1, "Installed 1")
    s.menu("File", "Save message text to send")
    s.answer_file_dialog("Save file", "M1")
    wait_for_file(s.path("Outgoing", "M1.plr"))
    s.close()
    prefix.settle()  # the program has ended, not only its window

    # The operator's own form at start-up.
    with open(os.path.join(prefix.workspace, "Default.defs"), "wb") as f:
        f.write(b"general_message.png,21,60,300,19,0,0,0,0")
    with open(os.path.join(prefix.workspace, "Default.fields"), "wb") as f:
        f.write(b"To\r\n")  # the sample's names are for its own twelve fields
    used = workspace_listing(prefix.workspace)
    prefix.install(setup)
    check_installed(prefix, exe, version, samples, "after the second install")
    again = workspace_listing(prefix.workspace)
    check(again == used, "the second install changed the workspace: %s"
          % differences(used, again))

    # A used workspace is left as the operator keeps it: a removed form stays removed.
    os.remove(os.path.join(prefix.workspace, "Templates", "Short_note.defs"))
    used = workspace_listing(prefix.workspace)
    s = start_from_entry(run, prefix, caller, "entry-again")
    check(len(s.fields) == 1, "the operator's own Default.defs is not the form shown")
    s.close()
    prefix.settle()
    again = workspace_listing(prefix.workspace)
    check(again == used, "starting from the entry changed a used workspace: %s"
          % differences(used, again))
    check_caller_untouched(caller, "with the workspace there")

    start_maker_from_entry(run, prefix, caller)
    again = workspace_listing(prefix.workspace)
    check(again == used, "starting the Form Maker from its entry changed the workspace: %s"
          % differences(used, again))

    uninstaller = os.path.join(prefix.programs, "Uninstall.exe")
    check(prefix.wine("wine", uninstaller, "/S") == 0, "the silent uninstall failed")
    prefix.settle()
    left = os.listdir(prefix.programs) if os.path.exists(prefix.programs) else None
    check(left is None, "the uninstall left the program folder with %s" % left)
    for entry in (prefix.entry, prefix.maker_entry):
        check(not os.path.exists(entry), "the uninstall left the Start-menu entry %s" % entry)
    check(not prefix.registered(), "the uninstall left its entry in the installed programs")
    after = workspace_listing(prefix.workspace)
    check(after == used, "the uninstall changed the workspace: %s" % differences(used, after))
