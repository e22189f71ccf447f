# German texts of playing in the window: the key that plays or stops, and
# the player's messages.
GERMAN = {
    "Play": {
        "play/s&top": "abspielen/s&toppen",
        "Play audio from actual header position, or stop it":
        "Spielt ab dem Tonkopf oder hält die Wiedergabe an",
        "Play or stop audio": "Abspielen oder stoppen",
    },
    "Strings": {
        "No valid audio devices!": "Keine gültigen Audiogeräte!",
        "No valid audio devices!\n%1": "Keine gültigen Audiogeräte!\n%1",
        "%1\nCannot find this file\nor it is opened by someone.\nPlease verify that the correct path and file name "
        "are given.":
        "%1\nDiese Datei wurde nicht gefunden\noder ist von jemand anderem geöffnet.\n"
        "Bitte prüfen Sie, ob Pfad und Dateiname richtig angegeben sind.",
    },
}
