# Export markers... in the window: a marker file is never the audio file.
GERMAN = {
    "CMarkerCommands": {
        "%1 is the audio file; the markers need a file of their own.":
            "%1 ist die Audiodatei; die Marker brauchen eine eigene Datei.",
    },
}
