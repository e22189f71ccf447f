// Marker > "Markers at silences...": finds the silences of a document with
// a threshold and a minimum length the person chooses, shows how many were
// found (or the quietest stretch when none) and on OK sets a marker in the
// quietest frame of each, as one step that Undo takes back.
#pragma once

#include <QDialog>

#include "SilenceFinder.h"

class QDoubleSpinBox;
class QLabel;
class CMireltaDoc;

class CSilenceMarkersDlg : public QDialog {
    Q_OBJECT
public:
    CSilenceMarkersDlg(CMireltaDoc& doc, QWidget* parent);

    // Shows the dialog; true when markers were set.
    static bool Run(CMireltaDoc& doc, QWidget* parent);

    void accept() override;

private:
    // Searches with the current settings unless that was done already.
    void Search();
    SilenceSettings Settings() const;

    CMireltaDoc& m_doc;
    QDoubleSpinBox* m_threshold;
    QDoubleSpinBox* m_minimum;
    QLabel* m_result;
    bool m_searched = false;
    SilenceSettings m_searchedWith;
    std::vector<uint32_t> m_frames;  // where the markers go
};
