// Opens a file as a document, the way the editor does (OnOpenDocument, then
// Scan), with the CLI's own messages: every command that reads a file
// starts here.
#pragma once

#include <memory>
#include <string>

#include "ConsoleServices.h"
#include "MireltaDoc.h"

enum class LoadResult {
    Ok,
    CannotOpen,   // the reason is in `error`
    BadFormat,    // readable, but not a file with Layer III frames
};

// The document's own messages about the failure are held back: the caller
// reports it once, through ReportLoadFailure.
LoadResult LoadDocument(CMireltaDoc& doc, CConsoleServices& services, const std::string& path, std::string& error);

// Prints why a file could not be used; returns the exit code for it.
int ReportLoadFailure(LoadResult result, const std::string& path, const std::string& error);
