"""The Debian package as a Debian user meets it: made by cpack, read by dpkg-deb, lintian and
desktop-file-validate, installed with apt, started from /usr/bin/pallimor by an ordinary user
on the suite's display, and removed again without touching that user's workspace."""

import os
import pwd
import secrets
import shlex
import shutil
import struct
import subprocess
import time
import urllib.parse

from PIL import Image

import desktop
from desktop import Failure, check
from station import WORKSPACE_FOLDERS, wait_for_file, workspace_listing

ICON_SIZES = (16, 22, 24, 32, 48, 64, 96, 128, 256)
APT_ENV = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "DEBIAN_FRONTEND": "noninteractive",
           "LC_ALL": "C"}
# Another apt run on this shared machine holds the lock for a while; wait for it.
APT = ["apt-get", "-y", "-o", "DPkg::Lock::Timeout=600"]
# The files of Debian's 32-bit Wine (wine32:i386). The user's runs hide them in a mount
# namespace of their own, to start as on a Debian 12 without the i386 architecture.
WINE32_FILES = ["/usr/lib/wine/wine", "/usr/lib/wine/wineserver32"]
WINE32_FOLDERS = ["/usr/lib/i386-linux-gnu/wine"]
USER_PATH = "/usr/local/bin:/usr/bin:/bin"
# Homes Windows cannot name as they are: Wine's current folder and prefix break on the quote,
# the program's 8-bit file names on letters outside its code page.
QUOTED_HOME = "O'Neil \"Sparks\" $USER"
FOREIGN_HOME = "Жанна Ø"


class NotApplicable(Exception):
    """The scenario has nothing to check in this build; not a failure."""



def wanted_files():
    files = ["usr/bin/pallimor", "usr/share/applications/pallimor.desktop",
             "usr/share/man/man1/pallimor.1.gz",
             "usr/bin/pallimor-forms", "usr/share/applications/pallimor-forms.desktop",
             "usr/share/man/man1/pallimor-forms.1.gz", "usr/share/pallimor/FormMaker.exe",
             "usr/share/doc/pallimor/copyright", "usr/share/doc/pallimor/changelog.gz",
             "usr/share/pallimor/Pallimor.exe", "usr/share/pallimor/Default.defs",
             "usr/share/pallimor/general_message.png", "usr/share/pallimor/PLRhelp.htm",
             "usr/share/pallimor/Templates/Short_note.defs",
             "usr/share/pallimor/Incoming/Sample_message.txt"]
    return files + ["usr/share/icons/hicolor/%dx%d/apps/pallimor.png" % (n, n)
                    for n in ICON_SIZES]


def keep(run, name, text):
    with open(os.path.join(run.folder, name), "w") as f:
        f.write(text)


def tool(run, log, command, **kw):
    """Runs a command, keeps its output in the results folder, returns (code, output)."""
    result = subprocess.run(command, capture_output=True, text=True, **kw)
    output = result.stdout + result.stderr
    keep(run, log, "$ %s\n%s" % (" ".join(command), output))
    return result.returncode, output


def make_and_inspect(run, build, version):
    deb = os.path.join(build, "package", "pallimor_%s_amd64.deb" % version)
    if os.path.exists(deb):
        os.remove(deb)
    code, _ = tool(run, "cpack-deb.log", ["cpack", "-G", "DEB"], cwd=build)
    check(code == 0 and os.path.isfile(deb), "cpack -G DEB made no %s" % deb)

    code, listing = tool(run, "dpkg-deb-c.txt", ["dpkg-deb", "-c", deb])
    check(code == 0, "dpkg-deb -c could not read the package")
    entries = [line.split()[5] for line in listing.splitlines() if line.strip()]
    paths = {e[2:].rstrip("/") for e in entries}
    missing = [f for f in wanted_files() if f not in paths]
    check(not missing, "the package lacks %s" % ", ".join(missing))
    # The launcher's layout under /usr, not the ZIP's folder.
    strays = sorted(p for p in paths if p and p != "usr" and not p.startswith("usr/"))
    check(not strays, "the package installs outside /usr: %s" % ", ".join(strays))
    not_root = [line for line in listing.splitlines() if line.split()[1] != "root/root"]
    check(not not_root, "files not owned by root: %s" % not_root[:3])

    code, depends = tool(run, "depends.txt", ["dpkg-deb", "-f", deb, "Depends"])
    names = {d.strip().split()[0] for d in depends.split(",") if d.strip()}
    check(code == 0 and {"wine", "wine64"} <= names, "Depends lacks wine or wine64: %r" % depends)
    check(":" not in depends, "Depends names a foreign architecture: %r" % depends)

    tree = os.path.join(run.scratch, "contents")
    subprocess.run(["dpkg-deb", "-x", deb, tree], check=True)
    for launcher, name in (("pallimor", "Pallimor"), ("pallimor-forms", "Pallimor Form Maker")):
        entry = os.path.join(tree, "usr/share/applications/%s.desktop" % launcher)
        code, output = tool(run, "desktop-file-validate-%s.txt" % launcher,
                            ["desktop-file-validate", entry])
        check(code == 0 and "error:" not in output,
              "desktop-file-validate %s: %s" % (launcher, output.strip()))
        with open(entry) as f:
            keys = dict(line.strip().split("=", 1) for line in f if "=" in line)
        for key, value in (("Name", name), ("Exec", launcher), ("Icon", "pallimor")):
            check(keys.get(key) == value, "the desktop entry %s has %s=%r"
                  % (launcher, key, keys.get(key)))
    for n in ICON_SIZES:
        with Image.open(os.path.join(tree, "usr/share/icons/hicolor/%dx%d/apps/pallimor.png"
                                     % (n, n))) as icon:
            check(icon.size == (n, n), "the %dx%d icon is %s" % (n, n, icon.size))

    code, output = tool(run, "lintian.txt", ["lintian", "--info", deb])
    errors = [line for line in output.splitlines() if line.startswith("E:")]
    check(not errors, "lintian reports errors: %s" % "; ".join(errors))
    check(code == 0, "lintian ended with %d: %s" % (code, output[-1000:]))
    return deb


def dpkg_status():
    """installed, config-files, ... or "" when dpkg has no record of the package."""
    result = subprocess.run(["dpkg-query", "-W", "-f", "${db:Status-Status}", "pallimor"],
                            capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else ""


def installed():
    return dpkg_status() not in ("", "not-installed")


def without_wine32(command):
    hide = ["mount --bind /dev/null %s" % f for f in WINE32_FILES if os.path.exists(f)]
    hide += ["mount -t tmpfs none %s" % d for d in WINE32_FOLDERS if os.path.isdir(d)]
    script = "set -e; %s; exec \"$@\"" % "; ".join(hide) if hide else 'exec "$@"'
    return ["unshare", "-m", "--propagation", "private", "sh", "-c", script, "sh"] + command


def pe32_header(path):
    """The start of a 32-bit (x86) Windows program: all the launcher reads before Wine."""
    with open(path, "wb") as f:
        f.write(b"MZ" + bytes(0x3A) + struct.pack("<I", 0x40) + b"PE\0\0"
                + struct.pack("<H", 0x14C) + bytes(0x100))




class User:
    """A throwaway login of our own, with a clean environment for what it runs."""

    def __init__(self, run):
        self.run = run
        self.name = "plmr-e2e-%d-%s" % (os.getpid(), secrets.token_hex(3))
        subprocess.run(["useradd", "-m", "-s", "/bin/bash", self.name], check=True,
                       capture_output=True)
        entry = pwd.getpwnam(self.name)
        self.uid, self.home = entry.pw_uid, entry.pw_dir
        self.prefix = os.path.join(self.home, ".local", "share", "pallimor", "wine")

    def command(self, *args, **env):
        """args run as the user with only these variables; one given as None is left unset."""
        values = {"HOME": self.home, "USER": self.name, "LOGNAME": self.name,
                  "DISPLAY": os.environ["DISPLAY"], "PATH": USER_PATH}
        values.update(env)
        return (["runuser", "-u", self.name, "--", "env", "-i"]
                + ["%s=%s" % kv for kv in values.items() if kv[1] is not None] + list(args))

    def folder(self, *parts):
        """A folder of the user's own below the home."""
        path = os.path.join(self.home, *parts)
        os.makedirs(path)
        os.chown(path, self.uid, -1)
        return path

    def end_wine(self, prefix=None):
        """Ends this user's Wine by its own prefix only."""
        prefix = prefix or self.prefix
        if os.path.isdir(prefix):
            subprocess.run(self.command("wineserver", "-k", WINEPREFIX=prefix),
                           env=APT_ENV, capture_output=True, cwd="/")
            self.wait_for_wine(prefix)

    def wait_for_wine(self, prefix=None):
        subprocess.run(self.command("timeout", "20", "wineserver", "-w",
                                    WINEPREFIX=prefix or self.prefix),
                       env=APT_ENV, capture_output=True, cwd="/")

    def remove(self):
        for _ in range(20):
            result = subprocess.run(["userdel", "-r", self.name], capture_output=True,
                                    text=True)
            # userdel -r warns that it found no mail spool; the login is gone all the same.
            if result.returncode == 0 or not self.exists():
                return
            time.sleep(0.5)  # a process of the user still ending
        raise Failure("userdel -r %s failed: %s" % (self.name, result.stderr.strip()))

    def exists(self):
        try:
            pwd.getpwnam(self.name)
            return True
        except KeyError:
            return False


def stand_in_opener(user):
    """The desktop's xdg-open as Wine's browser bridge meets it: it only notes what it was
    given. Returns the PATH that finds it first, and the file of its notes."""
    folder = user.folder("e2e-bin")
    notes = os.path.join(user.home, "xdg-open-notes.txt")
    opener = os.path.join(folder, "xdg-open")
    with open(opener, "w") as f:
        f.write("#!/bin/sh\nprintf '%%s\\n' \"$*\" >>%s\n" % shlex.quote(notes))
    os.chmod(opener, 0o755)
    return folder + ":" + USER_PATH, notes


def check_help_opened(station, notes):
    """PLR Help, as the operator picks it from the menu, hands the workspace's help page to
    the desktop's opener."""
    if os.path.exists(notes):
        os.remove(notes)
    station.menu("Help", "PLR Help")
    given = wait_for_file(notes, 20).decode("utf-8", "replace").splitlines()[0]
    station.shot("help-opened")
    path = given
    if given.startswith("file:"):
        path = urllib.parse.unquote(urllib.parse.urlparse(given).path)
    help_page = station.path("PLRhelp.htm")
    check(os.path.exists(path) and os.path.samefile(path, help_page),
          "PLR Help gave the browser %r, not %s" % (given, help_page))


def forget_help_association(run, user):
    """Leaves the prefix as launchers before the help association left theirs: no program
    for .htm, and a ready file that says nothing of it."""
    ready = os.path.join(user.prefix, ".pallimor-prefix-ready")
    with open(ready) as f:
        earlier = [line for line in f if line.strip() == "made without 32-bit Wine"]
    with open(ready, "w") as f:
        f.writelines(earlier)
    tool(run, "forget-htm.txt", without_wine32(user.command(
        "wine", "reg", "delete", r"HKLM\Software\Classes\.htm", "/f",
        WINEPREFIX=user.prefix, WINEDEBUG="-all")), env=APT_ENV, cwd="/")
    user.wait_for_wine()  # the server writes the registry as it ends
    with open(os.path.join(user.prefix, "system.reg"), encoding="utf-8",
              errors="replace") as f:
        check("[Software\\\\Classes\\\\.htm]" not in f.read(),
              "could not take the .htm association out of the user's prefix")


def check_started_in(station, what):
    for folder in WORKSPACE_FOLDERS:
        check(os.path.isdir(station.path(folder)), '%s: no folder "%s" in %s'
              % (what, folder, station.workspace))
    mismatch = desktop.mismatch_outside(desktop.grab(), station.origin, station.picture,
                                        station.fields)
    check(mismatch < 0.01, "%s: the form on screen differs in %.1f%% of its pixels"
          % (what, 100 * mismatch))


def form_maker_started(run, user):
    """The Form Maker's launcher: its window in the user's prefix, closed with nothing asked."""
    title = "Pallimor Form Maker - no form"
    before = set(desktop.windows_named(title))
    with open(os.path.join(run.folder, "form-maker-wine.log"), "ab") as log:
        process = subprocess.Popen(user.command("/usr/bin/pallimor-forms"), env=APT_ENV,
                                   cwd="/", stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    try:
        window = desktop.wait_for_window(title, 90, exclude=before, process=process)
        desktop.wait_stable(timeout=3)
        run.shot("form-maker-launcher")
        desktop.xdotool("windowfocus", "--sync", window, check=False)
        desktop.key("alt+F4")
        desktop.wait_until_gone(window, 20, "the Form Maker to close")
        check(process.wait(timeout=30) == 0, "pallimor-forms did not end with exit code 0")
    finally:
        if process.poll() is None:
            process.kill()
        user.end_wine()


def strays(folders):
    """Workspace folders made where they do not belong."""
    return [os.path.join(folder, name) for folder in folders for name in WORKSPACE_FOLDERS
            if os.path.lexists(os.path.join(folder, name))]


def unusual_homes(run, user, opener_path, notes):
    """HOME unset, relative, and holding quotes, spaces, a dollar sign or foreign letters:
    the program runs in that home's Pallimor, or the launcher says why in one sentence."""
    # Unset: the home of the password database. Started where a stray folder would show,
    # in an earlier launcher's prefix, made without the 32-bit Wine that is installed now.
    forget_help_association(run, user)
    station = run.station("home-unset", None, os.path.join(user.home, "Pallimor"),
                          env=APT_ENV, cwd=user.home,
                          command=user.command("/usr/bin/pallimor", HOME=None,
                                               PATH=opener_path))
    station.start()
    check_started_in(station, "HOME unset")
    check_help_opened(station, notes)
    check(station.close() == 0, "with HOME unset the program did not end with exit code 0")
    with open(os.path.join(run.folder, "home-unset-wine.log"), errors="replace") as f:
        said = [line for line in f if "xdg-open" in line]
    check(not said, "the launcher misses an xdg-open that is there: %s" % said)
    user.end_wine()

    # Relative: refused, not taken from wherever the launcher starts.
    astray = os.path.join(user.home, "ham-home")
    try:
        code, output = tool(run, "launcher-relative-home.txt",
                            user.command("timeout", "30", "/usr/bin/pallimor", HOME="ham-home"),
                            env=APT_ENV, cwd=user.home)
    finally:
        user.end_wine(os.path.join(astray, ".local", "share", "pallimor", "wine"))
    lines = output.strip().splitlines()
    check(code != 0 and len(lines) == 1 and "HOME" in lines[0] and "ham-home" in lines[0],
          "a relative HOME: exit %d, %r" % (code, output))
    check(not os.path.lexists(astray), "a relative HOME made a folder in the current one")

    # A prefix of another user's (root's here): Wine's own reason, not just "it failed".
    foreign_prefix = os.path.join(user.home, "roots-prefix")
    os.makedirs(foreign_prefix)
    code, output = tool(run, "launcher-others-prefix.txt",
                        user.command("timeout", "30", "/usr/bin/pallimor",
                                     PALLIMOR_WINEPREFIX=foreign_prefix),
                        env=APT_ENV, cwd=user.home)
    check(code != 0 and "not owned by you" in output,
          "a prefix of another user's: exit %d, %r" % (code, output))

    quoted = user.folder(QUOTED_HOME)
    quoted_prefix = os.path.join(quoted, ".local", "share", "pallimor", "wine")
    station = run.station("quoted-home", None, os.path.join(quoted, "Pallimor"), env=APT_ENV,
                          cwd=user.home, command=user.command("/usr/bin/pallimor",
                                                              HOME=quoted, PATH=opener_path))
    try:
        station.start()
        check_started_in(station, "HOME %r" % QUOTED_HOME)
        check_help_opened(station, notes)
        check(station.close() == 0, "in %r the program did not end with exit code 0" % quoted)

        # Another workspace in the same prefix, reached by PALLIMOR_WINEPREFIX.
        foreign = user.folder(FOREIGN_HOME)
        station = run.station("foreign-home", None, os.path.join(foreign, "Pallimor"),
                              env=APT_ENV, cwd=user.home,
                              command=user.command("/usr/bin/pallimor", HOME=foreign,
                                                   PALLIMOR_WINEPREFIX=quoted_prefix,
                                                   PATH=opener_path))
        station.start()
        check_started_in(station, "HOME %r" % FOREIGN_HOME)
        check_help_opened(station, notes)
        check(station.close() == 0, "in %r the program did not end with exit code 0" % foreign)
    finally:
        user.end_wine(quoted_prefix)

    places = [user.home, quoted, foreign]
    for prefix in (user.prefix, quoted_prefix):
        places += [os.path.join(prefix, "drive_c", "windows"),
                   os.path.join(prefix, "drive_c", "windows", "system32")]
    found = strays(places)
    check(not found, "workspace folders outside the workspace: %s" % ", ".join(found))


def debian_package(run, build, version, arch):
    if arch != "win64":
        raise NotApplicable("the Debian package holds the 64-bit program")
    check(os.geteuid() == 0, "the Debian package scenario installs with apt and makes a user: "
          "run it as root")
    deb = make_and_inspect(run, build, version)

    user = None
    station = None
    problems = []
    passed = False
    try:
        # --reinstall also replaces a copy a failed earlier run left installed.
        code, output = tool(run, "apt-install.log", APT + ["install", "--reinstall", deb],
                            env=APT_ENV)
        check(code == 0 and installed(), "apt-get install failed: %s" % output[-2000:])
        user = User(run)
        code, output = tool(run, "user-xdpyinfo.txt", user.command("xdpyinfo"), env=APT_ENV,
                            cwd="/")
        check(code == 0, "user %s cannot connect to %s: %s"
              % (user.name, os.environ["DISPLAY"], output.strip()[-500:]))
        code, _ = tool(run, "wine32-hidden.txt",
                       without_wine32(user.command("sh", "-c", "test ! -x /usr/lib/wine/wine")),
                       env=APT_ENV, cwd="/")
        check(code == 0, "32-bit Wine is still there in the user's mount namespace")

        workspace = os.path.join(user.home, "Pallimor")
        station = run.station("user", None, workspace, env=APT_ENV, cwd="/",
                              command=without_wine32(user.command("/usr/bin/pallimor")))
        picture = station.start()
        for name in ["Default.defs", "PLRhelp.htm", "Templates/Short_note.defs",
                     "Incoming/Sample_message.txt", "Outgoing", "Completed messages"]:
            path = station.path(name)
            check(os.path.exists(path), "the user's new workspace lacks %s" % name)
            check(os.lstat(path).st_uid == user.uid, "%s is not the user's own" % name)
        check(os.path.isdir(os.path.join(user.prefix, "drive_c")), "no Wine prefix of the user's")
        check(os.stat(user.prefix).st_uid == user.uid, "the Wine prefix is not the user's own")
        mismatch = desktop.mismatch_outside(desktop.grab(), station.origin, picture,
                                            station.fields)
        check(mismatch < 0.01, "the form on screen differs in %.1f%% of its pixels"
              % (100 * mismatch))

        user.end_wine()
        try:
            station.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure("the launcher did not end with the user's Wine")
        station.process = None
        # The launcher's first words name the help page when the desktop has nothing to
        # open it with.
        with open(os.path.join(run.folder, "user-wine.log"), errors="replace") as f:
            said = [line for line in f if "xdg-open" in line]
        if shutil.which("xdg-open", path=USER_PATH):
            check(not said, "the launcher misses an xdg-open that is there: %s" % said)
        else:
            check(len(said) == 1 and station.path("PLRhelp.htm") in said[0],
                  "without xdg-open the launcher said %r" % said)

        form_maker_started(run, user)

        opener_path, notes = stand_in_opener(user)
        unusual_homes(run, user, opener_path, notes)

        # Without 32-bit Wine a 32-bit program is refused before a prefix is made for it.
        pe32 = os.path.join(user.home, "pe32.exe")
        pe32_header(pe32)
        other_prefix = os.path.join(user.home, "prefix32")
        code, output = tool(run, "launcher-pe32.txt", without_wine32(user.command(
            "/usr/bin/pallimor", "--exe", pe32, PALLIMOR_WINEPREFIX=other_prefix)),
            env=APT_ENV, cwd="/")
        check(code != 0 and "32-bit Wine is missing" in output,
              "a 32-bit program without 32-bit Wine: exit %d, %r" % (code, output))
        check(not os.path.exists(other_prefix), "a prefix was made for the 32-bit program")
        # Nor can the prefix made without it run one, once 32-bit Wine is there.
        code, output = tool(run, "launcher-pe32-own-prefix.txt", user.command(
            "/usr/bin/pallimor", "--exe", pe32), env=APT_ENV, cwd="/")
        check(code != 0 and "made without 32-bit Wine" in output,
              "a 32-bit program in a 64-bit prefix: exit %d, %r" % (code, output))

        # An operator's own message, as the program saves it, beside the samples.
        subprocess.run(user.command("sh", "-c", "printf 'Default.defs`mine`' >"
                                    " \"$HOME/Pallimor/Outgoing/mine.txt\""),
                       env=APT_ENV, cwd="/", check=True)

        before = workspace_listing(workspace)
        keep(run, "workspace-before-removal.txt", before)
        for step in ("remove", "purge"):
            if step == "purge" and not installed():
                # With no conffiles, remove already left dpkg no record, and apt would not
                # know the name of a package it did not download.
                keep(run, "apt-purge.log", "nothing to purge: dpkg status %r\n" % dpkg_status())
            else:
                code, output = tool(run, "apt-%s.log" % step, APT + [step, "pallimor"],
                                    env=APT_ENV)
                check(code == 0, "apt-get %s failed: %s" % (step, output[-2000:]))
            after = workspace_listing(workspace)
            keep(run, "workspace-after-%s.txt" % step, after)
            check(after == before, "apt-get %s changed the user's ~/Pallimor" % step)
            for gone in ("/usr/bin/pallimor", "/usr/share/pallimor"):
                check(not os.path.lexists(gone), "%s is still there after %s" % (gone, step))
        check(not installed(), "pallimor is still installed after purge")
        passed = True
    finally:
        # Every step, whatever failed before it.
        if user is not None and not passed and os.path.isdir(os.path.join(user.home, "Pallimor")):
            # The home goes with the user: keep the workspace for reading.
            try:
                shutil.copytree(os.path.join(user.home, "Pallimor"),
                                os.path.join(run.folder, "workspace-of-user"), symlinks=True,
                                dirs_exist_ok=True, ignore=shutil.ignore_patterns("*.exe"))
            except OSError as error:
                problems.append("keeping the user's workspace: %s" % error)
        if user is not None:
            try:
                user.end_wine()
            except Exception as error:  # the package and the user still go
                problems.append("ending the user's Wine: %s" % error)
        if station is not None and station.process is not None:
            try:
                station.process.wait(timeout=20)
                station.process = None
            except subprocess.TimeoutExpired:
                station.kill()
        if installed():
            result = subprocess.run(APT + ["purge", "pallimor"], env=APT_ENV,
                                    capture_output=True, text=True)
            if result.returncode != 0:
                problems.append("apt-get purge: %s" % result.stderr.strip()[-500:])
        if user is not None:
            try:
                user.remove()
            except Failure as error:
                problems.append(str(error))
            # The launcher's links to prefixes Windows cannot name as they are.
            shutil.rmtree("/tmp/pallimor-%d" % user.uid, ignore_errors=True)
        if problems:
            keep(run, "cleanup.txt", "\n".join(problems) + "\n")
    check(not problems, "cleaning up: %s" % "; ".join(problems))
