# Splitting into tracks: the two commands and their dialogs.
GERMAN = {
    "File": {
        "&Export tracks...": "Titel e&xportieren...",
        "Save the tracks the markers make as files of their own":
            "Die Titel, die die Marker abgrenzen, als eigene Dateien speichern",
        "Export tracks": "Titel exportieren",
    },
    "Marker": {
        "Markers at si&lences...": "Marker in &Pausen...",
        "Set a marker in every silence between tracks": "In jede Pause zwischen Titeln einen Marker setzen",
        "Markers at silences": "Marker in Pausen",
    },
    "CSilenceMarkersDlg": {
        "Markers at silences": "Marker in Pausen",
        " dBFS": " dBFS",
        " s": " s",
        "&Threshold:": "&Schwelle:",
        "&Minimum length:": "&Mindestlänge:",
        "Preview counts the silences before any marker is set.":
            "Die Vorschau zählt die Pausen, bevor ein Marker gesetzt wird.",
        "&Preview": "&Vorschau",
        "The frames could not be decoded: %1": "Die Frames konnten nicht dekodiert werden: %1",
        "Silences found: %1. OK sets markers between the tracks: %2.":
            "Gefundene Pausen: %1. OK setzt Marker zwischen den Titeln: %2.",
        "No silence found. The quietest stretch is %1 dBFS at its loudest, %2 long, at %3.":
            "Keine Pause gefunden. Die leiseste Stelle ist höchstens %1 dBFS laut, %2 lang, bei %3.",
        "No silence found.": "Keine Pause gefunden.",
    },
    "CExportTracksDlg": {
        "Export tracks": "Titel exportieren",
        "No.": "Nr.",
        "Start": "Anfang",
        "Length": "Länge",
        "Name": "Name",
        "&Browse...": "&Durchsuchen...",
        "%n track number, %t name, %a artist, %b album, %f file name; \".mp3\" is added.":
            "%n Titelnummer, %t Name, %a Interpret, %b Album, %f Dateiname; „.mp3“ wird angehängt.",
        "&Folder:": "&Ordner:",
        "File &names:": "Datei&namen:",
        "Tracks the markers make: %1": "Titel, die die Marker abgrenzen: %1",
        "Folder for the tracks": "Ordner für die Titel",
        "The folder %1 does not exist.": "Den Ordner %1 gibt es nicht.",
        "Two tracks would get the same file name: put %n in the names.":
            "Zwei Titel bekämen denselben Dateinamen: %n in die Namen aufnehmen.",
        "These files exist already:\n%1\nReplace them?": "Diese Dateien gibt es schon:\n%1\nErsetzen?",
        "Writing tracks...": "Titel werden geschrieben...",
        "Cancel": "Abbrechen",
        "Cannot write %1": "%1 kann nicht geschrieben werden",
    },
}
