// Printing of a view: the visible range of the bars, twice as high and wide
// as on screen, with the document's title and path at the top left. The
// printer and its options chosen in Print Setup stay for the whole run.
#pragma once

class CMireltaView;
class QWidget;

class CViewPrinting {
public:
    static void Print(CMireltaView& view, QWidget* parent);
    static void PrintPreview(CMireltaView& view, QWidget* parent);
    static void PrintSetup(QWidget* parent);
    // Prints on the current printer without asking (the -p switch); true
    // when the page went out.
    static bool PrintDirect(CMireltaView& view, const char* printerName = nullptr);
};
