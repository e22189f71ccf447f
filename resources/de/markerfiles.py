# Chapters, cue sheets and label files: the Marker menu's import and export
# and the chapters check box of Save As.
GERMAN = {
    "Marker": {
        "&Import markers...": "Marker &importieren...",
        "Add markers from a cue sheet or a label file": "Fügt Marker aus einem Cue-Sheet oder einer Labeldatei hinzu",
        "Import markers": "Marker importieren",
        "&Export markers...": "Marker e&xportieren...",
        "Write the markers to a cue sheet or a label file": "Schreibt die Marker in ein Cue-Sheet oder eine Labeldatei",
        "Export markers": "Marker exportieren",
    },
    "CMarkerCommands": {
        "Cue sheet": "Cue-Sheet",
        "Label file": "Labeldatei",
        "Cannot read markers from %1:\n%2": "Aus %1 können keine Marker gelesen werden:\n%2",
        "%1 markers were added from %2; %3 entries were left out:\n%4":
            "%1 Marker wurden aus %2 hinzugefügt; %3 Einträge wurden ausgelassen:\n%4",
        "Cannot write the markers:\n%1": "Die Marker können nicht geschrieben werden:\n%1",
    },
    "CDocCommands": {
        "Write the markers as &chapters (ID3v2 tag)": "Marker als &Kapitel schreiben (ID3v2-Tag)",
    },
}
