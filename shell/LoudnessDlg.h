// Fade > "Measure loudness...", "Normalise..." and "Change gain...": the
// loudness of the selection (or of the whole document when nothing is
// selected) after EBU R 128, and gain changes in global_gain steps that
// Undo takes back in one.
#pragma once

#include <QDialog>
#include <QWidget>

#include <vector>

#include "Loudness.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class CMireltaDoc;

// The frames a loudness command works on.
struct LevelRange {
    uint32_t first = 0;
    uint32_t last = 0;
};

// Short-term loudness over time: one point per CLoudnessMeter::kCurveStepMs,
// from -60 LUFS at the bottom to 0 at the top, the integrated loudness as
// a line across.
class CLoudnessGraph : public QWidget {
    Q_OBJECT
public:
    CLoudnessGraph(const std::vector<float>& curve, double integratedLufs, QWidget* parent);
    QSize sizeHint() const override { return {360, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<float> m_curve;
    double m_integrated;
};

class CLoudnessDlg : public QDialog {
    Q_OBJECT
public:
    CLoudnessDlg(const CLoudnessMeter& meter, const QString& what, QWidget* parent);
    // Measures and shows the figures; false when cancelled or failed.
    static bool Run(CMireltaDoc& doc, LevelRange range, QWidget* parent);
};

class CNormaliseDlg : public QDialog {
    Q_OBJECT
public:
    CNormaliseDlg(CMireltaDoc& doc, LevelRange range, const LoudnessFigures& figures, QWidget* parent);
    // Measures, then asks; true when the gain was changed.
    static bool Run(CMireltaDoc& doc, LevelRange range, QWidget* parent);
    void accept() override;

private:
    void UpdatePreview();

    CMireltaDoc& m_doc;
    LevelRange m_range;
    LoudnessFigures m_figures;
    QComboBox* m_target;
    QDoubleSpinBox* m_ceiling;
    QLabel* m_preview;
    NormalisePlan m_plan;
};

class CGainDlg : public QDialog {
    Q_OBJECT
public:
    CGainDlg(CMireltaDoc& doc, LevelRange range, QWidget* parent);
    static bool Run(CMireltaDoc& doc, LevelRange range, QWidget* parent);
    void accept() override;

private:
    void UpdatePreview();
    int Steps() const;

    CMireltaDoc& m_doc;
    LevelRange m_range;
    QDoubleSpinBox* m_db;
    QLabel* m_preview;
};
