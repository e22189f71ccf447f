# German texts of the program's start from a shell or a desktop entry.
GERMAN = {
    "CCommandLineInfo": {
        "Usage: mirelta [FILE...]\n"
        "       mirelta -p FILE            print FILE and end\n"
        "       mirelta -pt FILE PRINTER   print FILE on PRINTER and end\n"
        "       mirelta -Unregister        remove the settings profile and end\n"
        "       mirelta --version          print the version and end\n"
        "Opens MPEG Layer 3 audio files (.mp3, .l3, .wav, .rif). When the editor\n"
        "already runs for this user, the files open in its window.\n":
        "Aufruf: mirelta [DATEI...]\n"
        "        mirelta -p DATEI            DATEI drucken und beenden\n"
        "        mirelta -pt DATEI DRUCKER   DATEI auf DRUCKER drucken und beenden\n"
        "        mirelta -Unregister         das Einstellungsprofil entfernen und beenden\n"
        "        mirelta --version           die Version ausgeben und beenden\n"
        "Öffnet MPEG-Layer-3-Audiodateien (.mp3, .l3, .wav, .rif). Läuft der Editor\n"
        "für diesen Benutzer schon, öffnen sich die Dateien in seinem Fenster.\n",
    },
}
