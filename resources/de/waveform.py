GERMAN = {
    "View": {
        "&Waveform": "W&ellenform",
        "Draw the decoded sound": "Zeichnet den dekodierten Klang",
        "Waveform": "Wellenform",
        "&Level bars": "&Pegelbalken",
        "Draw each frame's level as a bar": "Zeichnet den Pegel jedes Frames als Balken",
        "Level bars": "Pegelbalken",
        "Lo&garithmic scale": "Lo&garithmische Skala",
        "Scale the waveform in decibels down to -60 dBFS, so that quiet sound shows":
            "Skaliert die Wellenform in Dezibel bis -60 dBFS, damit auch leiser Klang sichtbar wird",
        "Logarithmic scale": "Logarithmische Skala",
        "&Overview": "Ü&bersicht",
        "Show or hide the whole file above each window": "Zeigt oder verbirgt die ganze Datei über jedem Fenster",
        "Toggle overview": "Übersicht ein/aus",
    },
    "CMireltaView": {
        "dBFS": "dBFS",
    },
    "COverviewStrip": {
        "The whole file: click to go there, drag the frame to scroll, drag its edges to zoom":
            "Die ganze Datei: Klicken springt dorthin, Ziehen des Rahmens blättert, Ziehen seiner Kanten zoomt",
    },
}
