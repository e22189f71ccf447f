# Redo in the Edit menu and on the tool bar.
GERMAN = {
    "Edit": {
        "&Redo": "&Wiederherstellen",
        "Redo the last action that was undone": "Stellt die zuletzt rückgängig gemachte Aktion wieder her",
        "Redo": "Wiederherstellen",
    },
}
