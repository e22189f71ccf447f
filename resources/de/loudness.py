# Loudness: the three commands under Fade and their dialogs.
GERMAN = {
    "Fade": {
        "&Measure loudness...": "Lautheit &messen...",
        "Measure the loudness of the selection, or of the whole file (EBU R 128)":
            "Die Lautheit der Auswahl oder der ganzen Datei messen (EBU R 128)",
        "Measure loudness": "Lautheit messen",
        "&Normalise...": "&Normalisieren...",
        "Bring the selection, or the whole file, to a target loudness in gain steps":
            "Die Auswahl oder die ganze Datei in Verstärkungsstufen auf eine Ziellautheit bringen",
        "Normalise": "Normalisieren",
        "Change &gain...": "&Verstärkung ändern...",
        "Raise or lower the selection, or the whole file, in gain steps of 1.5 dB":
            "Die Auswahl oder die ganze Datei in Stufen von 1,5 dB anheben oder absenken",
        "Change gain": "Verstärkung ändern",
    },
    "CLoudnessDlg": {
        "%1 steps (%2 dB)": "%1 Stufen (%2 dB)",
        "Measuring loudness...": "Lautheit wird gemessen...",
        "Cancel": "Abbrechen",
        "The loudness could not be measured: %1": "Die Lautheit konnte nicht gemessen werden: %1",
        "Loudness": "Lautheit",
        "Measured:": "Gemessen:",
        "Integrated loudness:": "Integrierte Lautheit:",
        "LUFS": "LUFS",
        "Loudness range:": "Lautheitsspanne:",
        "LU": "LU",
        "Sample peak:": "Abtastspitzenwert:",
        "dBFS": "dBFS",
        "True peak:": "Echter Spitzenwert:",
        "dBTP": "dBTP",
        "Digital silence: there is no loudness to measure.": "Digitale Stille: Es gibt keine Lautheit zu messen.",
        "%1 frames (%2 s) gave no sound and were left out.":
            "%1 Frames (%2 s) ergaben keinen Klang und wurden ausgelassen.",
        "Short-term loudness over time (-60 to 0 LUFS):": "Kurzzeitlautheit über die Zeit (-60 bis 0 LUFS):",
        "the whole file": "die ganze Datei",
        "frames %1 to %2": "Frames %1 bis %2",
    },
    "CNormaliseDlg": {
        "Normalise": "Normalisieren",
        "-18 LUFS (ReplayGain reference)": "-18 LUFS (ReplayGain-Bezugswert)",
        "-16 LUFS (streaming)": "-16 LUFS (Streaming)",
        "-23 LUFS (broadcast, EBU R 128)": "-23 LUFS (Rundfunk, EBU R 128)",
        " dBTP": " dBTP",
        "Now:": "Jetzt:",
        "LUFS": "LUFS",
        "true peak": "echter Spitzenwert",
        "dBTP": "dBTP",
        "&Target:": "&Ziel:",
        "True-peak &ceiling:": "&Obergrenze des Spitzenwerts:",
        "Digital silence: there is no loudness to normalise.":
            "Digitale Stille: Es gibt keine Lautheit zu normalisieren.",
        "Gain: %1. Afterwards: %2, true peak %3.": "Verstärkung: %1. Danach: %2, echter Spitzenwert %3.",
        "The ceiling holds the gain below the target.": "Die Obergrenze hält die Verstärkung unter dem Ziel.",
    },
    "CGainDlg": {
        "%1 of %2 frames reached the end of the gain scale and were clamped.":
            "%1 von %2 Frames erreichten das Ende der Verstärkungsskala und wurden begrenzt.",
        "Change gain": "Verstärkung ändern",
        " dB": " dB",
        "&Gain:": "&Verstärkung:",
        "Applied as %1: the gain moves in steps of 1.505 dB.":
            "Angewandt als %1: Die Verstärkung ändert sich in Stufen von 1,505 dB.",
        "Every frame would be clamped: choose a smaller gain.":
            "Jeder Frame würde begrenzt: Wählen Sie eine kleinere Verstärkung.",
        "%1 frames would be clamped.": "%1 Frames würden begrenzt.",
    },
}
