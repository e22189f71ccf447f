# German texts of the marker strip and the marker list.
GERMAN = {
    "CMainFrame": {"Markerlist": "Markerliste"},
    "CMarkerListBar": {
        "Markers: choose one to jump to it, type to rename it":
        "Marker: einen wählen, um zu ihm zu springen, tippen, um ihn umzubenennen",
    },
}
