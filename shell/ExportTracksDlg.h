// File > "Export tracks...": lists the tracks the document's markers make
// (start, length, an editable name), asks for the folder and the name
// template, and writes every track as a file of its own with a progress
// bar that can cancel between tracks. Existing files are replaced only
// after a question that lists them.
#pragma once

#include <QDialog>

#include "Regions.h"
#include "UserServices.h"

class QLineEdit;
class QTableWidget;
class CMireltaDoc;

class CExportTracksDlg : public QDialog {
    Q_OBJECT
public:
    CExportTracksDlg(CMireltaDoc& doc, QWidget* parent);

    static bool Run(CMireltaDoc& doc, QWidget* parent);

    void accept() override;

private:
    void Browse();
    bool Write();
    // Messages go through the document's services, like its own.
    void Tell(const QString& text, MessageIcon icon);

    CMireltaDoc& m_doc;
    std::vector<TrackRegion> m_regions;
    QTableWidget* m_table;
    QLineEdit* m_folder;
    QLineEdit* m_template;
};
