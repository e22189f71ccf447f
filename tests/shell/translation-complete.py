#!/usr/bin/env python3
"""Fails when the German translation is not complete.

  translation-complete.py LUPDATE SOURCE_DIR

1. Runs lupdate over the source folders (those of the lupdate command in
   resources/translate-de.py) into a copy of resources/mirelta_de.ts and
   compares: a text in the sources that the committed file lacks, a text the
   committed file keeps that the sources no longer have, and an entry left
   unfinished all fail, each named with its context.
2. Looks for texts that bypass translation: a string literal with letters
   handed straight to a widget's text, title, tip or a message box.
"""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

# Literal texts that need no translation: names and symbols.
UNTRANSLATED = {"Mirelta", "%", "MPEG", "Hz", "OK"}

# Calls whose first argument a person reads.
UI_CALL = re.compile(
    r"\b(setText|setWindowTitle|setToolTip|setStatusTip|setWhatsThis|setPlaceholderText|addItem|insertItem|"
    r"addTab|addAction|addMenu|ShowMessage|showMessage|critical|warning|information|question|about|"
    r"QLabel|QPushButton|QGroupBox|QCheckBox|QRadioButton|QAction|QMenu|QToolBar)\s*\(\s*"
    r"(?:[\w:&*>.-]+\s*,\s*)?"  # a parent or icon in front
    r"(?:QStringLiteral|QLatin1String|QString::fromLatin1|QString::fromUtf8|QString)?\s*\(?\s*"
    r"\"((?:[^\"\\]|\\.)*)\"")


def lupdate_folders(source: Path):
    text = (source / "resources" / "translate-de.py").read_text(encoding="utf-8")
    match = re.search(r"lupdate\s+(.*?)\s+-ts\b", text)
    return [a for a in match.group(1).split() if not a.startswith("-") and a not in ("none",)]


def messages(path: Path):
    found = {}
    for context in ET.parse(path).getroot().findall("context"):
        name = context.find("name").text
        for message in context.findall("message"):
            translation = message.find("translation")
            done = translation is not None and translation.get("type") is None and (translation.text or "")
            found[(name, message.find("source").text)] = bool(done)
    return found


def show(key):
    context, text = key
    return f'  [{context}] "{text}"'.replace("\n", "\\n")


def main():
    lupdate, source = sys.argv[1], Path(sys.argv[2])
    folders = lupdate_folders(source)
    committed_path = source / "resources" / "mirelta_de.ts"
    committed = messages(committed_path)
    with tempfile.TemporaryDirectory() as work:
        fresh_path = Path(work) / "mirelta_de.ts"
        shutil.copy(committed_path, fresh_path)
        subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "none",
                        *[str(source / f) for f in folders], "-ts", str(fresh_path)],
                       check=True, cwd=source)
        fresh = messages(fresh_path)

    problems = []
    missing = sorted(k for k in fresh if k not in committed)
    stale = sorted(k for k in committed if k not in fresh)
    unfinished = sorted(k for k, done in fresh.items() if k in committed and not done)
    if missing:
        problems.append("Texts in the sources that resources/mirelta_de.ts lacks:\n" + "\n".join(map(show, missing)))
    if stale:
        problems.append("Texts in resources/mirelta_de.ts that the sources no longer have:\n" +
                        "\n".join(map(show, stale)))
    if unfinished:
        problems.append("Texts without a German translation:\n" + "\n".join(map(show, unfinished)))

    bypass = []
    for folder in folders:
        for path in sorted((source / folder).rglob("*.cpp")):
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                for m in UI_CALL.finditer(line):
                    text = m.group(2)
                    if re.search(r"[A-Za-z]{2}", text) and text not in UNTRANSLATED:
                        bypass.append(f"  {path.relative_to(source)}:{number}: \"{text}\"")
    if bypass:
        problems.append("Texts shown without tr() or QCoreApplication::translate():\n" + "\n".join(bypass))

    if problems:
        print("\n\n".join(problems))
        print("\nTo complete the German translation, in the source folder:\n"
              f"  /usr/lib/qt6/bin/lupdate -no-obsolete -locations none {' '.join(folders)} "
              "-ts resources/mirelta_de.ts\n"
              "  add the German texts to a file resources/de/<feature>.py "
              "(GERMAN = {\"<context>\": {\"English\": \"Deutsch\"}})\n"
              "  python3 resources/translate-de.py")
        return 1
    print(f"translation complete: {len(fresh)} texts in {', '.join(folders)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
