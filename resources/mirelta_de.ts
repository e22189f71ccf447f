<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
    <context>
        <name>Bars</name>
        <message>
            <source>Toolbar</source>
            <translation>Symbolleiste</translation>
        </message>
        <message>
            <source>Playbar</source>
            <translation>Wiedergabeleiste</translation>
        </message>
        <message>
            <source>Zoombar</source>
            <translation>Zoomleiste</translation>
        </message>
        <message>
            <source>Fadebar</source>
            <translation>Blendenleiste</translation>
        </message>
        <message>
            <source>Markerbar</source>
            <translation>Markerleiste</translation>
        </message>
    </context>
    <context>
        <name>CAboutDlg</name>
        <message>
            <source>Info</source>
            <translation>Info</translation>
        </message>
    </context>
    <context>
        <name>CAudioBar</name>
        <message>
            <source>MPEG</source>
            <translation>MPEG</translation>
        </message>
        <message>
            <source>Layer</source>
            <translation>Layer</translation>
        </message>
        <message>
            <source>kBit/s</source>
            <translation>kBit/s</translation>
        </message>
        <message>
            <source>Hz</source>
            <translation>Hz</translation>
        </message>
        <message>
            <source>stereo</source>
            <translation>Stereo</translation>
        </message>
        <message>
            <source>joint stereo</source>
            <translation>Joint Stereo</translation>
        </message>
        <message>
            <source>dual channel</source>
            <translation>Zweikanal</translation>
        </message>
        <message>
            <source>mono</source>
            <translation>Mono</translation>
        </message>
    </context>
    <context>
        <name>CCommandLineInfo</name>
        <message>
            <source>Usage: mirelta [FILE...]
       mirelta -p FILE            print FILE and end
       mirelta -pt FILE PRINTER   print FILE on PRINTER and end
       mirelta -Unregister        remove the settings profile and end
       mirelta --version          print the version and end
Opens MPEG Layer 3 audio files (.mp3, .l3, .wav, .rif). When the editor
already runs for this user, the files open in its window.
</source>
            <translation>Aufruf: mirelta [DATEI...]
        mirelta -p DATEI            DATEI drucken und beenden
        mirelta -pt DATEI DRUCKER   DATEI auf DRUCKER drucken und beenden
        mirelta -Unregister         das Einstellungsprofil entfernen und beenden
        mirelta --version           die Version ausgeben und beenden
Öffnet MPEG-Layer-3-Audiodateien (.mp3, .l3, .wav, .rif). Läuft der Editor
für diesen Benutzer schon, öffnen sich die Dateien in seinem Fenster.
</translation>
        </message>
    </context>
    <context>
        <name>CConfigDlg</name>
        <message>
            <source>Default output device</source>
            <translation>Standard-Ausgabegerät</translation>
        </message>
        <message>
            <source>Configuration</source>
            <translation>Konfiguration</translation>
        </message>
        <message>
            <source>Audio output device</source>
            <translation>Audioausgangsgerät</translation>
        </message>
        <message>
            <source>first available device</source>
            <translation>erstes verfügbares Gerät</translation>
        </message>
        <message>
            <source>Lead IN duration</source>
            <translation>Vorspanndauer</translation>
        </message>
        <message>
            <source>frames</source>
            <translation>Frames</translation>
        </message>
        <message>
            <source>Lead OUT duration</source>
            <translation>Abspanndauer</translation>
        </message>
        <message>
            <source>Fade depth</source>
            <translation>Blendentiefe</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Abbrechen</translation>
        </message>
        <message>
            <source>No audio output device was found.</source>
            <translation>Es wurde kein Audioausgabegerät gefunden.</translation>
        </message>
        <message>
            <source>Plays on the lowest device of the list that opens.</source>
            <translation>Spielt auf dem untersten Gerät der Liste, das sich öffnen lässt.</translation>
        </message>
        <message>
            <source>Plays where the desktop's sound settings send sound; if that fails, on a device above.</source>
            <translation>Spielt dort, wohin die Klangeinstellungen des Desktops den Ton leiten; gelingt das nicht, auf einem Gerät darüber.</translation>
        </message>
        <message>
            <source>Plays on this device; if it cannot be opened, on the nearest one above it.</source>
            <translation>Spielt auf diesem Gerät; lässt es sich nicht öffnen, auf dem nächsten darüber.</translation>
        </message>
    </context>
    <context>
        <name>CDocCommands</name>
        <message>
            <source>Save changes to %1?</source>
            <translation>Änderungen an %1 speichern?</translation>
        </message>
        <message>
            <source>The mail program could not be started (xdg-email).</source>
            <translation>Das E-Mail-Programm konnte nicht gestartet werden (xdg-email).</translation>
        </message>
        <message>
            <source>Write the markers as &amp;chapters (ID3v2 tag)</source>
            <translation>Marker als &amp;Kapitel schreiben (ID3v2-Tag)</translation>
        </message>
    </context>
    <context>
        <name>CExportTracksDlg</name>
        <message>
            <source>Export tracks</source>
            <translation>Titel exportieren</translation>
        </message>
        <message>
            <source>No.</source>
            <translation>Nr.</translation>
        </message>
        <message>
            <source>Start</source>
            <translation>Anfang</translation>
        </message>
        <message>
            <source>Length</source>
            <translation>Länge</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>&amp;Browse...</source>
            <translation>&amp;Durchsuchen...</translation>
        </message>
        <message>
            <source>&amp;Folder:</source>
            <translation>&amp;Ordner:</translation>
        </message>
        <message>
            <source>File &amp;names:</source>
            <translation>Datei&amp;namen:</translation>
        </message>
        <message>
            <source>Tracks the markers make: %1</source>
            <translation>Titel, die die Marker abgrenzen: %1</translation>
        </message>
        <message>
            <source>Folder for the tracks</source>
            <translation>Ordner für die Titel</translation>
        </message>
        <message>
            <source>The folder %1 does not exist.</source>
            <translation>Den Ordner %1 gibt es nicht.</translation>
        </message>
        <message>
            <source>Two tracks would get the same file name: put %n in the names.</source>
            <translation>Zwei Titel bekämen denselben Dateinamen: %n in die Namen aufnehmen.</translation>
        </message>
        <message>
            <source>These files exist already:
%1
Replace them?</source>
            <translation>Diese Dateien gibt es schon:
%1
Ersetzen?</translation>
        </message>
        <message>
            <source>Writing tracks...</source>
            <translation>Titel werden geschrieben...</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Abbrechen</translation>
        </message>
        <message>
            <source>Cannot write %1</source>
            <translation>%1 kann nicht geschrieben werden</translation>
        </message>
        <message>
            <source>%n track number, %t name, %a artist, %b album, %f file name; ".mp3" is added.</source>
            <translation>%n Titelnummer, %t Name, %a Interpret, %b Album, %f Dateiname; „.mp3“ wird angehängt.</translation>
        </message>
        <message>
            <source>Track</source>
            <translation>Titel</translation>
        </message>
    </context>
    <context>
        <name>CGainDlg</name>
        <message>
            <source>%1 of %2 frames reached the end of the gain scale and were clamped.</source>
            <translation>%1 von %2 Frames erreichten das Ende der Verstärkungsskala und wurden begrenzt.</translation>
        </message>
        <message>
            <source>Change gain</source>
            <translation>Verstärkung ändern</translation>
        </message>
        <message>
            <source> dB</source>
            <translation> dB</translation>
        </message>
        <message>
            <source>&amp;Gain:</source>
            <translation>&amp;Verstärkung:</translation>
        </message>
        <message>
            <source>Applied as %1: the gain moves in steps of 1.505 dB.</source>
            <translation>Angewandt als %1: Die Verstärkung ändert sich in Stufen von 1,505 dB.</translation>
        </message>
        <message>
            <source>Every frame would be clamped: choose a smaller gain.</source>
            <translation>Jeder Frame würde begrenzt: Wählen Sie eine kleinere Verstärkung.</translation>
        </message>
        <message>
            <source>%1 frames would be clamped.</source>
            <translation>%1 Frames würden begrenzt.</translation>
        </message>
    </context>
    <context>
        <name>CGoToTimeDlg</name>
        <message>
            <source>Go to time</source>
            <translation>Zu Zeit springen</translation>
        </message>
        <message>
            <source>Seconds (83.5), minutes and seconds (1:23.456) or hours, minutes and seconds (1:02:03.004)</source>
            <translation>Sekunden (83.5), Minuten und Sekunden (1:23.456) oder Stunden, Minuten und Sekunden (1:02:03.004)</translation>
        </message>
        <message>
            <source>&amp;Time:</source>
            <translation>&amp;Zeit:</translation>
        </message>
        <message>
            <source>The document is %1 long.</source>
            <translation>Das Dokument ist %1 lang.</translation>
        </message>
        <message>
            <source>"%1" is not a time inside the document.</source>
            <translation>„%1“ ist keine Zeit innerhalb des Dokuments.</translation>
        </message>
    </context>
    <context>
        <name>CHelpWindow</name>
        <message>
            <source>Mirelta Help</source>
            <translation>Mirelta-Hilfe</translation>
        </message>
        <message>
            <source>Type a word to search for</source>
            <translation>Suchbegriff eingeben</translation>
        </message>
        <message>
            <source>Contents</source>
            <translation>Inhalt</translation>
        </message>
        <message>
            <source>Index</source>
            <translation>Index</translation>
        </message>
        <message>
            <source>Back</source>
            <translation>Zurück</translation>
        </message>
        <message>
            <source>Forward</source>
            <translation>Vorwärts</translation>
        </message>
        <message>
            <source>Text: %1</source>
            <translation>Text: %1</translation>
        </message>
    </context>
    <context>
        <name>CInfoBar</name>
        <message>
            <source>Show the time remaining instead of the play-head time</source>
            <translation>Zeigt die Restzeit statt der Tonkopfzeit</translation>
        </message>
        <message>
            <source>Selected</source>
            <translation>Bereich</translation>
        </message>
        <message>
            <source>length</source>
            <translation>Länge</translation>
        </message>
        <message>
            <source>Start of the selection: type a time and press Enter</source>
            <translation>Beginn der Auswahl: eine Zeit tippen und die Eingabetaste drücken</translation>
        </message>
        <message>
            <source>Length of the selection: type a time and press Enter</source>
            <translation>Länge der Auswahl: eine Zeit tippen und die Eingabetaste drücken</translation>
        </message>
        <message>
            <source>A time cannot be negative.</source>
            <translation>Eine Zeit kann nicht negativ sein.</translation>
        </message>
        <message>
            <source>“%1” is not a time. Type seconds (83.5), minutes and seconds (1:23.456) or hours, minutes and seconds (1:02:03.004); after a colon come two digits from 00 to 59.</source>
            <translation>„%1“ ist keine Zeit. Tippen Sie Sekunden (83.5), Minuten und Sekunden (1:23.456) oder Stunden, Minuten und Sekunden (1:02:03.004); nach einem Doppelpunkt folgen zwei Ziffern von 00 bis 59.</translation>
        </message>
        <message>
            <source>No frame plays at %1: the document ends at %2.</source>
            <translation>Bei %1 spielt kein Frame: Das Dokument endet bei %2.</translation>
        </message>
    </context>
    <context>
        <name>CLoudnessDlg</name>
        <message>
            <source>%1 steps (%2 dB)</source>
            <translation>%1 Stufen (%2 dB)</translation>
        </message>
        <message>
            <source>Measuring loudness...</source>
            <translation>Lautheit wird gemessen...</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Abbrechen</translation>
        </message>
        <message>
            <source>The loudness could not be measured: %1</source>
            <translation>Die Lautheit konnte nicht gemessen werden: %1</translation>
        </message>
        <message>
            <source>Loudness</source>
            <translation>Lautheit</translation>
        </message>
        <message>
            <source>Measured:</source>
            <translation>Gemessen:</translation>
        </message>
        <message>
            <source>Integrated loudness:</source>
            <translation>Integrierte Lautheit:</translation>
        </message>
        <message>
            <source>LUFS</source>
            <translation>LUFS</translation>
        </message>
        <message>
            <source>Loudness range:</source>
            <translation>Lautheitsspanne:</translation>
        </message>
        <message>
            <source>LU</source>
            <translation>LU</translation>
        </message>
        <message>
            <source>Sample peak:</source>
            <translation>Abtastspitzenwert:</translation>
        </message>
        <message>
            <source>dBFS</source>
            <translation>dBFS</translation>
        </message>
        <message>
            <source>True peak:</source>
            <translation>Echter Spitzenwert:</translation>
        </message>
        <message>
            <source>dBTP</source>
            <translation>dBTP</translation>
        </message>
        <message>
            <source>Digital silence: there is no loudness to measure.</source>
            <translation>Digitale Stille: Es gibt keine Lautheit zu messen.</translation>
        </message>
        <message>
            <source>%1 frames (%2 s) gave no sound and were left out.</source>
            <translation>%1 Frames (%2 s) ergaben keinen Klang und wurden ausgelassen.</translation>
        </message>
        <message>
            <source>Short-term loudness over time (-60 to 0 LUFS):</source>
            <translation>Kurzzeitlautheit über die Zeit (-60 bis 0 LUFS):</translation>
        </message>
        <message>
            <source>the whole file</source>
            <translation>die ganze Datei</translation>
        </message>
        <message>
            <source>frames %1 to %2</source>
            <translation>Frames %1 bis %2</translation>
        </message>
    </context>
    <context>
        <name>CMainFrame</name>
        <message>
            <source>For Help, press F1</source>
            <translation>Drücken Sie F1, um Hilfe zu erhalten.</translation>
        </message>
        <message>
            <source>Toolbar</source>
            <translation>Symbolleiste</translation>
        </message>
        <message>
            <source>Logo</source>
            <translation>Logo</translation>
        </message>
        <message>
            <source>Fadebar</source>
            <translation>Blendenleiste</translation>
        </message>
        <message>
            <source>Playbar</source>
            <translation>Wiedergabeleiste</translation>
        </message>
        <message>
            <source>Zoombar</source>
            <translation>Zoomleiste</translation>
        </message>
        <message>
            <source>Audiobar</source>
            <translation>Audioleiste</translation>
        </message>
        <message>
            <source>Infobar</source>
            <translation>Infoleiste</translation>
        </message>
        <message>
            <source>Markerbar</source>
            <translation>Markerleiste</translation>
        </message>
        <message>
            <source>CAP</source>
            <translation>UF</translation>
        </message>
        <message>
            <source>NUM</source>
            <translation>NUM</translation>
        </message>
        <message>
            <source>SCRL</source>
            <translation>RF</translation>
        </message>
        <message>
            <source>Failed to launch help.</source>
            <translation>Die Hilfe konnte nicht gestartet werden.</translation>
        </message>
        <message>
            <source>Select an object on which to get Help</source>
            <translation>Wählen Sie ein Objekt, zu dem Sie Hilfe möchten</translation>
        </message>
        <message>
            <source>Activate this window</source>
            <translation>Aktiviert dieses Fenster</translation>
        </message>
        <message>
            <source>Markerlist</source>
            <translation>Markerliste</translation>
        </message>
    </context>
    <context>
        <name>CMarkerCommands</name>
        <message>
            <source>Cue sheet</source>
            <translation>Cue-Sheet</translation>
        </message>
        <message>
            <source>Label file</source>
            <translation>Labeldatei</translation>
        </message>
        <message>
            <source>Cannot read markers from %1:
%2</source>
            <translation>Aus %1 können keine Marker gelesen werden:
%2</translation>
        </message>
        <message>
            <source>%1 markers were added from %2; %3 entries were left out:
%4</source>
            <translation>%1 Marker wurden aus %2 hinzugefügt; %3 Einträge wurden ausgelassen:
%4</translation>
        </message>
        <message>
            <source>Cannot write the markers:
%1</source>
            <translation>Die Marker können nicht geschrieben werden:
%1</translation>
        </message>
        <message>
            <source>no INDEX 01</source>
            <translation>kein INDEX 01</translation>
        </message>
        <message>
            <source>%1 s lies past the end (%2 s)</source>
            <translation>%1 s liegt hinter dem Ende (%2 s)</translation>
        </message>
        <message>
            <source>not start&lt;TAB&gt;end&lt;TAB&gt;name in seconds</source>
            <translation>nicht Anfang&lt;TAB&gt;Ende&lt;TAB&gt;Name in Sekunden</translation>
        </message>
        <message>
            <source>more than %1 markers</source>
            <translation>mehr als %1 Marker</translation>
        </message>
        <message>
            <source>not a cue sheet libcue can read</source>
            <translation>kein Cue-Sheet, das libcue lesen kann</translation>
        </message>
        <message>
            <source>the document has no frames</source>
            <translation>das Dokument hat keine Frames</translation>
        </message>
        <message>
            <source>%1: too large for a marker file</source>
            <translation>%1: zu groß für eine Markerdatei</translation>
        </message>
        <message>
            <source>track %1: %2</source>
            <translation>Titel %1: %2</translation>
        </message>
        <message>
            <source>line %1: %2</source>
            <translation>Zeile %1: %2</translation>
        </message>
        <message>
            <source>its FILE "%1" is not this file</source>
            <translation>sein FILE "%1" ist nicht diese Datei</translation>
        </message>
        <message>
            <source>%1 is the audio file; the markers need a file of their own.</source>
            <translation>%1 ist die Audiodatei; die Marker brauchen eine eigene Datei.</translation>
        </message>
        <message>
            <source>%1 is for %2; import its times anyway?</source>
            <translation>%1 gehört zu %2; seine Zeiten trotzdem übernehmen?</translation>
        </message>
        <message>
            <source>%1 markers: a file holds at most %2 markers</source>
            <translation>%1 Marker: Eine Datei fasst höchstens %2 Marker</translation>
        </message>
    </context>
    <context>
        <name>CMarkerListBar</name>
        <message>
            <source>Markers: choose one to jump to it, type to rename it</source>
            <translation>Marker: einen wählen, um zu ihm zu springen, tippen, um ihn umzubenennen</translation>
        </message>
    </context>
    <context>
        <name>CMireltaApp</name>
        <message>
            <source>System registry entries have been removed and the INI file (if any) was deleted.</source>
            <translation>Die Einträge in der Registrierung wurden entfernt und die INI-Datei (falls vorhanden) wurde gelöscht.</translation>
        </message>
        <message>
            <source>Not all of the system registry entries (or INI file) were removed.</source>
            <translation>Nicht alle Einträge in der Registrierung (oder die INI-Datei) wurden entfernt.</translation>
        </message>
        <message>
            <source>Untitled</source>
            <translation>Unbenannt</translation>
        </message>
        <message>
            <source>MPEG Layer 3 audio files (MP3)</source>
            <translation>MPEG-Layer-3-Audiodateien (MP3)</translation>
        </message>
        <message>
            <source>No web browser could be started to show %1.
Please open the address in your web browser.</source>
            <translation>Es konnte kein Webbrowser gestartet werden, um %1 zu zeigen.
Bitte öffnen Sie die Adresse in Ihrem Webbrowser.</translation>
        </message>
    </context>
    <context>
        <name>CMireltaView</name>
        <message>
            <source>dBFS</source>
            <translation>dBFS</translation>
        </message>
    </context>
    <context>
        <name>CNormaliseDlg</name>
        <message>
            <source>Normalise</source>
            <translation>Normalisieren</translation>
        </message>
        <message>
            <source>-18 LUFS (ReplayGain reference)</source>
            <translation>-18 LUFS (ReplayGain-Bezugswert)</translation>
        </message>
        <message>
            <source>-16 LUFS (streaming)</source>
            <translation>-16 LUFS (Streaming)</translation>
        </message>
        <message>
            <source>-23 LUFS (broadcast, EBU R 128)</source>
            <translation>-23 LUFS (Rundfunk, EBU R 128)</translation>
        </message>
        <message>
            <source> dBTP</source>
            <translation> dBTP</translation>
        </message>
        <message>
            <source>Now:</source>
            <translation>Jetzt:</translation>
        </message>
        <message>
            <source>LUFS</source>
            <translation>LUFS</translation>
        </message>
        <message>
            <source>true peak</source>
            <translation>echter Spitzenwert</translation>
        </message>
        <message>
            <source>dBTP</source>
            <translation>dBTP</translation>
        </message>
        <message>
            <source>&amp;Target:</source>
            <translation>&amp;Ziel:</translation>
        </message>
        <message>
            <source>True-peak &amp;ceiling:</source>
            <translation>&amp;Obergrenze des Spitzenwerts:</translation>
        </message>
        <message>
            <source>Digital silence: there is no loudness to normalise.</source>
            <translation>Digitale Stille: Es gibt keine Lautheit zu normalisieren.</translation>
        </message>
        <message>
            <source>Gain: %1. Afterwards: %2, true peak %3.</source>
            <translation>Verstärkung: %1. Danach: %2, echter Spitzenwert %3.</translation>
        </message>
        <message>
            <source>The ceiling holds the gain below the target.</source>
            <translation>Die Obergrenze hält die Verstärkung unter dem Ziel.</translation>
        </message>
    </context>
    <context>
        <name>COverviewStrip</name>
        <message>
            <source>The whole file: click to go there, drag the frame to scroll, drag its edges to zoom</source>
            <translation>Die ganze Datei: Klicken springt dorthin, Ziehen des Rahmens blättert, Ziehen seiner Kanten zoomt</translation>
        </message>
    </context>
    <context>
        <name>CProgressDialog</name>
        <message>
            <source>Elapsed time</source>
            <translation>Verstrichene Zeit</translation>
        </message>
        <message>
            <source>Remaining time</source>
            <translation>Restzeit</translation>
        </message>
    </context>
    <context>
        <name>CSilenceMarkersDlg</name>
        <message>
            <source>Markers at silences</source>
            <translation>Marker in Pausen</translation>
        </message>
        <message>
            <source> dBFS</source>
            <translation> dBFS</translation>
        </message>
        <message>
            <source> s</source>
            <translation> s</translation>
        </message>
        <message>
            <source>&amp;Threshold:</source>
            <translation>&amp;Schwelle:</translation>
        </message>
        <message>
            <source>&amp;Minimum length:</source>
            <translation>&amp;Mindestlänge:</translation>
        </message>
        <message>
            <source>Preview counts the silences before any marker is set.</source>
            <translation>Die Vorschau zählt die Pausen, bevor ein Marker gesetzt wird.</translation>
        </message>
        <message>
            <source>&amp;Preview</source>
            <translation>&amp;Vorschau</translation>
        </message>
        <message>
            <source>The frames could not be decoded: %1</source>
            <translation>Die Frames konnten nicht dekodiert werden: %1</translation>
        </message>
        <message>
            <source>Silences found: %1. OK sets markers between the tracks: %2.</source>
            <translation>Gefundene Pausen: %1. OK setzt Marker zwischen den Titeln: %2.</translation>
        </message>
        <message>
            <source>No silence found. The quietest stretch is %1 dBFS at its loudest, %2 long, at %3.</source>
            <translation>Keine Pause gefunden. Die leiseste Stelle ist höchstens %1 dBFS laut, %2 lang, bei %3.</translation>
        </message>
        <message>
            <source>No silence found.</source>
            <translation>Keine Pause gefunden.</translation>
        </message>
    </context>
    <context>
        <name>CTitlePicture</name>
        <message>
            <source>Edits MP3 files frame by frame, without re-encoding</source>
            <translation>Bearbeitet MP3-Dateien Frame für Frame, ohne neu zu kodieren</translation>
        </message>
        <message>
            <source>Brimvale</source>
            <translation>Brimvale</translation>
        </message>
        <message>
            <source>Decoding by libmpg123, sound through SDL2, window by Qt 6</source>
            <translation>Dekodierung mit libmpg123, Klang über SDL2, Fenster mit Qt 6</translation>
        </message>
    </context>
    <context>
        <name>Colors</name>
        <message>
            <source>&amp;Amplitude</source>
            <translation>&amp;Amplitude</translation>
        </message>
        <message>
            <source>Audio foreground color</source>
            <translation>Audio-Vordergrundfarbe</translation>
        </message>
        <message>
            <source>&amp;Background</source>
            <translation>&amp;Hintergrund</translation>
        </message>
        <message>
            <source>Audio background color</source>
            <translation>Audio-Hintergrundfarbe</translation>
        </message>
        <message>
            <source>Selection foreground color</source>
            <translation>Auswahl-Vordergrundfarbe</translation>
        </message>
        <message>
            <source>Selection background color</source>
            <translation>Auswahl-Hintergrundfarbe</translation>
        </message>
        <message>
            <source>&amp;Playheader</source>
            <translation>&amp;Tonkopf</translation>
        </message>
        <message>
            <source>Play header color</source>
            <translation>Tonkopffarbe</translation>
        </message>
        <message>
            <source>&amp;Cut edges</source>
            <translation>&amp;Schnittkanten</translation>
        </message>
        <message>
            <source>Cut edge color</source>
            <translation>Schnittkantenfarbe</translation>
        </message>
    </context>
    <context>
        <name>Edit</name>
        <message>
            <source>&amp;Undo</source>
            <translation>&amp;Rückgängig</translation>
        </message>
        <message>
            <source>Undo the last action</source>
            <translation>Macht die letzte Aktion rückgängig</translation>
        </message>
        <message>
            <source>Undo</source>
            <translation>Rückgängig</translation>
        </message>
        <message>
            <source>Cu&amp;t</source>
            <translation>&amp;Ausschneiden</translation>
        </message>
        <message>
            <source>Cut the selection and put it on the Clipboard</source>
            <translation>Schneidet die Auswahl aus und legt sie in die Zwischenablage</translation>
        </message>
        <message>
            <source>Cut</source>
            <translation>Ausschneiden</translation>
        </message>
        <message>
            <source>&amp;Copy</source>
            <translation>&amp;Kopieren</translation>
        </message>
        <message>
            <source>Copy the selection and put it on the Clipboard</source>
            <translation>Kopiert die Auswahl in die Zwischenablage</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Kopieren</translation>
        </message>
        <message>
            <source>&amp;Paste</source>
            <translation>&amp;Einfügen</translation>
        </message>
        <message>
            <source>Insert Clipboard contents</source>
            <translation>Fügt den Inhalt der Zwischenablage ein</translation>
        </message>
        <message>
            <source>Paste</source>
            <translation>Einfügen</translation>
        </message>
        <message>
            <source>&amp;Erase selection</source>
            <translation>Auswahl &amp;löschen</translation>
        </message>
        <message>
            <source>Erase the selection</source>
            <translation>Löscht die Auswahl</translation>
        </message>
        <message>
            <source>Erase</source>
            <translation>Löschen</translation>
        </message>
        <message>
            <source>C&amp;lear unselected</source>
            <translation>&amp;Nicht Ausgewähltes löschen</translation>
        </message>
        <message>
            <source>Erase unselected area</source>
            <translation>Löscht den nicht ausgewählten Bereich</translation>
        </message>
        <message>
            <source>Un&amp;select selection</source>
            <translation>Auswahl auf&amp;heben</translation>
        </message>
        <message>
            <source>Unselect selection</source>
            <translation>Hebt die Auswahl auf</translation>
        </message>
        <message>
            <source>Unselect</source>
            <translation>Auswahl aufheben</translation>
        </message>
        <message>
            <source>&amp;Redo</source>
            <translation>&amp;Wiederherstellen</translation>
        </message>
        <message>
            <source>Redo the last action that was undone</source>
            <translation>Stellt die zuletzt rückgängig gemachte Aktion wieder her</translation>
        </message>
        <message>
            <source>Redo</source>
            <translation>Wiederherstellen</translation>
        </message>
        <message>
            <source>Select &amp;all</source>
            <translation>Alle&amp;s auswählen</translation>
        </message>
        <message>
            <source>Select the whole document</source>
            <translation>Wählt das ganze Dokument aus</translation>
        </message>
        <message>
            <source>Select all</source>
            <translation>Alles auswählen</translation>
        </message>
        <message>
            <source>&amp;Go to time...</source>
            <translation>Zu &amp;Zeit springen...</translation>
        </message>
        <message>
            <source>Move the play head to a time you type</source>
            <translation>Setzt den Tonkopf auf eine eingegebene Zeit</translation>
        </message>
        <message>
            <source>Go to time</source>
            <translation>Zu Zeit springen</translation>
        </message>
    </context>
    <context>
        <name>Fade</name>
        <message>
            <source>&amp;in</source>
            <translation>&amp;Einblenden</translation>
        </message>
        <message>
            <source>fade in</source>
            <translation>einblenden</translation>
        </message>
        <message>
            <source>&amp;out</source>
            <translation>&amp;Ausblenden</translation>
        </message>
        <message>
            <source>fade out</source>
            <translation>ausblenden</translation>
        </message>
        <message>
            <source>&amp;auto</source>
            <translation>a&amp;utomatisch</translation>
        </message>
        <message>
            <source>autofade</source>
            <translation>automatisch blenden</translation>
        </message>
        <message>
            <source>&amp;delete</source>
            <translation>&amp;löschen</translation>
        </message>
        <message>
            <source>delete fade</source>
            <translation>Blende löschen</translation>
        </message>
        <message>
            <source>curve &amp;1</source>
            <translation>Kurve &amp;1</translation>
        </message>
        <message>
            <source>fadecurve 1</source>
            <translation>Blendenkurve 1</translation>
        </message>
        <message>
            <source>curve &amp;2</source>
            <translation>Kurve &amp;2</translation>
        </message>
        <message>
            <source>fadecurve 2</source>
            <translation>Blendenkurve 2</translation>
        </message>
        <message>
            <source>curve &amp;3</source>
            <translation>Kurve &amp;3</translation>
        </message>
        <message>
            <source>fadecurve 3</source>
            <translation>Blendenkurve 3</translation>
        </message>
        <message>
            <source>curve 4</source>
            <translation>Kurve 4</translation>
        </message>
        <message>
            <source>fadecurve 4</source>
            <translation>Blendenkurve 4</translation>
        </message>
        <message>
            <source>do&amp;wn</source>
            <translation>&amp;leiser</translation>
        </message>
        <message>
            <source>fadelevel down</source>
            <translation>Pegel senken</translation>
        </message>
        <message>
            <source>&amp;up</source>
            <translation>la&amp;uter</translation>
        </message>
        <message>
            <source>fadelevel up</source>
            <translation>Pegel heben</translation>
        </message>
        <message>
            <source>&amp;Measure loudness...</source>
            <translation>Lautheit &amp;messen...</translation>
        </message>
        <message>
            <source>Measure the loudness of the selection, or of the whole file (EBU R 128)</source>
            <translation>Die Lautheit der Auswahl oder der ganzen Datei messen (EBU R 128)</translation>
        </message>
        <message>
            <source>Measure loudness</source>
            <translation>Lautheit messen</translation>
        </message>
        <message>
            <source>&amp;Normalise...</source>
            <translation>&amp;Normalisieren...</translation>
        </message>
        <message>
            <source>Bring the selection, or the whole file, to a target loudness in gain steps</source>
            <translation>Die Auswahl oder die ganze Datei in Verstärkungsstufen auf eine Ziellautheit bringen</translation>
        </message>
        <message>
            <source>Normalise</source>
            <translation>Normalisieren</translation>
        </message>
        <message>
            <source>Change &amp;gain...</source>
            <translation>&amp;Verstärkung ändern...</translation>
        </message>
        <message>
            <source>Raise or lower the selection, or the whole file, in gain steps of 1.5 dB</source>
            <translation>Die Auswahl oder die ganze Datei in Stufen von 1,5 dB anheben oder absenken</translation>
        </message>
        <message>
            <source>Change gain</source>
            <translation>Verstärkung ändern</translation>
        </message>
    </context>
    <context>
        <name>File</name>
        <message>
            <source>&amp;New</source>
            <translation>&amp;Neu</translation>
        </message>
        <message>
            <source>Create a new document</source>
            <translation>Erstellt ein neues Dokument</translation>
        </message>
        <message>
            <source>New</source>
            <translation>Neu</translation>
        </message>
        <message>
            <source>&amp;Open...</source>
            <translation>Ö&amp;ffnen...</translation>
        </message>
        <message>
            <source>Open an existing document</source>
            <translation>Öffnet ein vorhandenes Dokument</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>Öffnen</translation>
        </message>
        <message>
            <source>&amp;Close</source>
            <translation>S&amp;chließen</translation>
        </message>
        <message>
            <source>Close the active document</source>
            <translation>Schließt das aktive Dokument</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Schließen</translation>
        </message>
        <message>
            <source>&amp;Save</source>
            <translation>&amp;Speichern</translation>
        </message>
        <message>
            <source>Save the active document</source>
            <translation>Speichert das aktive Dokument</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Speichern</translation>
        </message>
        <message>
            <source>Save &amp;As...</source>
            <translation>Speichern &amp;unter...</translation>
        </message>
        <message>
            <source>Save the active document with a new name</source>
            <translation>Speichert das aktive Dokument unter einem neuen Namen</translation>
        </message>
        <message>
            <source>Save As</source>
            <translation>Speichern unter</translation>
        </message>
        <message>
            <source>&amp;Print...</source>
            <translation>&amp;Drucken...</translation>
        </message>
        <message>
            <source>Print the active document</source>
            <translation>Druckt das aktive Dokument</translation>
        </message>
        <message>
            <source>Print</source>
            <translation>Drucken</translation>
        </message>
        <message>
            <source>Print Pre&amp;view</source>
            <translation>Seitenan&amp;sicht</translation>
        </message>
        <message>
            <source>Display full pages</source>
            <translation>Zeigt ganze Seiten an</translation>
        </message>
        <message>
            <source>Print Preview</source>
            <translation>Seitenansicht</translation>
        </message>
        <message>
            <source>P&amp;rint Setup...</source>
            <translation>Drucker&amp;einrichtung...</translation>
        </message>
        <message>
            <source>Change the printer and printing options</source>
            <translation>Ändert den Drucker und die Druckoptionen</translation>
        </message>
        <message>
            <source>Print Setup</source>
            <translation>Druckereinrichtung</translation>
        </message>
        <message>
            <source>Configuration...</source>
            <translation>Konfiguration...</translation>
        </message>
        <message>
            <source>Change common parameter</source>
            <translation>Ändert allgemeine Einstellungen</translation>
        </message>
        <message>
            <source>Change configuration</source>
            <translation>Konfiguration ändern</translation>
        </message>
        <message>
            <source>Sen&amp;d...</source>
            <translation>Sen&amp;den...</translation>
        </message>
        <message>
            <source>Send the active document through electronic mail</source>
            <translation>Sendet das aktive Dokument als E-Mail</translation>
        </message>
        <message>
            <source>Send Mail</source>
            <translation>E-Mail senden</translation>
        </message>
        <message>
            <source>Recent File</source>
            <translation>Zuletzt geöffnete Datei</translation>
        </message>
        <message>
            <source>Open this document</source>
            <translation>Öffnet dieses Dokument</translation>
        </message>
        <message>
            <source>E&amp;xit</source>
            <translation>&amp;Beenden</translation>
        </message>
        <message>
            <source>Quit the application; prompts to save documents</source>
            <translation>Beendet das Programm; fragt, ob Dokumente gespeichert werden sollen</translation>
        </message>
        <message>
            <source>Exit</source>
            <translation>Beenden</translation>
        </message>
        <message>
            <source>&amp;Export tracks...</source>
            <translation>Titel e&amp;xportieren...</translation>
        </message>
        <message>
            <source>Save the tracks the markers make as files of their own</source>
            <translation>Die Titel, die die Marker abgrenzen, als eigene Dateien speichern</translation>
        </message>
        <message>
            <source>Export tracks</source>
            <translation>Titel exportieren</translation>
        </message>
    </context>
    <context>
        <name>Help</name>
        <message>
            <source>&amp;Content</source>
            <translation>&amp;Inhalt</translation>
        </message>
        <message>
            <source>Opens Help</source>
            <translation>Öffnet die Hilfe</translation>
        </message>
        <message>
            <source>Help Topics</source>
            <translation>Hilfethemen</translation>
        </message>
        <message>
            <source>&amp;Topics</source>
            <translation>&amp;Themen</translation>
        </message>
        <message>
            <source>List Help topics</source>
            <translation>Listet die Hilfethemen auf</translation>
        </message>
        <message>
            <source>&amp;Brimvale</source>
            <translation>&amp;Brimvale</translation>
        </message>
        <message>
            <source>Show website</source>
            <translation>Zeigt die Webseite</translation>
        </message>
        <message>
            <source>website</source>
            <translation>Webseite</translation>
        </message>
        <message>
            <source>&amp;About...</source>
            <translation>I&amp;nfo...</translation>
        </message>
        <message>
            <source>Display program information, version number and copyright</source>
            <translation>Zeigt Programminformation, Versionsnummer und Copyright</translation>
        </message>
        <message>
            <source>About</source>
            <translation>Info</translation>
        </message>
    </context>
    <context>
        <name>Keys</name>
        <message>
            <source>Display help for current task or command</source>
            <translation>Zeigt die Hilfe zur aktuellen Aufgabe oder zum Befehl</translation>
        </message>
        <message>
            <source>Help</source>
            <translation>Hilfe</translation>
        </message>
        <message>
            <source>Display help for clicked on buttons, menus and windows</source>
            <translation>Zeigt die Hilfe zu angeklickten Schaltflächen, Menüs und Fenstern</translation>
        </message>
        <message>
            <source>Switch to the next window pane</source>
            <translation>Wechselt zum nächsten Fensterausschnitt</translation>
        </message>
        <message>
            <source>Next Pane</source>
            <translation>Nächster Ausschnitt</translation>
        </message>
        <message>
            <source>Switch back to the previous window pane</source>
            <translation>Wechselt zum vorigen Fensterausschnitt</translation>
        </message>
        <message>
            <source>Previous Pane</source>
            <translation>Voriger Ausschnitt</translation>
        </message>
        <message>
            <source>Move the play head to the first frame</source>
            <translation>Setzt den Tonkopf auf den ersten Frame</translation>
        </message>
        <message>
            <source>Play head to start</source>
            <translation>Tonkopf an den Anfang</translation>
        </message>
        <message>
            <source>Move the play head to the last frame</source>
            <translation>Setzt den Tonkopf auf den letzten Frame</translation>
        </message>
        <message>
            <source>Play head to end</source>
            <translation>Tonkopf an das Ende</translation>
        </message>
        <message>
            <source>Move the play head one frame back</source>
            <translation>Setzt den Tonkopf einen Frame zurück</translation>
        </message>
        <message>
            <source>One frame back</source>
            <translation>Einen Frame zurück</translation>
        </message>
        <message>
            <source>Move the play head one frame forward</source>
            <translation>Setzt den Tonkopf einen Frame vor</translation>
        </message>
        <message>
            <source>One frame forward</source>
            <translation>Einen Frame vor</translation>
        </message>
        <message>
            <source>Move the play head one second back</source>
            <translation>Setzt den Tonkopf eine Sekunde zurück</translation>
        </message>
        <message>
            <source>One second back</source>
            <translation>Eine Sekunde zurück</translation>
        </message>
        <message>
            <source>Move the play head one second forward</source>
            <translation>Setzt den Tonkopf eine Sekunde vor</translation>
        </message>
        <message>
            <source>One second forward</source>
            <translation>Eine Sekunde vor</translation>
        </message>
        <message>
            <source>Move the play head one screen back</source>
            <translation>Setzt den Tonkopf eine Bildschirmbreite zurück</translation>
        </message>
        <message>
            <source>One screen back</source>
            <translation>Eine Bildschirmbreite zurück</translation>
        </message>
        <message>
            <source>Move the play head one screen forward</source>
            <translation>Setzt den Tonkopf eine Bildschirmbreite vor</translation>
        </message>
        <message>
            <source>One screen forward</source>
            <translation>Eine Bildschirmbreite vor</translation>
        </message>
        <message>
            <source>Extend the selection with the play head to the first frame</source>
            <translation>Erweitert die Auswahl mit dem Tonkopf bis zum ersten Frame</translation>
        </message>
        <message>
            <source>Extend: play head to start</source>
            <translation>Erweitern: Tonkopf an den Anfang</translation>
        </message>
        <message>
            <source>Extend the selection with the play head to the last frame</source>
            <translation>Erweitert die Auswahl mit dem Tonkopf bis zum letzten Frame</translation>
        </message>
        <message>
            <source>Extend: play head to end</source>
            <translation>Erweitern: Tonkopf an das Ende</translation>
        </message>
        <message>
            <source>Extend the selection with the play head one frame back</source>
            <translation>Erweitert die Auswahl mit dem Tonkopf einen Frame zurück</translation>
        </message>
        <message>
            <source>Extend: one frame back</source>
            <translation>Erweitern: einen Frame zurück</translation>
        </message>
        <message>
            <source>Extend the selection with the play head one frame forward</source>
            <translation>Erweitert die Auswahl mit dem Tonkopf einen Frame vor</translation>
        </message>
        <message>
            <source>Extend: one frame forward</source>
            <translation>Erweitern: einen Frame vor</translation>
        </message>
        <message>
            <source>Extend the selection with the play head one second back</source>
            <translation>Erweitert die Auswahl mit dem Tonkopf eine Sekunde zurück</translation>
        </message>
        <message>
            <source>Extend: one second back</source>
            <translation>Erweitern: eine Sekunde zurück</translation>
        </message>
        <message>
            <source>Extend the selection with the play head one second forward</source>
            <translation>Erweitert die Auswahl mit dem Tonkopf eine Sekunde vor</translation>
        </message>
        <message>
            <source>Extend: one second forward</source>
            <translation>Erweitern: eine Sekunde vor</translation>
        </message>
    </context>
    <context>
        <name>Marker</name>
        <message>
            <source>&amp;Set</source>
            <translation>&amp;Setzen</translation>
        </message>
        <message>
            <source>Set marker on actual play position</source>
            <translation>Setzt einen Marker am Tonkopf</translation>
        </message>
        <message>
            <source>Cue &amp;in</source>
            <translation>Cue &amp;in</translation>
        </message>
        <message>
            <source>cue in mode</source>
            <translation>Cue-in-Modus</translation>
        </message>
        <message>
            <source>&amp;Marker</source>
            <translation>&amp;Marker</translation>
        </message>
        <message>
            <source>marker mode</source>
            <translation>Marker-Modus</translation>
        </message>
        <message>
            <source>Cue &amp;out</source>
            <translation>Cue &amp;out</translation>
        </message>
        <message>
            <source>cue out mode</source>
            <translation>Cue-out-Modus</translation>
        </message>
        <message>
            <source>Markers at si&amp;lences...</source>
            <translation>Marker in &amp;Pausen...</translation>
        </message>
        <message>
            <source>Set a marker in every silence between tracks</source>
            <translation>In jede Pause zwischen Titeln einen Marker setzen</translation>
        </message>
        <message>
            <source>Markers at silences</source>
            <translation>Marker in Pausen</translation>
        </message>
        <message>
            <source>&amp;Import markers...</source>
            <translation>Marker &amp;importieren...</translation>
        </message>
        <message>
            <source>Add markers from a cue sheet or a label file</source>
            <translation>Fügt Marker aus einem Cue-Sheet oder einer Labeldatei hinzu</translation>
        </message>
        <message>
            <source>Import markers</source>
            <translation>Marker importieren</translation>
        </message>
        <message>
            <source>&amp;Export markers...</source>
            <translation>Marker e&amp;xportieren...</translation>
        </message>
        <message>
            <source>Write the markers to a cue sheet or a label file</source>
            <translation>Schreibt die Marker in ein Cue-Sheet oder eine Labeldatei</translation>
        </message>
        <message>
            <source>Export markers</source>
            <translation>Marker exportieren</translation>
        </message>
    </context>
    <context>
        <name>Menu</name>
        <message>
            <source>&amp;File</source>
            <translation>&amp;Datei</translation>
        </message>
        <message>
            <source>&amp;Edit</source>
            <translation>&amp;Bearbeiten</translation>
        </message>
        <message>
            <source>&amp;View</source>
            <translation>&amp;Ansicht</translation>
        </message>
        <message>
            <source>&amp;Zoom</source>
            <translation>&amp;Vergrößern</translation>
        </message>
        <message>
            <source>&amp;Play</source>
            <translation>&amp;Wiedergabe</translation>
        </message>
        <message>
            <source>&amp;Marker</source>
            <translation>&amp;Marker</translation>
        </message>
        <message>
            <source>F&amp;ade</source>
            <translation>B&amp;lenden</translation>
        </message>
        <message>
            <source>&amp;Window</source>
            <translation>&amp;Fenster</translation>
        </message>
        <message>
            <source>&amp;Colors</source>
            <translation>Fa&amp;rben</translation>
        </message>
        <message>
            <source>&amp;Audio</source>
            <translation>&amp;Audio</translation>
        </message>
        <message>
            <source>&amp;Selection</source>
            <translation>&amp;Auswahl</translation>
        </message>
        <message>
            <source>&amp;Help</source>
            <translation>&amp;Hilfe</translation>
        </message>
        <message>
            <source>&amp;WWW</source>
            <translation>&amp;WWW</translation>
        </message>
    </context>
    <context>
        <name>Play</name>
        <message>
            <source>from &amp;beginning</source>
            <translation>vom &amp;Anfang</translation>
        </message>
        <message>
            <source>Play audio from beginning to selected area</source>
            <translation>Spielt vom Anfang bis zum ausgewählten Bereich</translation>
        </message>
        <message>
            <source>be&amp;hind selection</source>
            <translation>&amp;hinter der Auswahl</translation>
        </message>
        <message>
            <source>Play audio from end of selected area</source>
            <translation>Spielt ab dem Ende des ausgewählten Bereichs</translation>
        </message>
        <message>
            <source>&amp;selected</source>
            <translation>&amp;Auswahl</translation>
        </message>
        <message>
            <source>Play selected audio</source>
            <translation>Spielt die Auswahl</translation>
        </message>
        <message>
            <source>&amp;unselected</source>
            <translation>&amp;um die Auswahl</translation>
        </message>
        <message>
            <source>Play a few seconds before and after selected audio</source>
            <translation>Spielt einige Sekunden vor und nach der Auswahl</translation>
        </message>
        <message>
            <source>from &amp;position</source>
            <translation>ab &amp;Position</translation>
        </message>
        <message>
            <source>Play audio from actual header position</source>
            <translation>Spielt ab dem Tonkopf</translation>
        </message>
        <message>
            <source>&amp;complete</source>
            <translation>&amp;komplett</translation>
        </message>
        <message>
            <source>Play audio</source>
            <translation>Spielt alles</translation>
        </message>
        <message>
            <source>st&amp;op</source>
            <translation>&amp;Stopp</translation>
        </message>
        <message>
            <source>Stop audio</source>
            <translation>Hält die Wiedergabe an</translation>
        </message>
        <message>
            <source>p&amp;ause</source>
            <translation>&amp;Pause</translation>
        </message>
        <message>
            <source>Pause audio</source>
            <translation>Unterbricht die Wiedergabe</translation>
        </message>
        <message>
            <source>&amp;loop mode</source>
            <translation>&amp;Schleife</translation>
        </message>
        <message>
            <source>Toggle loop mode</source>
            <translation>Schleife ein/aus</translation>
        </message>
        <message>
            <source>play/s&amp;top</source>
            <translation>abspielen/s&amp;toppen</translation>
        </message>
        <message>
            <source>Play audio from actual header position, or stop it</source>
            <translation>Spielt ab dem Tonkopf oder hält die Wiedergabe an</translation>
        </message>
        <message>
            <source>Play or stop audio</source>
            <translation>Abspielen oder stoppen</translation>
        </message>
    </context>
    <context>
        <name>Strings</name>
        <message>
            <source>%1 has a bad format.</source>
            <translation>%1 hat ein ungültiges Format.</translation>
        </message>
        <message>
            <source>Different MPEG-Layer
can´t insert</source>
            <translation>Anderer MPEG-Layer
kann nicht einfügen</translation>
        </message>
        <message>
            <source>%1 contains markers.
If you save in plain MPEG, they will be lost!
Ok to continue?</source>
            <translation>%1 enthält Marker.
Wenn Sie als reines MPEG speichern, gehen sie verloren!
Trotzdem fortfahren?</translation>
        </message>
        <message>
            <source>%1
already exists.
Ok to overwrite?</source>
            <translation>%1
existiert bereits.
Überschreiben?</translation>
        </message>
        <message>
            <source>Undo-Buffer is empty.</source>
            <translation>Der Rückgängig-Puffer ist leer.</translation>
        </message>
        <message>
            <source>%1
can't open!</source>
            <translation>%1
kann nicht geöffnet werden!</translation>
        </message>
        <message>
            <source>Loading %1</source>
            <translation>Lade %1</translation>
        </message>
        <message>
            <source>Saving %1</source>
            <translation>Speichere %1</translation>
        </message>
        <message>
            <source>raw bitstream</source>
            <translation>reiner Bitstrom</translation>
        </message>
        <message>
            <source>riff bitstream</source>
            <translation>RIFF-Bitstrom</translation>
        </message>
        <message>
            <source>No valid audio devices!</source>
            <translation>Keine gültigen Audiogeräte!</translation>
        </message>
        <message>
            <source>No valid audio devices!
%1</source>
            <translation>Keine gültigen Audiogeräte!
%1</translation>
        </message>
        <message>
            <source>%1
Cannot find this file
or it is opened by someone.
Please verify that the correct path and file name are given.</source>
            <translation>%1
Diese Datei wurde nicht gefunden
oder ist von jemand anderem geöffnet.
Bitte prüfen Sie, ob Pfad und Dateiname stimmen.</translation>
        </message>
        <message>
            <source>No error.</source>
            <translation>Kein Fehler.</translation>
        </message>
        <message>
            <source>The specified device identifier is out of range.</source>
            <translation>Die angegebene Gerätenummer liegt außerhalb des Bereichs.</translation>
        </message>
        <message>
            <source>Unable to allocate or lock memory.</source>
            <translation>Speicher kann nicht belegt oder gesperrt werden.</translation>
        </message>
        <message>
            <source>There are still buffers in the queue.</source>
            <translation>Es sind noch Puffer in der Warteschlange.</translation>
        </message>
        <message>
            <source>The wave header was not prepared.</source>
            <translation>Der Wave-Header wurde nicht vorbereitet.</translation>
        </message>
        <message>
            <source>The audio output failed.</source>
            <translation>Die Audioausgabe ist fehlgeschlagen.</translation>
        </message>
        <message>
            <source>the SDL2 library (libSDL2-2.0.so.0) cannot be loaded</source>
            <translation>die SDL2-Bibliothek (libSDL2-2.0.so.0) kann nicht geladen werden</translation>
        </message>
        <message>
            <source>Cannot save %1:
%2</source>
            <translation>%1 kann nicht gespeichert werden:
%2</translation>
        </message>
        <message>
            <source>%1: the source file has changed or cannot be read</source>
            <translation>%1: Die Quelldatei wurde geändert oder kann nicht gelesen werden</translation>
        </message>
        <message>
            <source>%1: the file has changed since it was opened</source>
            <translation>%1: Die Datei wurde seit dem Öffnen verändert</translation>
        </message>
        <message>
            <source>not a regular file; only regular files are replaced</source>
            <translation>keine gewöhnliche Datei; nur gewöhnliche Dateien werden ersetzt</translation>
        </message>
        <message>
            <source>%1
ended before its end while it was read: it has changed or cannot be read. Nothing of it was loaded.</source>
            <translation>%1
endete beim Lesen vor seinem Ende: Die Datei wurde verändert oder ist nicht lesbar. Nichts davon wurde geladen.</translation>
        </message>
        <message>
            <source>%1
has a damaged frame index: frames it names that the file does not hold are silent.</source>
            <translation>%1
hat einen beschädigten Frame-Index: Frames, die er nennt, die aber nicht in der Datei stehen, sind stumm.</translation>
        </message>
        <message>
            <source>%1
holds more markers than the 1000 that were read.</source>
            <translation>%1
enthält mehr Marker als die 1000, die gelesen wurden.</translation>
        </message>
        <message>
            <source>%1
has markers beyond its last frame; they were dropped.</source>
            <translation>%1
hat Marker hinter dem letzten Frame; sie wurden verworfen.</translation>
        </message>
        <message>
            <source>%1
was saved, but some of its frames are silent: their data was not in the source file.</source>
            <translation>%1
wurde gespeichert, aber einige Frames sind stumm: Ihre Daten standen nicht in der Quelldatei.</translation>
        </message>
        <message>
            <source>A file holds at most 1000 markers.</source>
            <translation>Eine Datei enthält höchstens 1000 Marker.</translation>
        </message>
        <message>
            <source>%1
was made by another program while saving; it was kept, and nothing was saved.</source>
            <translation>%1
wurde während des Speicherns von einem anderen Programm angelegt; sie bleibt, wie sie ist, und nichts wurde gespeichert.</translation>
        </message>
        <message>
            <source>%1
has chapters that cannot be read (encrypted or damaged) or that begin after its audio; they were left out.</source>
            <translation>%1
hat Kapitel, die nicht lesbar sind (verschlüsselt oder beschädigt) oder erst nach dem Ton beginnen; sie wurden ausgelassen.</translation>
        </message>
        <message>
            <source>%1
has more chapters than the 1000 markers a file holds; the rest were left out.</source>
            <translation>%1
hat mehr Kapitel als die 1000 Marker, die eine Datei fasst; die übrigen wurden ausgelassen.</translation>
        </message>
    </context>
    <context>
        <name>View</name>
        <message>
            <source>&amp;Toolbar</source>
            <translation>&amp;Symbolleiste</translation>
        </message>
        <message>
            <source>Show or hide the toolbar</source>
            <translation>Zeigt oder verbirgt die Symbolleiste</translation>
        </message>
        <message>
            <source>Toggle toolBar</source>
            <translation>Symbolleiste ein/aus</translation>
        </message>
        <message>
            <source>&amp;Playbar</source>
            <translation>&amp;Wiedergabeleiste</translation>
        </message>
        <message>
            <source>Show or hide the playbar</source>
            <translation>Zeigt oder verbirgt die Wiedergabeleiste</translation>
        </message>
        <message>
            <source>Toggle playbar</source>
            <translation>Wiedergabeleiste ein/aus</translation>
        </message>
        <message>
            <source>&amp;Zoombar</source>
            <translation>&amp;Zoomleiste</translation>
        </message>
        <message>
            <source>Show or hide the zoombar</source>
            <translation>Zeigt oder verbirgt die Zoomleiste</translation>
        </message>
        <message>
            <source>Toggle zoombar</source>
            <translation>Zoomleiste ein/aus</translation>
        </message>
        <message>
            <source>&amp;Audiobar</source>
            <translation>&amp;Audioleiste</translation>
        </message>
        <message>
            <source>Show or hide the audiobar</source>
            <translation>Zeigt oder verbirgt die Audioleiste</translation>
        </message>
        <message>
            <source>Toggle audiobar</source>
            <translation>Audioleiste ein/aus</translation>
        </message>
        <message>
            <source>&amp;Infobar</source>
            <translation>&amp;Infoleiste</translation>
        </message>
        <message>
            <source>Show or hide the infobar</source>
            <translation>Zeigt oder verbirgt die Infoleiste</translation>
        </message>
        <message>
            <source>Toggle infobar</source>
            <translation>Infoleiste ein/aus</translation>
        </message>
        <message>
            <source>&amp;Markerbar</source>
            <translation>&amp;Markerleiste</translation>
        </message>
        <message>
            <source>Show or hide the markerbar</source>
            <translation>Zeigt oder verbirgt die Markerleiste</translation>
        </message>
        <message>
            <source>Toggle markerbar</source>
            <translation>Markerleiste ein/aus</translation>
        </message>
        <message>
            <source>&amp;Fadebar</source>
            <translation>&amp;Blendenleiste</translation>
        </message>
        <message>
            <source>Show or hide the fadebar</source>
            <translation>Zeigt oder verbirgt die Blendenleiste</translation>
        </message>
        <message>
            <source>Toggle fadebar</source>
            <translation>Blendenleiste ein/aus</translation>
        </message>
        <message>
            <source>&amp;Statusbar</source>
            <translation>S&amp;tatusleiste</translation>
        </message>
        <message>
            <source>Show or hide the statusbar</source>
            <translation>Zeigt oder verbirgt die Statusleiste</translation>
        </message>
        <message>
            <source>Toggle statusbar</source>
            <translation>Statusleiste ein/aus</translation>
        </message>
        <message>
            <source>&amp;Waveform</source>
            <translation>W&amp;ellenform</translation>
        </message>
        <message>
            <source>Draw the decoded sound</source>
            <translation>Zeichnet den dekodierten Klang</translation>
        </message>
        <message>
            <source>Waveform</source>
            <translation>Wellenform</translation>
        </message>
        <message>
            <source>&amp;Level bars</source>
            <translation>&amp;Pegelbalken</translation>
        </message>
        <message>
            <source>Draw each frame's level as a bar</source>
            <translation>Zeichnet den Pegel jedes Frames als Balken</translation>
        </message>
        <message>
            <source>Level bars</source>
            <translation>Pegelbalken</translation>
        </message>
        <message>
            <source>Lo&amp;garithmic scale</source>
            <translation>Lo&amp;garithmische Skala</translation>
        </message>
        <message>
            <source>Scale the waveform in decibels down to -60 dBFS, so that quiet sound shows</source>
            <translation>Skaliert die Wellenform in Dezibel bis -60 dBFS, damit auch leiser Klang sichtbar wird</translation>
        </message>
        <message>
            <source>Logarithmic scale</source>
            <translation>Logarithmische Skala</translation>
        </message>
        <message>
            <source>&amp;Overview</source>
            <translation>Ü&amp;bersicht</translation>
        </message>
        <message>
            <source>Show or hide the whole file above each window</source>
            <translation>Zeigt oder verbirgt die ganze Datei über jedem Fenster</translation>
        </message>
        <message>
            <source>Toggle overview</source>
            <translation>Übersicht ein/aus</translation>
        </message>
        <message>
            <source>Fit &amp;levels</source>
            <translation>Pegel an&amp;passen</translation>
        </message>
        <message>
            <source>Fit the level window to the document's lowest and highest levels</source>
            <translation>Passt das Pegelfenster an den niedrigsten und höchsten Pegel des Dokuments an</translation>
        </message>
        <message>
            <source>Fit levels</source>
            <translation>Pegel anpassen</translation>
        </message>
        <message>
            <source>Time &amp;ruler</source>
            <translation>Zeit&amp;lineal</translation>
        </message>
        <message>
            <source>Show or hide the time ruler above the levels</source>
            <translation>Zeigt oder verbirgt das Zeitlineal über den Pegeln</translation>
        </message>
        <message>
            <source>Toggle time ruler</source>
            <translation>Zeitlineal ein/aus</translation>
        </message>
        <message>
            <source>Fit &amp;document</source>
            <translation>Ganzes &amp;Dokument</translation>
        </message>
        <message>
            <source>Show the whole document in the window's width</source>
            <translation>Zeigt das ganze Dokument in der Breite des Fensters</translation>
        </message>
        <message>
            <source>Fit document</source>
            <translation>Ganzes Dokument</translation>
        </message>
    </context>
    <context>
        <name>Window</name>
        <message>
            <source>&amp;New Window</source>
            <translation>&amp;Neues Fenster</translation>
        </message>
        <message>
            <source>Open another window for the active document</source>
            <translation>Öffnet ein weiteres Fenster für das aktive Dokument</translation>
        </message>
        <message>
            <source>New Window</source>
            <translation>Neues Fenster</translation>
        </message>
        <message>
            <source>&amp;Cascade</source>
            <translation>Ü&amp;berlappend</translation>
        </message>
        <message>
            <source>Arrange windows so they overlap</source>
            <translation>Ordnet die Fenster überlappend an</translation>
        </message>
        <message>
            <source>Cascade Windows</source>
            <translation>Überlappend anordnen</translation>
        </message>
        <message>
            <source>&amp;Tile</source>
            <translation>&amp;Nebeneinander</translation>
        </message>
        <message>
            <source>Arrange windows as non-overlapping tiles</source>
            <translation>Ordnet die Fenster nebeneinander an</translation>
        </message>
        <message>
            <source>Tile Windows</source>
            <translation>Nebeneinander anordnen</translation>
        </message>
        <message>
            <source>&amp;Arrange Icons</source>
            <translation>&amp;Symbole anordnen</translation>
        </message>
        <message>
            <source>Arrange icons at the bottom of the window</source>
            <translation>Ordnet die Symbole am unteren Fensterrand an</translation>
        </message>
        <message>
            <source>Arrange Icons</source>
            <translation>Symbole anordnen</translation>
        </message>
    </context>
    <context>
        <name>Zoom</name>
        <message>
            <source>&amp;in</source>
            <translation>&amp;Vergrößern</translation>
        </message>
        <message>
            <source>Zoom in</source>
            <translation>Vergrößern</translation>
        </message>
        <message>
            <source>zoom in</source>
            <translation>vergrößern</translation>
        </message>
        <message>
            <source>&amp;normal</source>
            <translation>&amp;Normal</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>normal</source>
            <translation>normal</translation>
        </message>
        <message>
            <source>&amp;out</source>
            <translation>Ver&amp;kleinern</translation>
        </message>
        <message>
            <source>Zoom out</source>
            <translation>Verkleinern</translation>
        </message>
        <message>
            <source>zoom out</source>
            <translation>verkleinern</translation>
        </message>
    </context>
</TS>
