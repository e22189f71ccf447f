# German texts of the window's fixes: what each entry of the audio device
# list plays on, and the name of a track no marker names.
GERMAN = {
    "CConfigDlg": {
        "No audio output device was found.": "Es wurde kein Audioausgabegerät gefunden.",
        "Plays on the lowest device of the list that opens.":
        "Spielt auf dem untersten Gerät der Liste, das sich öffnen lässt.",
        "Plays where the desktop's sound settings send sound; if that fails, on a device above.":
        "Spielt dort, wohin die Klangeinstellungen des Desktops den Ton leiten; gelingt das nicht, "
        "auf einem Gerät darüber.",
        "Plays on this device; if it cannot be opened, on the nearest one above it.":
        "Spielt auf diesem Gerät; lässt es sich nicht öffnen, auf dem nächsten darüber.",
    },
    "CExportTracksDlg": {"Track": "Titel"},
}
# The reasons given for marker-file entries left out, and why a file gave
# no markers.
GERMAN["CMarkerCommands"] = {
    "its FILE \"%1\" is not this file": "sein FILE \"%1\" ist nicht diese Datei",
    "no INDEX 01": "kein INDEX 01",
    "%1 s lies past the end (%2 s)": "%1 s liegt hinter dem Ende (%2 s)",
    "not start<TAB>end<TAB>name in seconds": "nicht Anfang<TAB>Ende<TAB>Name in Sekunden",
    "more than %1 markers": "mehr als %1 Marker",
    "not a cue sheet libcue can read": "kein Cue-Sheet, das libcue lesen kann",
    "the document has no frames": "das Dokument hat keine Frames",
    "%1: too large for a marker file": "%1: zu groß für eine Markerdatei",
    "track %1: %2": "Titel %1: %2",
    "line %1: %2": "Zeile %1: %2",
}
