# Markers past the limit of a file, and cue sheets made for another file.
GERMAN = {
    "Strings": {
        "%1\nhas more chapters than the 1000 markers a file holds; the rest were left out.":
            "%1\nhat mehr Kapitel als die 1000 Marker, die eine Datei fasst; die übrigen wurden ausgelassen.",
    },
    "CMarkerCommands": {
        "%1 is for %2; import its times anyway?": "%1 gehört zu %2; seine Zeiten trotzdem übernehmen?",
        "%1 markers: a file holds at most %2 markers": "%1 Marker: Eine Datei fasst höchstens %2 Marker",
    },
}
