# Typed times, the keyboard, the time ruler and fitting the view.
GERMAN = {
    "Edit": {
        "Select &all": "Alle&s auswählen",
        "Select the whole document": "Wählt das ganze Dokument aus",
        "Select all": "Alles auswählen",
        "&Go to time...": "Zu &Zeit springen...",
        "Move the play head to a time you type": "Setzt den Tonkopf auf eine eingegebene Zeit",
        "Go to time": "Zu Zeit springen",
    },
    "Keys": {
        "Move the play head to the first frame": "Setzt den Tonkopf auf den ersten Frame",
        "Play head to start": "Tonkopf an den Anfang",
        "Move the play head to the last frame": "Setzt den Tonkopf auf den letzten Frame",
        "Play head to end": "Tonkopf an das Ende",
        "Move the play head one frame back": "Setzt den Tonkopf einen Frame zurück",
        "One frame back": "Einen Frame zurück",
        "Move the play head one frame forward": "Setzt den Tonkopf einen Frame vor",
        "One frame forward": "Einen Frame vor",
        "Move the play head one second back": "Setzt den Tonkopf eine Sekunde zurück",
        "One second back": "Eine Sekunde zurück",
        "Move the play head one second forward": "Setzt den Tonkopf eine Sekunde vor",
        "One second forward": "Eine Sekunde vor",
        "Move the play head one screen back": "Setzt den Tonkopf eine Bildschirmbreite zurück",
        "One screen back": "Eine Bildschirmbreite zurück",
        "Move the play head one screen forward": "Setzt den Tonkopf eine Bildschirmbreite vor",
        "One screen forward": "Eine Bildschirmbreite vor",
        "Extend the selection with the play head to the first frame":
            "Erweitert die Auswahl mit dem Tonkopf bis zum ersten Frame",
        "Extend: play head to start": "Erweitern: Tonkopf an den Anfang",
        "Extend the selection with the play head to the last frame":
            "Erweitert die Auswahl mit dem Tonkopf bis zum letzten Frame",
        "Extend: play head to end": "Erweitern: Tonkopf an das Ende",
        "Extend the selection with the play head one frame back":
            "Erweitert die Auswahl mit dem Tonkopf einen Frame zurück",
        "Extend: one frame back": "Erweitern: einen Frame zurück",
        "Extend the selection with the play head one frame forward":
            "Erweitert die Auswahl mit dem Tonkopf einen Frame vor",
        "Extend: one frame forward": "Erweitern: einen Frame vor",
        "Extend the selection with the play head one second back":
            "Erweitert die Auswahl mit dem Tonkopf eine Sekunde zurück",
        "Extend: one second back": "Erweitern: eine Sekunde zurück",
        "Extend the selection with the play head one second forward":
            "Erweitert die Auswahl mit dem Tonkopf eine Sekunde vor",
        "Extend: one second forward": "Erweitern: eine Sekunde vor",
    },
    "View": {
        "Time &ruler": "Zeit&lineal",
        "Show or hide the time ruler above the levels": "Zeigt oder verbirgt das Zeitlineal über den Pegeln",
        "Toggle time ruler": "Zeitlineal ein/aus",
        "Fit &levels": "Pegel an&passen",
        "Fit the level window to the document's lowest and highest levels":
            "Passt das Pegelfenster an den niedrigsten und höchsten Pegel des Dokuments an",
        "Fit levels": "Pegel anpassen",
        "Fit &document": "Ganzes &Dokument",
        "Show the whole document in the window's width": "Zeigt das ganze Dokument in der Breite des Fensters",
        "Fit document": "Ganzes Dokument",
    },
    "CGoToTimeDlg": {
        "Go to time": "Zu Zeit springen",
        "Seconds (83.5), minutes and seconds (1:23.456) or hours, minutes and seconds (1:02:03.004)":
            "Sekunden (83.5), Minuten und Sekunden (1:23.456) oder Stunden, Minuten und Sekunden (1:02:03.004)",
        "&Time:": "&Zeit:",
        "The document is %1 long.": "Das Dokument ist %1 lang.",
        "\"%1\" is not a time inside the document.": "„%1“ ist keine Zeit innerhalb des Dokuments.",
    },
}
