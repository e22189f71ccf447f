# German texts of the messages about damaged, shortened or changed files,
# markers beyond the limits and saves that could not replace or had to
# silence frames.
GERMAN = {
    "Strings": {
        "%1: the file has changed since it was opened": "%1: Die Datei wurde seit dem \u00d6ffnen ver\u00e4ndert",
        "not a regular file; only regular files are replaced":
            "keine gew\u00f6hnliche Datei; nur gew\u00f6hnliche Dateien werden ersetzt",
        "%1\nended before its end while it was read: it has changed or cannot be read. Nothing of it was loaded.":
            "%1\nendete beim Lesen vor seinem Ende: Die Datei wurde ver\u00e4ndert oder ist nicht lesbar. "
            "Nichts davon wurde geladen.",
        "%1\nhas a damaged frame index: frames it names that the file does not hold are silent.":
            "%1\nhat einen besch\u00e4digten Frame-Index: Frames, die er nennt, die aber nicht in der Datei "
            "stehen, sind stumm.",
        "%1\nholds more markers than the 1000 that were read.":
            "%1\nenth\u00e4lt mehr Marker als die 1000, die gelesen wurden.",
        "%1\nhas markers beyond its last frame; they were dropped.":
            "%1\nhat Marker hinter dem letzten Frame; sie wurden verworfen.",
        "%1\nwas saved, but some of its frames are silent: their data was not in the source file.":
            "%1\nwurde gespeichert, aber einige Frames sind stumm: Ihre Daten standen nicht in der Quelldatei.",
        "A file holds at most 1000 markers.": "Eine Datei enth\u00e4lt h\u00f6chstens 1000 Marker.",
        "%1\nwas made by another program while saving; it was kept, and nothing was saved.":
            "%1\nwurde w\u00e4hrend des Speicherns von einem anderen Programm angelegt; sie bleibt, wie sie ist, "
            "und nichts wurde gespeichert.",
    },
}
