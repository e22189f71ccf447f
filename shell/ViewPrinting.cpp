/*
 * Prints and previews a view through one printer object. The object is made on first use and
 * shared by the entry points, so a choice made in one dialog holds for the next. Paper and preview
 * output both go through PrintPage, which has the view draw itself.
 */
#include "ViewPrinting.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "MireltaView.h"

namespace {

QPrinter& SharedPrinter()
{
    // Screen resolution: the picture comes out at the size the view draws
    // it, doubled, not shrunk to the printer's dot size.
    static QPrinter printer(QPrinter::ScreenResolution);
    return printer;
}

void PrintPage(CMireltaView& view, QPrinter& printer)
{
    printer.setFromTo(1, 1);
    QPainter painter;
    // begin fails when the printer cannot be started; the view is then not asked to draw.
    if (!painter.begin(&printer))
        return;
    view.OnPrint(painter);
    painter.end();
}

} // namespace

void CViewPrinting::Print(CMireltaView& view, QWidget* parent)
{
    QPrinter& printer = SharedPrinter();
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, 1);
    if (dialog.exec() == QDialog::Accepted)
        PrintPage(view, printer);
}

void CViewPrinting::PrintPreview(CMireltaView& view, QWidget* parent)
{
    QPrintPreviewDialog preview(&SharedPrinter(), parent);
    // The view is captured by reference, which holds because exec below returns only after the
    // preview has closed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&view](QPrinter* printer) { PrintPage(view, *printer); });
    preview.exec();
}

void CViewPrinting::PrintSetup(QWidget* parent)
{
    QPageSetupDialog dialog(&SharedPrinter(), parent);
    dialog.exec();
}

bool CViewPrinting::PrintDirect(CMireltaView& view, const char* printerName)
{
    QPrinter& printer = SharedPrinter();
    // Null keeps the printer as set before.
    if (printerName)
        printer.setPrinterName(QString::fromLocal8Bit(printerName));
    if (!printer.isValid())
        return false;
    PrintPage(view, printer);
    return true;
}
