# The info bar's selection fields, where a start or a length is typed.
GERMAN = {
    "CInfoBar": {
        "Start of the selection: type a time and press Enter":
        "Beginn der Auswahl: eine Zeit tippen und die Eingabetaste drücken",
        "Length of the selection: type a time and press Enter":
        "Länge der Auswahl: eine Zeit tippen und die Eingabetaste drücken",
        "A time cannot be negative.": "Eine Zeit kann nicht negativ sein.",
        "“%1” is not a time. Type seconds (83.5), minutes and seconds (1:23.456) or hours, minutes and seconds "
        "(1:02:03.004); after a colon come two digits from 00 to 59.":
        "„%1“ ist keine Zeit. Tippen Sie Sekunden (83.5), Minuten und Sekunden (1:23.456) oder Stunden, Minuten "
        "und Sekunden (1:02:03.004); nach einem Doppelpunkt folgen zwei Ziffern von 00 bis 59.",
        "No frame plays at %1: the document ends at %2.": "Bei %1 spielt kein Frame: Das Dokument endet bei %2.",
    },
}
