#!/usr/bin/env python3
"""The installed form of Mirelta, checked as a desktop and a user meet it.

    check_install.py tree    BUILD_DIR SOURCE_DIR VERSION
    check_install.py package BUILD_DIR SOURCE_DIR VERSION

tree: installs the build into a temporary DESTDIR under another prefix and
checks the tree: desktop entry and AppStream metadata pass their validators,
the manual pages render without warnings and name every command and option
of the programs' --help, the icons exist at every size and show the same
picture as the SVG, the bash completion completes; then, with the build
folder hidden, the installed programs run: --version, a file, German texts
under a German locale, the data folder, and a second start through the
desktop entry that hands its file to the running editor.

package: makes the Debian package with cpack, checks its Depends against
the libraries the programs need, installs it into a throwaway dpkg root,
runs it from there, removes it and finds nothing left, and runs lintian.
"""
import gzip
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

APP_ID = "com.brimvale.Mirelta"
ICON_SIDES = [16, 32, 48, 64, 128, 256]
PREFIX = "/opt/mirelta-test"
FIXTURE = "mpeg1-l3-44100-joint-128k.mp3"
FIXTURE_FRAMES = 41
SECOND_FIXTURE = "mpeg2-l3-22050-joint-64k.mp3"
ON_VIRTUAL_DISPLAY = Path(__file__).resolve().parents[2] / "scripts" / "on-virtual-display.sh"

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def run(args, env=None, timeout=60, **kw):
    return subprocess.run(args, capture_output=True, text=True, env=env, timeout=timeout, **kw)


def need_tools(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        print("missing tools: " + " ".join(missing) + " (scripts/setup.sh installs them)")
        sys.exit(1)


# ------------------------------------------------------------- manual pages

def render_manual(page):
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    r = run(["man", "--warnings", "-l", "-P", "cat", str(page)], env=env)
    text = re.sub(r".\x08", "", r.stdout)
    return text, r.stderr.strip(), r.returncode


def manual_sections(text):
    """{SECTION: lines} of a rendered page; headings stand at column 0."""
    sections, name = {}, None
    for line in text.splitlines():
        if re.fullmatch(r"[A-Z][A-Z ]*[A-Z]", line):
            name = line
            sections[name] = []
        elif name:
            sections[name].append(line)
    return sections


def manual_entries(lines):
    """Option terms of a definition list: a line at column 7 that begins
    with a dash, its description indented below it at column 11."""
    entries = []
    for i, line in enumerate(lines):
        m = re.match(r"^ {7}(-[^\s,]+)(?:, (-[^\s,]+))?(?:\s|$)", line)
        if not m:
            continue
        following = next((l for l in lines[i + 1:] if l.strip()), "")
        if re.match(r"^ {11}\S", following):
            entries += [o for o in m.groups() if o]
    return entries


def manual_subsections(lines):
    """{heading: lines} of the subsections (headings at column 3)."""
    subs, name = {}, None
    for line in lines:
        m = re.fullmatch(r" {3}(\S.*)", line)
        if m:
            name = m.group(1)
            subs[name] = []
        elif name:
            subs[name].append(line)
    return subs


def help_options(text):
    """The options a --help text lists: lines that begin with two blanks and
    a dash, e.g. "  -h, --help  show ..." or "  --erase A-B  ..."."""
    options = []
    for line in text.splitlines():
        m = re.match(r"^  (-[^\s,]+)(?:, (-[^\s,]+))?(?:\s|$)", line)
        if m:
            options += [o for o in m.groups() if o]
    return options


def help_commands(text):
    commands, inside = [], False
    for line in text.splitlines():
        if line == "Commands:":
            inside = True
        elif not line.strip():
            inside = False
        elif inside:
            commands.append(line.split()[0])
    return commands


def compare(what, in_help, in_manual):
    missing = [o for o in in_help if o not in in_manual]
    extra = [o for o in in_manual if o not in in_help]
    check(not missing, f"{what}: the manual page has every option of --help" +
          (f" (missing: {' '.join(missing)})" if missing else ""))
    check(not extra, f"{what}: the manual page has no option --help lacks" +
          (f" (not in --help: {' '.join(extra)})" if extra else ""))


def check_manuals(root, cli, editor_usage):
    man1 = root / "share/man/man1"
    texts = {}
    for page in ["mirelta", "mirelta-cli"]:
        path = man1 / f"{page}.1.gz"
        if not check(path.is_file(), f"{page}(1) is installed"):
            continue
        text, warnings, code = render_manual(path)
        check(code == 0 and text.startswith(f"{page}(1)"), f"{page}(1) renders with man -l")
        check(not warnings, f"{page}(1) renders without warnings" + (f": {warnings}" if warnings else ""))
        with gzip.open(path) as f:
            check(f.read(2) in (b".T", b".\\", b"'\\"), f"{page}(1) is roff")
        texts[page] = manual_sections(text)
        for section in ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES"]:
            check(section in texts[page], f"{page}(1) has the section {section}")

    if "mirelta-cli" in texts:
        sections = texts["mirelta-cli"]
        top = run([cli, "--help"]).stdout
        compare("mirelta-cli --help", help_options(top), manual_entries(sections.get("OPTIONS", [])))
        subs = manual_subsections(sections.get("COMMANDS", []))
        commands = help_commands(top)
        check(len(commands) >= 5, f"mirelta-cli --help lists its commands ({' '.join(commands)})")
        check(sorted(subs) == sorted(commands),
              f"the COMMANDS of mirelta-cli(1) ({' '.join(subs)}) are those of --help ({' '.join(commands)})")
        for command in commands:
            r = run([cli, command, "--help"])
            check(r.returncode == 0, f"mirelta-cli {command} --help")
            compare(f"mirelta-cli {command} --help", help_options(r.stdout),
                    manual_entries(subs.get(command, [])))

    if "mirelta" in texts and editor_usage is not None:
        # Every switch the editor's usage names, as an entry under OPTIONS.
        switches = re.findall(r"(?<=\s)(--?[A-Za-z][\w-]*)", editor_usage)
        entries = manual_entries(texts["mirelta"].get("OPTIONS", []))
        missing = [s for s in dict.fromkeys(switches) if s not in entries]
        check(switches and not missing, "mirelta(1) has every switch of mirelta --help" +
              (f" (missing: {' '.join(missing)})" if missing else ""))


# --------------------------------------------------------------- icons

def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check_icons(root, work):
    theme = root / "share/icons/hicolor"
    svg = theme / f"scalable/apps/{APP_ID}.svg"
    check(svg.is_file(), "the scalable icon is installed")
    for side in ICON_SIDES:
        png = theme / f"{side}x{side}/apps/{APP_ID}.png"
        check(png.is_file() and png_size(png) == (side, side), f"the {side}x{side} icon is a PNG of that size")
    if not svg.is_file():
        return
    # librsvg draws the SVG; at every size it must show the PNG's picture.
    for side in [48, 256]:
        drawn = work / f"svg-{side}.png"
        r = run(["rsvg-convert", "-w", str(side), "-h", str(side), "-o", str(drawn), str(svg)])
        png = theme / f"{side}x{side}/apps/{APP_ID}.png"
        if not check(r.returncode == 0, f"rsvg-convert draws the SVG at {side}"):
            continue
        c = run(["compare", "-metric", "RMSE", str(png), str(drawn), "null:"])
        m = re.search(r"\(([\d.e-]+)\)", c.stderr)
        error = float(m.group(1)) if m else 1.0
        check(error < 0.03, f"the SVG drawn at {side} pixels is the {side}x{side} PNG (RMS difference {error:.4f})")


# ------------------------------------------------------ desktop files

def desktop_entry(path):
    entry = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        if "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            entry[key] = value
    return entry


def check_desktop_files(root, source, version):
    desktop = root / f"share/applications/{APP_ID}.desktop"
    metainfo = root / f"share/metainfo/{APP_ID}.metainfo.xml"
    if check(desktop.is_file(), "the desktop entry is installed"):
        r = run(["desktop-file-validate", str(desktop)])
        check(r.returncode == 0 and not r.stdout.strip(),
              "desktop-file-validate passes" + (f": {r.stdout}{r.stderr}" if r.returncode or r.stdout.strip() else ""))
        entry = desktop_entry(desktop)
        check(entry.get("Exec", "").split() == ["mirelta", "%F"], "the entry starts mirelta with the files (%F)")
        check({"audio/mpeg", "audio/mp3", "audio/x-mp3"} <= set(entry.get("MimeType", "").split(";")),
              "the entry opens MP3 files")
        check(entry.get("Icon") == APP_ID, "the entry's icon is the installed one")
        check("Comment[de]" in entry and "GenericName" in entry, "the entry has a German comment and a generic name")
    if check(metainfo.is_file(), "the AppStream metadata is installed"):
        r = run(["appstreamcli", "validate", "--no-net", str(metainfo)])
        check(r.returncode == 0, "appstreamcli validate --no-net passes" +
              ("" if r.returncode == 0 else f": {r.stdout}{r.stderr}"))
        text = metainfo.read_text(encoding="utf-8")
        check(f'<release version="{version}"' in text, f"the AppStream release is version {version}")
        check("<binary>mirelta-cli</binary>" in text and "<binary>mirelta</binary>" in text,
              "the AppStream metadata provides both programs")
        images = re.findall(r"<image>[^<]*/([^/<]+)</image>", text)
        missing = [i for i in images if not (Path(source) / "dist/screenshots" / i).is_file()]
        check(images and not missing, f"the screenshots named in the AppStream metadata are in dist/screenshots "
              f"({' '.join(images)})")


def check_completion(root, cli_dir, fixtures):
    script = root / "share/bash-completion/completions/mirelta-cli"
    if not check(script.is_file(), "the bash completion is installed"):
        return
    env = dict(os.environ, PATH=f"{cli_dir}:{os.environ.get('PATH', '')}")

    def complete(*words):
        program = ('source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); '
                   '_mirelta_cli; printf "%s\\n" "${COMPREPLY[@]}"')
        r = run(["bash", "-c", program, str(script), "mirelta-cli", *words], env=env)
        return sorted(w for w in r.stdout.splitlines() if w)

    top = run([str(cli_dir / "mirelta-cli"), "--help"]).stdout
    words = sorted(help_commands(top) + help_options(top))
    check(complete("") == words, f"bash completes the commands and options of --help ({' '.join(complete(''))})")
    check(complete("ed") == ["edit"], "bash completes 'ed' to edit")
    check(complete("edit", "--fade-") == ["--fade-in", "--fade-out"], "bash completes edit's options")
    got = complete("info", f"{fixtures}/mpeg1-l3-44100-joint-128k-r")
    check(got == [f"{fixtures}/mpeg1-l3-44100-joint-128k-riffwave.wav"], f"bash completes audio file names ({got})")
    check(complete("info", f"{fixtures}/READ") == [], "bash leaves out files that are not audio")
    check(complete("edit", "-o", f"{fixtures}/READ") == [f"{fixtures}/README.md"], "bash completes any file after -o")


# ------------------------------------------- the installed programs running

def run_programs(root, build, source, version):
    """Runs with the build folder hidden (see main)."""
    bindir = root / "bin"
    cli, editor = str(bindir / "mirelta-cli"), str(bindir / "mirelta")
    fixtures = Path(source) / "tests/fixtures"
    check(not any(Path(build).iterdir()), "the build folder is out of sight")

    r = run([cli, "--version"])
    check(r.returncode == 0 and r.stdout == f"mirelta-cli {version}\n", f"mirelta-cli --version is {version}")
    r = run([cli, "info", str(fixtures / FIXTURE)])
    check(r.returncode == 0 and f"frames: {FIXTURE_FRAMES}\n" in r.stdout, "the installed mirelta-cli reads a file")

    work = Path(tempfile.mkdtemp(prefix="mirelta-run-"))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=str(work / "config"),
               XDG_RUNTIME_DIR=str(work / "runtime"), LC_ALL="", LANGUAGE="", LANG="en_US.UTF-8")
    (work / "config").mkdir()
    (work / "runtime").mkdir(mode=0o700)
    r = run([editor, "--version"], env=env)
    check(r.returncode == 0 and r.stdout == f"mirelta {version}\n", f"mirelta --version is {version}")
    usage = run([editor, "--help"], env=env).stdout
    check(usage.startswith("Usage: mirelta"), "mirelta --help in English")
    german = run([editor, "--help"], env=dict(env, LANG="de_DE.UTF-8")).stdout
    check(german.startswith("Aufruf: mirelta"), "mirelta --help in German under a German locale (its translations)")

    check_window(editor, fixtures, work)

    # Started from the desktop entry, twice: the second start hands its file
    # to the first and ends.
    entry = desktop_entry(root / f"share/applications/{APP_ID}.desktop")
    exec_line = [str(bindir / w) if w == "mirelta" else w for w in entry["Exec"].split()]

    def with_files(*files):
        return [a for w in exec_line for a in ([str(fixtures / f) for f in files] if w == "%F" else [w])]

    first = subprocess.Popen(with_files(FIXTURE), env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True)
    try:
        deadline = time.time() + 30
        while time.time() < deadline and first.poll() is None and not list((work / "runtime").glob("mirelta-*")):
            time.sleep(0.1)
        check(first.poll() is None, "the installed editor starts with a file and keeps running")
        check(bool(list((work / "runtime").glob("mirelta-*.sock"))), "the running editor listens for later starts")
        time.sleep(0.5)
        second = run(with_files(SECOND_FIXTURE), env=env, timeout=30)
        check(second.returncode == 0, "a second start through the desktop entry hands its file over and ends"
              + (f": {second.stdout}{second.stderr}" if second.returncode else ""))
        time.sleep(0.5)
        settings = (work / "config/Brimvale/Mirelta.ini")
        text = settings.read_text() if settings.is_file() else ""
        check(re.search(r"^\[DDE\]\s*^command=\s*$", text, re.M) is not None,
              "the running editor took the open request (DDE/command is empty)")
        check(first.poll() is None, "the first editor runs on after the hand-over")
    finally:
        first.send_signal(signal.SIGTERM)
        try:
            first.wait(10)
        except subprocess.TimeoutExpired:
            first.kill()
            first.wait()
        shutil.rmtree(work, ignore_errors=True)


# On a virtual display under a German locale: F1 in the main window opens
# the manual's window, titled in German. Both the translations and the
# manual must be found beside the installed program for that.
WINDOW_SCRIPT = r'''
wait_window() {
    for _ in $(seq 1 150); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
"$0" "$1" >"$2/window.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
main=$(wait_window "^Mirelta - ") || { echo "no main window: $(cat "$2/window.log")"; exit 1; }
xdotool windowfocus --sync "$main"
sleep 0.5
xdotool key F1
wait_window "^Mirelta-Hilfe$" >/dev/null || { echo "no window titled Mirelta-Hilfe"; exit 1; }
'''


def check_window(editor, fixtures, work):
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        print("Xvfb or xdotool missing: the window check is left out (scripts/setup.sh installs them)")
        return
    env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "MIRELTA_DATA_DIR", "LANGUAGE")}
    env.update(LANG="de_DE.UTF-8", LC_ALL="de_DE.UTF-8", MIRELTA_SPLASH_MS="0",
               XDG_CONFIG_HOME=str(work / "config"), XDG_RUNTIME_DIR=str(work / "runtime"))
    r = run([str(ON_VIRTUAL_DISPLAY), "1280x1024x24", "bash", "-c", WINDOW_SCRIPT, editor,
             str(fixtures / FIXTURE), str(work)], env=env, timeout=120)
    check(r.returncode == 0, "under a German locale F1 opens the installed manual in a window titled Mirelta-Hilfe" +
          ("" if r.returncode == 0 else f": {r.stdout}{r.stderr}"))


# ------------------------------------------------------------------ main

def install_tree(build, destdir):
    env = dict(os.environ, DESTDIR=str(destdir))
    r = run(["cmake", "--install", build, "--prefix", PREFIX], env=env, timeout=120)
    check(r.returncode == 0, "cmake --install into DESTDIR with another prefix" + (
        f": {r.stdout}{r.stderr}" if r.returncode else ""))
    return Path(str(destdir) + PREFIX)


def hidden_build_run(build, source, version, root):
    """Runs this script's 'run' step in a mount namespace in which the build
    folder is an empty folder, as if it had been removed."""
    inner = ["sh", "-c", 'mount -t tmpfs mirelta-hidden "$0" && exec "$@"', build,
             sys.executable, __file__, "run", build, source, version, str(root)]
    r = subprocess.run(["unshare", "--mount", *inner], text=True, capture_output=True, timeout=180)
    if r.returncode != 0 and "FAIL" not in r.stdout and "ok " not in r.stdout:
        print(f"cannot hide the build folder ({r.stderr.strip()}); running with it in place")
        r = subprocess.run([sys.executable, __file__, "run", build, source, version, str(root)],
                           text=True, capture_output=True, timeout=180)
    sys.stdout.write(r.stdout + r.stderr)
    for line in r.stdout.splitlines():
        if line.startswith("FAIL "):
            failures.append(line[5:])
    check(r.returncode == 0, "the installed programs run without the build folder")


def main_tree(build, source, version):
    need_tools("desktop-file-validate", "appstreamcli", "man", "rsvg-convert", "compare", "bash")
    work = Path(tempfile.mkdtemp(prefix="mirelta-install-"))
    try:
        root = install_tree(build, work / "destdir")
        for program in ["mirelta", "mirelta-cli"]:
            check(os.access(root / "bin" / program, os.X_OK), f"bin/{program} is installed")
        data = Path(build) / "share/mirelta"
        built = sorted(str(p.relative_to(data)) for p in data.rglob("*"))
        installed = sorted(str(p.relative_to(root / "share/mirelta")) for p in (root / "share/mirelta").rglob("*"))
        check(built == installed, f"share/mirelta holds what the build put in share/mirelta ({len(built)} entries)")
        check((root / "share/doc/mirelta/copyright").is_file(), "the copyright file is installed")

        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        usage = run([str(root / "bin/mirelta"), "--help"], env=env).stdout
        check_manuals(root, str(root / "bin/mirelta-cli"), usage)
        check_icons(root, work)
        check_desktop_files(root, source, version)
        check_completion(root, root / "bin", Path(source) / "tests/fixtures")
        hidden_build_run(build, source, version, root)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def control_field(deb, field):
    r = run(["dpkg-deb", "-f", str(deb), field])
    return r.stdout.strip()


def needed_packages(binaries):
    """The packages of the shared libraries the binaries link, as the system's
    dpkg knows them."""
    packages = set()
    for binary in binaries:
        r = run(["readelf", "-d", str(binary)])
        for lib in re.findall(r"\(NEEDED\).*\[(.+)\]", r.stdout):
            path = run(["sh", "-c", f'ldconfig -p | grep -m1 "{lib} (.*x86-64" | sed "s/.*=> //"']).stdout.strip()
            owner = run(["dpkg", "-S", os.path.realpath(path)]).stdout if path else ""
            if not owner:
                owner = run(["dpkg", "-S", path]).stdout if path else ""
            packages.add(owner.split(":")[0] if owner else lib)
    return packages


def main_package(build, source, version):
    need_tools("cpack", "dpkg-deb", "dpkg", "lintian", "readelf")
    work = Path(tempfile.mkdtemp(prefix="mirelta-package-"))
    try:
        os.umask(0o022)
        r = run(["cpack", "--config", str(Path(build) / "CPackConfig.cmake"), "-B", str(work / "out")], timeout=300)
        debs = list((work / "out").glob("mirelta_*.deb"))
        if not check(r.returncode == 0 and len(debs) == 1, "cpack makes one mirelta_*.deb" +
                     ("" if r.returncode == 0 else f": {r.stdout}{r.stderr}")):
            return
        deb = debs[0]
        check(deb.name.startswith(f"mirelta_{version}_"), f"the package is version {version}")
        check(control_field(deb, "Version") == version, f"its control file says Version: {version}")

        # dpkg -x: the files, without installing.
        extracted = work / "x"
        run(["dpkg-deb", "-x", str(deb), str(extracted)])
        for path in ["usr/bin/mirelta", "usr/bin/mirelta-cli", f"usr/share/applications/{APP_ID}.desktop",
                     f"usr/share/metainfo/{APP_ID}.metainfo.xml", "usr/share/man/man1/mirelta-cli.1.gz",
                     f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
                     "usr/share/bash-completion/completions/mirelta-cli", "usr/share/doc/mirelta/copyright",
                     "usr/share/doc/mirelta/changelog.gz"]:
            check((extracted / path).is_file(), f"the package holds /{path}")

        depends = [d.strip().split()[0] for d in control_field(deb, "Depends").split(",") if d.strip()]
        needed = needed_packages([extracted / "usr/bin/mirelta", extracted / "usr/bin/mirelta-cli"])
        # A library's package may come in through the package its shlibs
        # entry names (libtag1v5 for libtag1v5-vanilla's library).
        pulled = set()
        for d in depends:
            field = run(["dpkg-query", "-W", "-f=${Depends}", d]).stdout
            pulled |= {p.strip().split()[0] for p in field.split(",") if p.strip()}
        missing = sorted(needed - set(depends) - pulled)
        check(not missing, f"Depends names the package of every linked library ({' '.join(sorted(needed))})" +
              (f"; missing {' '.join(missing)}" if missing else ""))
        for runtime in ["qt6-qpa-plugins", "libsdl2-2.0-0"]:
            check(runtime in depends, f"Depends names {runtime}, loaded at run time")
        r = run(["apt-get", "install", "--simulate", "-qq", str(deb)], timeout=120)
        check(r.returncode == 0, "apt-get can install it with its dependencies (simulated)" +
              ("" if r.returncode == 0 else f": {r.stdout}{r.stderr}"))

        # A throwaway dpkg root: install, run from there, remove, nothing left.
        droot = work / "root"
        for folder in ["var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"]:
            (droot / folder).mkdir(parents=True)
        (droot / "var/lib/dpkg/status").touch()
        dpkg = ["dpkg", f"--root={droot}", "--force-depends", "--force-not-root", "--log=/dev/null"]
        r = run([*dpkg, "-i", str(deb)], timeout=120)
        check(r.returncode == 0, "dpkg installs it into a throwaway root" + (
            "" if r.returncode == 0 else f": {r.stdout}{r.stderr}"))
        r = run([str(droot / "usr/bin/mirelta-cli"), "--version"])
        check(r.stdout == f"mirelta-cli {version}\n", "the packaged mirelta-cli runs")
        r = run([*dpkg, "-r", "mirelta"], timeout=120)
        left = [str(p.relative_to(droot)) for p in droot.rglob("*") if not str(p.relative_to(droot)).startswith("var")]
        check(r.returncode == 0 and not left, "dpkg removes it and leaves nothing" + (f": {left}" if left else ""))

        r = run(["lintian", "--fail-on", "error", str(deb)],
                timeout=300)
        print(r.stdout + r.stderr, end="")
        check(r.returncode == 0 and not re.search(r"^E: ", r.stdout, re.M), "lintian reports no error")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    step, build, source, version = sys.argv[1:5]
    build, source = os.path.abspath(build), os.path.abspath(source)
    if step == "tree":
        main_tree(build, source, version)
    elif step == "run":
        run_programs(Path(sys.argv[5]), build, source, version)
    elif step == "package":
        main_package(build, source, version)
    else:
        sys.exit(f"unknown step {step}")
    print(f"{len(failures)} failed" if failures else "all passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
