#!/usr/bin/env python3
"""Fills resources/mirelta_de.ts with the German texts kept here.

Run after lupdate has added new source texts:
    /usr/lib/qt6/bin/lupdate -no-obsolete -locations none shell view -ts resources/mirelta_de.ts
    resources/translate-de.py
Texts without a German entry stay "unfinished" and show in English.
Besides the table below, every resources/de/*.py that defines a GERMAN table
of the same form adds its texts (one file per feature, merged by context).
"""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

GERMAN = {
    "Menu": {
        "&File": "&Datei", "&Edit": "&Bearbeiten", "&View": "&Ansicht", "&Zoom": "&Vergrößern",
        "&Play": "&Wiedergabe", "&Marker": "&Marker", "F&ade": "B&lenden", "&Window": "&Fenster",
        "&Colors": "Fa&rben", "&Audio": "&Audio", "&Selection": "&Auswahl", "&Help": "&Hilfe", "&WWW": "&WWW",
    },
    "File": {
        "&New": "&Neu", "Create a new document": "Erstellt ein neues Dokument", "New": "Neu",
        "&Open...": "Ö&ffnen...", "Open an existing document": "Öffnet ein vorhandenes Dokument", "Open": "Öffnen",
        "&Close": "S&chließen", "Close the active document": "Schließt das aktive Dokument", "Close": "Schließen",
        "&Save": "&Speichern", "Save the active document": "Speichert das aktive Dokument", "Save": "Speichern",
        "Save &As...": "Speichern &unter...",
        "Save the active document with a new name": "Speichert das aktive Dokument unter einem neuen Namen",
        "Save As": "Speichern unter",
        "&Print...": "&Drucken...", "Print the active document": "Druckt das aktive Dokument", "Print": "Drucken",
        "Print Pre&view": "Seitenan&sicht", "Display full pages": "Zeigt ganze Seiten an",
        "Print Preview": "Seitenansicht",
        "P&rint Setup...": "Drucker&einrichtung...",
        "Change the printer and printing options": "Ändert den Drucker und die Druckoptionen",
        "Print Setup": "Druckereinrichtung",
        "Configuration...": "Konfiguration...", "Change common parameter": "Ändert allgemeine Einstellungen",
        "Change configuration": "Konfiguration ändern",
        "Sen&d...": "Sen&den...",
        "Send the active document through electronic mail": "Sendet das aktive Dokument als E-Mail",
        "Send Mail": "E-Mail senden",
        "Recent File": "Zuletzt geöffnete Datei", "Open this document": "Öffnet dieses Dokument",
        "E&xit": "&Beenden", "Quit the application; prompts to save documents":
        "Beendet das Programm; fragt, ob Dokumente gespeichert werden sollen", "Exit": "Beenden",
    },
    "Edit": {
        "&Undo": "&Rückgängig", "Undo the last action": "Macht die letzte Aktion rückgängig", "Undo": "Rückgängig",
        "Cu&t": "&Ausschneiden",
        "Cut the selection and put it on the Clipboard": "Schneidet die Auswahl aus und legt sie in die Zwischenablage",
        "Cut": "Ausschneiden",
        "&Copy": "&Kopieren",
        "Copy the selection and put it on the Clipboard": "Kopiert die Auswahl in die Zwischenablage",
        "Copy": "Kopieren",
        "&Paste": "&Einfügen", "Insert Clipboard contents": "Fügt den Inhalt der Zwischenablage ein",
        "Paste": "Einfügen",
        "&Erase selection": "Auswahl &löschen", "Erase the selection": "Löscht die Auswahl", "Erase": "Löschen",
        "C&lear unselected": "&Nicht Ausgewähltes löschen", "Erase unselected area": "Löscht den nicht ausgewählten Bereich",
        "Un&select selection": "Auswahl auf&heben", "Unselect selection": "Hebt die Auswahl auf",
        "Unselect": "Auswahl aufheben",
    },
    "View": {
        "&Toolbar": "&Symbolleiste", "Show or hide the toolbar": "Zeigt oder verbirgt die Symbolleiste",
        "Toggle toolBar": "Symbolleiste ein/aus",
        "&Playbar": "&Wiedergabeleiste", "Show or hide the playbar": "Zeigt oder verbirgt die Wiedergabeleiste",
        "Toggle playbar": "Wiedergabeleiste ein/aus",
        "&Zoombar": "&Zoomleiste", "Show or hide the zoombar": "Zeigt oder verbirgt die Zoomleiste",
        "Toggle zoombar": "Zoomleiste ein/aus",
        "&Audiobar": "&Audioleiste", "Show or hide the audiobar": "Zeigt oder verbirgt die Audioleiste",
        "Toggle audiobar": "Audioleiste ein/aus",
        "&Infobar": "&Infoleiste", "Show or hide the infobar": "Zeigt oder verbirgt die Infoleiste",
        "Toggle infobar": "Infoleiste ein/aus",
        "&Markerbar": "&Markerleiste", "Show or hide the markerbar": "Zeigt oder verbirgt die Markerleiste",
        "Toggle markerbar": "Markerleiste ein/aus",
        "&Fadebar": "&Blendenleiste", "Show or hide the fadebar": "Zeigt oder verbirgt die Blendenleiste",
        "Toggle fadebar": "Blendenleiste ein/aus",
        "&Statusbar": "S&tatusleiste", "Show or hide the statusbar": "Zeigt oder verbirgt die Statusleiste",
        "Toggle statusbar": "Statusleiste ein/aus",
    },
    "Zoom": {
        "&in": "&Vergrößern", "Zoom in": "Vergrößern", "zoom in": "vergrößern",
        "&normal": "&Normal", "Normal": "Normal", "normal": "normal",
        "&out": "Ver&kleinern", "Zoom out": "Verkleinern", "zoom out": "verkleinern",
    },
    "Play": {
        "from &beginning": "vom &Anfang", "Play audio from beginning to selected area":
        "Spielt vom Anfang bis zum ausgewählten Bereich",
        "be&hind selection": "&hinter der Auswahl", "Play audio from end of selected area":
        "Spielt ab dem Ende des ausgewählten Bereichs",
        "&selected": "&Auswahl", "Play selected audio": "Spielt die Auswahl",
        "&unselected": "&um die Auswahl", "Play a few seconds before and after selected audio":
        "Spielt einige Sekunden vor und nach der Auswahl",
        "from &position": "ab &Position", "Play audio from actual header position": "Spielt ab dem Tonkopf",
        "&complete": "&komplett", "Play audio": "Spielt alles",
        "st&op": "&Stopp", "Stop audio": "Hält die Wiedergabe an",
        "p&ause": "&Pause", "Pause audio": "Unterbricht die Wiedergabe",
        "&loop mode": "&Schleife", "Toggle loop mode": "Schleife ein/aus",
    },
    "Marker": {
        "&Set": "&Setzen", "Set marker on actual play position": "Setzt einen Marker am Tonkopf",
        "Cue &in": "Cue &in", "cue in mode": "Cue-in-Modus",
        "&Marker": "&Marker", "marker mode": "Marker-Modus",
        "Cue &out": "Cue &out", "cue out mode": "Cue-out-Modus",
    },
    "Fade": {
        "&in": "&Einblenden", "fade in": "einblenden", "&out": "&Ausblenden", "fade out": "ausblenden",
        "&auto": "a&utomatisch", "autofade": "automatisch blenden", "&delete": "&löschen",
        "delete fade": "Blende löschen",
        "curve &1": "Kurve &1", "fadecurve 1": "Blendenkurve 1", "curve &2": "Kurve &2",
        "fadecurve 2": "Blendenkurve 2", "curve &3": "Kurve &3", "fadecurve 3": "Blendenkurve 3",
        "curve 4": "Kurve 4", "fadecurve 4": "Blendenkurve 4",
        "do&wn": "&leiser", "fadelevel down": "Pegel senken", "&up": "la&uter", "fadelevel up": "Pegel heben",
    },
    "Window": {
        "&New Window": "&Neues Fenster", "Open another window for the active document":
        "Öffnet ein weiteres Fenster für das aktive Dokument", "New Window": "Neues Fenster",
        "&Cascade": "Ü&berlappend", "Arrange windows so they overlap": "Ordnet die Fenster überlappend an",
        "Cascade Windows": "Überlappend anordnen",
        "&Tile": "&Nebeneinander", "Arrange windows as non-overlapping tiles": "Ordnet die Fenster nebeneinander an",
        "Tile Windows": "Nebeneinander anordnen",
        "&Arrange Icons": "&Symbole anordnen", "Arrange icons at the bottom of the window":
        "Ordnet die Symbole am unteren Fensterrand an", "Arrange Icons": "Symbole anordnen",
    },
    "Colors": {
        "&Amplitude": "&Amplitude", "Audio foreground color": "Audio-Vordergrundfarbe",
        "&Background": "&Hintergrund", "Audio background color": "Audio-Hintergrundfarbe",
        "Selection foreground color": "Auswahl-Vordergrundfarbe",
        "Selection background color": "Auswahl-Hintergrundfarbe",
        "&Playheader": "&Tonkopf", "Play header color": "Tonkopffarbe",
        "&Cut edges": "&Schnittkanten", "Cut edge color": "Schnittkantenfarbe",
    },
    "Help": {
        "&Content": "&Inhalt", "Opens Help": "Öffnet die Hilfe", "Help Topics": "Hilfethemen",
        "&Topics": "&Themen", "List Help topics": "Listet die Hilfethemen auf",
        "&Brimvale": "&Brimvale", "Show website": "Zeigt die Webseite", "website": "Webseite",
        "&About...": "&Info...",
        "Display program information, version number and copyright":
        "Zeigt Programminformation, Versionsnummer und Copyright", "About": "Info",
    },
    "Keys": {
        "Display help for current task or command": "Zeigt die Hilfe zur aktuellen Aufgabe oder zum Befehl",
        "Help": "Hilfe",
        "Display help for clicked on buttons, menus and windows":
        "Zeigt die Hilfe zu angeklickten Schaltflächen, Menüs und Fenstern",
        "Switch to the next window pane": "Wechselt zum nächsten Fensterausschnitt", "Next Pane": "Nächster Ausschnitt",
        "Switch back to the previous window pane": "Wechselt zum vorigen Fensterausschnitt",
        "Previous Pane": "Voriger Ausschnitt",
    },
    "Bars": {"Toolbar": "Symbolleiste", "Playbar": "Wiedergabeleiste", "Zoombar": "Zoomleiste",
             "Fadebar": "Blendenleiste", "Markerbar": "Markerleiste"},
    "CMainFrame": {
        "For Help, press F1": "Drücken Sie F1, um Hilfe zu erhalten.", "Toolbar": "Symbolleiste", "Logo": "Logo",
        "Fadebar": "Blendenleiste", "Playbar": "Wiedergabeleiste", "Zoombar": "Zoomleiste",
        "Audiobar": "Audioleiste", "Infobar": "Infoleiste", "Markerbar": "Markerleiste",
        "CAP": "UF", "NUM": "NUM", "SCRL": "RF",
        "Failed to launch help.": "Die Hilfe konnte nicht gestartet werden.",
        "Select an object on which to get Help": "Wählen Sie ein Objekt, zu dem Sie Hilfe möchten",
        "Activate this window": "Aktiviert dieses Fenster",
    },
    "CAudioBar": {"MPEG": "MPEG", "Layer": "Layer", "kBit/s": "kBit/s", "Hz": "Hz", "stereo": "Stereo",
                  "joint stereo": "Joint Stereo", "dual channel": "Zweikanal", "mono": "Mono"},
    "CInfoBar": {"Selected": "Bereich", "length": "Länge",
                 "Show the time remaining instead of the play-head time": "Zeigt die Restzeit statt der Tonkopfzeit"},
    "CProgressDialog": {"Elapsed time": "Verstrichene Zeit", "Remaining time": "Restzeit"},
    "CDocCommands": {"Save changes to %1?": "Änderungen an %1 speichern?"},
    "CMireltaApp": {
        "System registry entries have been removed and the INI file (if any) was deleted.":
        "Die Einträge in der Registrierung wurden entfernt und die INI-Datei (falls vorhanden) wurde gelöscht.",
        "Not all of the system registry entries (or INI file) were removed.":
        "Nicht alle Einträge in der Registrierung (oder die INI-Datei) wurden entfernt.",
        "Untitled": "Unbenannt", "MPEG Layer 3 audio files (MP3)": "MPEG-Layer-3-Audiodateien (MP3)", "Info": "Info",
    },
    "Strings": {
        "%1 has a bad format.": "%1 hat ein ungültiges Format.",
        "Different MPEG-Layer\ncan´t insert": "Anderer MPEG-Layer\nkann nicht einfügen",
        "%1 contains markers.\nIf you save in plain MPEG, they will be lost!\nOk to continue?":
        "%1 enthält Marker.\nWenn Sie als reines MPEG speichern, gehen sie verloren!\nTrotzdem fortfahren?",
        "%1\nalready exists.\nOk to overwrite?": "%1\nexistiert bereits.\nÜberschreiben?",
        "Undo-Buffer is empty.": "Der Rückgängig-Puffer ist leer.",
        "%1\ncan't open!": "%1\nkann nicht geöffnet werden!",
        "Loading %1": "Lade %1", "Saving %1": "Speichere %1",
        "raw bitstream": "reiner Bitstrom", "riff bitstream": "RIFF-Bitstrom",
    },
}


def merged_tables():
    tables = {context: dict(texts) for context, texts in GERMAN.items()}
    for extra in sorted(Path(__file__).with_name("de").glob("*.py")):
        scope = {}
        exec(compile(extra.read_text(encoding="utf-8"), str(extra), "exec"), scope)
        for context, texts in scope["GERMAN"].items():
            tables.setdefault(context, {}).update(texts)
    return tables


def main():
    path = Path(__file__).with_name("mirelta_de.ts")
    german = merged_tables()
    tree = ET.parse(path)
    missing = 0
    for context in tree.getroot().findall("context"):
        table = german.get(context.find("name").text, {})
        for message in context.findall("message"):
            source = message.find("source").text
            translation = message.find("translation")
            if source in table:
                translation.text = table[source]
                translation.attrib.pop("type", None)
            else:
                missing += 1
    ET.indent(tree, space="    ")
    with open(path, "wb") as out:
        out.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(out, encoding="utf-8", xml_declaration=False)
        out.write(b"\n")
    print(f"translate-de: {missing} text(s) left in English", file=sys.stderr)


if __name__ == "__main__":
    main()
