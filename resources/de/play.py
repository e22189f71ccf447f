# German texts of playing in the window: the key that plays or stops.
GERMAN = {
    "Play": {
        "play/s&top": "abspielen/s&toppen",
        "Play audio from actual header position, or stop it":
        "Spielt ab dem Tonkopf oder hält die Wiedergabe an",
        "Play or stop audio": "Abspielen oder stoppen",
    },
}
