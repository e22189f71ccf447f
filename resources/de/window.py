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
