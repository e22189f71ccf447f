# German texts of the configuration dialog, the about box and title picture,
# the help window, the web site and Send commands, the player's and saving's
# messages, and the command-line usage of the editor.
GERMAN = {
    "CConfigDlg": {
        "Configuration": "Konfiguration",
        "Audio output device": "Audioausgangsgerät",
        "first available device": "erstes verfügbares Gerät",
        "Default output device": "Standard-Ausgabegerät",
        "Lead IN duration": "Vorspanndauer",
        "Lead OUT duration": "Abspanndauer",
        "Fade depth": "Blendentiefe",
        "frames": "Frames",
        "OK": "OK",
        "Cancel": "Abbrechen",
    },
    "CAboutDlg": {"Info": "Info"},
    # "&Inhalt" already answers to I in the Help menu.
    "Help": {"&About...": "I&nfo..."},
    "CTitlePicture": {
        "Edits MP3 files frame by frame, without re-encoding":
        "Bearbeitet MP3-Dateien Frame für Frame, ohne neu zu kodieren",
        "Brimvale": "Brimvale",
        "Decoding by libmpg123, sound through SDL2, window by Qt 6":
        "Dekodierung mit libmpg123, Klang über SDL2, Fenster mit Qt 6",
    },
    "CHelpWindow": {
        "Mirelta Help": "Mirelta-Hilfe",
        "Type a word to search for": "Suchbegriff eingeben",
        "Contents": "Inhalt",
        "Index": "Index",
        "Back": "Zurück",
        "Forward": "Vorwärts",
        "Text: %1": "Text: %1",
    },
    "CMireltaApp": {
        "No web browser could be started to show %1.\nPlease open the address in your web browser.":
        "Es konnte kein Webbrowser gestartet werden, um %1 zu zeigen.\n"
        "Bitte öffnen Sie die Adresse in Ihrem Webbrowser.",
    },
    "CDocCommands": {
        "The mail program could not be started (xdg-email).":
        "Das E-Mail-Programm konnte nicht gestartet werden (xdg-email).",
    },
    "Strings": {
        "No valid audio devices!": "Keine gültigen Audiogeräte!",
        "No valid audio devices!\n%1": "Keine gültigen Audiogeräte!\n%1",
        "%1\nCannot find this file\nor it is opened by someone.\n"
        "Please verify that the correct path and file name are given.":
        "%1\nDiese Datei wurde nicht gefunden\noder ist von jemand anderem geöffnet.\n"
        "Bitte prüfen Sie, ob Pfad und Dateiname stimmen.",
        "No error.": "Kein Fehler.",
        "The specified device identifier is out of range.": "Die angegebene Gerätenummer liegt außerhalb des Bereichs.",
        "Unable to allocate or lock memory.": "Speicher kann nicht belegt oder gesperrt werden.",
        "There are still buffers in the queue.": "Es sind noch Puffer in der Warteschlange.",
        "The wave header was not prepared.": "Der Wave-Header wurde nicht vorbereitet.",
        "The audio output failed.": "Die Audioausgabe ist fehlgeschlagen.",
        "the SDL2 library (libSDL2-2.0.so.0) cannot be loaded":
        "die SDL2-Bibliothek (libSDL2-2.0.so.0) kann nicht geladen werden",
        "Cannot save %1:\n%2": "%1 kann nicht gespeichert werden:\n%2",
        "%1: the source file has changed or cannot be read":
        "%1: Die Quelldatei wurde geändert oder kann nicht gelesen werden",
    },
}
