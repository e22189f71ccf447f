// Marker > Import markers... and Export markers...: the document's markers
// exchanged with cue sheets and label files through a file dialog.
#pragma once

class CMireltaApp;
class CMireltaDoc;

class CMarkerCommands {
public:
    static void Import(CMireltaApp& app, CMireltaDoc& doc);
    static void Export(CMireltaApp& app, CMireltaDoc& doc);
};
