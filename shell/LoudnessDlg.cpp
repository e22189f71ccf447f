/*
 * Measures the loudness of a range of frames and shows it, or changes the gain of that range after
 * a preview. The Run functions are the way in: those that need figures first fill a CLoudnessMeter
 * behind a progress dialog and give up when that is cancelled or fails, while the plain gain
 * change opens its dialog at once. Both gain dialogs redo their preview whenever an input changes,
 * and on OK pass a whole number of steps to ApplyGain, the one place here that alters the
 * document. They hold the document by reference, so it must outlive them.
 */
#include "LoudnessDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "Gain.h"
#include "MireltaDoc.h"

namespace {

// The graph's scale, LUFS.
constexpr double kGraphBottom = -60.0;
constexpr double kGraphTop = 0.0;

// One decimal and the unit: -17.96 becomes "-18.0 LUFS". Any value that is not finite, NaN
// included, reads "-inf", so digital silence needs no special case in the callers.
QString Figure(double value, const QString& unit)
{
    if (!std::isfinite(value))
        return QStringLiteral("-inf ") + unit;
    return QString::number(value, 'f', 1) + ' ' + unit;
}

// Both numbers carry their sign, zero too ("+0 steps"). At 1.505 dB a step, 2 steps read "+2 steps
// (+3.01 dB)".
QString StepsText(int steps)
{
    return CLoudnessDlg::tr("%1 steps (%2 dB)")
        .arg(QString::asprintf("%+d", steps), QString::asprintf("%+.2f", DbForSteps(steps)));
}

// Measures with a progress dialog the person can cancel.
bool MeasureWithProgress(CMireltaDoc& doc, LevelRange range, QWidget* parent, CLoudnessMeter& meter)
{
    QProgressDialog progress(CLoudnessDlg::tr("Measuring loudness..."), CLoudnessDlg::tr("Cancel"), 0, 1000, parent);
    progress.setWindowModality(Qt::WindowModal);
    // A measurement that is over quickly never flashes a dialog.
    progress.setMinimumDuration(300);
    const bool ok = meter.Measure(doc, range.first, range.last, 0, [&](uint64_t done, uint64_t total) {
        // The counts are 64 bits wide and the dialog takes an int, hence the scale of 1000: 500 of
        // 2000 gives 250. A total of zero must not reach the division.
        progress.setValue(total ? static_cast<int>(done * 1000 / total) : 0);
        // Lets the Cancel button see its click while the measurement is still running; the window
        // modality set above keeps the parent window from taking input meanwhile.
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    // Hides the dialog and stops its pending delayed show, so that it cannot come up over the
    // message box below.
    progress.reset();
    // Cancelling was the person's own choice and needs no message; only a real failure is
    // reported.
    if (!ok && !meter.Cancelled())
        doc.Services().MessageBox(CLoudnessDlg::tr("The loudness could not be measured: %1")
                                      .arg(QString::fromStdString(meter.Error()))
                                      .toStdString(),
                                  MessageIcon::Error, MessageButtons::Ok);
    return ok;
}

// The gain is changed first and the clamping reported afterwards, so the warning tells what has
// happened and asks nothing. Both callers leave out a step count of zero, and the document is then
// not touched.
void ApplyGain(CMireltaDoc& doc, LevelRange range, int steps)
{
    const GainChange change = doc.ChangeGain(range.first, range.last, steps);
    if (change.clamped > 0)
        doc.Services().MessageBox(CGainDlg::tr("%1 of %2 frames reached the end of the gain scale and were clamped.")
                                      .arg(change.clamped)
                                      .arg(change.audible)
                                      .toStdString(),
                                  MessageIcon::Warning, MessageButtons::Ok);
}

} // namespace

// The curve is copied into the widget, so the graph does not depend on the life of the meter it
// came from.
CLoudnessGraph::CLoudnessGraph(const std::vector<float>& curve, double integratedLufs, QWidget* parent)
    : QWidget(parent), m_curve(curve), m_integrated(integratedLufs)
{
    setMinimumSize(240, 90);
}

void CLoudnessGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // One pixel is left free all round, because an outline drawn by drawRect reaches a pixel past
    // the rectangle's right and bottom.
    const QRectF area = rect().adjusted(1, 1, -1, -1);
    p.fillRect(area, palette().base());
    p.setPen(palette().mid().color());
    p.drawRect(area);
    // Maps LUFS to a pixel row. Rows count downwards, so the height is taken off the bottom edge:
    // in an area 88 high, -18 LUFS lies (-18 + 60) / 60 = 0.7 of the way up, 61.6 pixels above the
    // bottom. Values off the scale stick to its edge, and those that are not finite lie on the
    // floor.
    const auto y = [&](double lufs) {
        const double clamped = std::clamp(std::isfinite(lufs) ? lufs : kGraphBottom, kGraphBottom, kGraphTop);
        return area.bottom() - (clamped - kGraphBottom) / (kGraphTop - kGraphBottom) * area.height();
    };
    // Without a finite integrated loudness there is no line across; drawn on the floor it would
    // look like a measured -60.
    if (std::isfinite(m_integrated)) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DashLine));
        p.drawLine(QPointF(area.left(), y(m_integrated)), QPointF(area.right(), y(m_integrated)));
    }
    // A single point makes no line, and the spacing below would divide by zero.
    if (m_curve.size() < 2)
        return;
    QPolygonF line;
    // The first point sits on the left edge and the last on the right, so 11 points share the
    // width in 10 gaps.
    const double dx = area.width() / static_cast<double>(m_curve.size() - 1);
    for (size_t i = 0; i < m_curve.size(); ++i)
        line << QPointF(area.left() + static_cast<double>(i) * dx, y(m_curve[i]));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().text().color(), 1));
    p.drawPolyline(line);
}

CLoudnessDlg::CLoudnessDlg(const CLoudnessMeter& meter, const QString& what, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Loudness"));
    const LoudnessFigures f = meter.Figures();
    auto* form = new QFormLayout;
    form->addRow(tr("Measured:"), new QLabel(what, this));
    form->addRow(tr("Integrated loudness:"), new QLabel(Figure(f.integratedLufs, tr("LUFS")), this));
    form->addRow(tr("Loudness range:"), new QLabel(Figure(f.rangeLu, tr("LU")), this));
    form->addRow(tr("Sample peak:"), new QLabel(Figure(f.SamplePeakDb(), tr("dBFS")), this));
    form->addRow(tr("True peak:"), new QLabel(Figure(f.TruePeakDb(), tr("dBTP")), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (f.silent)
        layout->addWidget(new QLabel(tr("Digital silence: there is no loudness to measure."), this));
    // The time is shown in seconds with two decimals: 1250 ms reads "1.25 s".
    if (meter.LeftOutFrames() > 0)
        layout->addWidget(new QLabel(tr("%1 frames (%2 s) gave no sound and were left out.")
                                         .arg(meter.LeftOutFrames())
                                         .arg(meter.LeftOutMs() / 1000.0, 0, 'f', 2),
                                     this));
    layout->addWidget(new QLabel(tr("Short-term loudness over time (-60 to 0 LUFS):"), this));
    // Silence is passed on as minus infinity, which makes the graph leave out its dashed line.
    layout->addWidget(new CLoudnessGraph(meter.Curve(), f.silent ? -HUGE_VAL : f.integratedLufs, this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool CLoudnessDlg::Run(CMireltaDoc& doc, LevelRange range, QWidget* parent)
{
    CLoudnessMeter meter;
    if (!MeasureWithProgress(doc, range, parent, meter))
        return false;
    // The last frame belongs to the range: 0 to 99 is the whole of a document of 100 frames. A
    // range reaching past the end counts as whole too.
    const bool whole = range.first == 0 && range.last + 1 >= doc.GetFrameCount();
    const QString what = whole ? tr("the whole file")
                               : tr("frames %1 to %2").arg(range.first).arg(range.last);
    CLoudnessDlg dialog(meter, what, parent);
    dialog.exec();
    return true;
}

// Keeps its own copy of the figures, so that a new target or ceiling is worked out from them
// without measuring again.
CNormaliseDlg::CNormaliseDlg(CMireltaDoc& doc, LevelRange range, const LoudnessFigures& figures, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_range(range), m_figures(figures)
{
    setWindowTitle(tr("Normalise"));
    m_target = new QComboBox(this);
    // The target travels as the item's data and UpdatePreview reads it from there, so the visible
    // text can be translated freely.
    m_target->addItem(tr("-18 LUFS (ReplayGain reference)"), -18.0);
    m_target->addItem(tr("-16 LUFS (streaming)"), -16.0);
    m_target->addItem(tr("-23 LUFS (broadcast, EBU R 128)"), -23.0);
    m_ceiling = new QDoubleSpinBox(this);
    m_ceiling->setRange(-20.0, 0.0);
    m_ceiling->setDecimals(1);
    m_ceiling->setSingleStep(0.5);
    m_ceiling->setSuffix(tr(" dBTP"));
    m_ceiling->setValue(kDefaultCeilingDbtp);
    auto* form = new QFormLayout;
    form->addRow(tr("Now:"), new QLabel(Figure(figures.integratedLufs, tr("LUFS")) + ", " + tr("true peak") + ' ' +
                                            Figure(figures.TruePeakDb(), tr("dBTP")),
                                        this));
    form->addRow(tr("&Target:"), m_target);
    form->addRow(tr("True-peak &ceiling:"), m_ceiling);
    m_preview = new QLabel(this);
    m_preview->setWordWrap(true);
    m_preview->setMinimumWidth(320);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNormaliseDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNormaliseDlg::reject);
    // Connected only after the inputs have their first values and the preview label exists, since
    // UpdatePreview uses all three. The first preview therefore has to be asked for by hand at the
    // end.
    connect(m_target, &QComboBox::currentIndexChanged, this, &CNormaliseDlg::UpdatePreview);
    connect(m_ceiling, &QDoubleSpinBox::valueChanged, this, &CNormaliseDlg::UpdatePreview);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview);
    layout->addWidget(buttons);
    UpdatePreview();
}

void CNormaliseDlg::UpdatePreview()
{
    // The plan is kept as a member because accept applies exactly this one: what the person last
    // read is what happens.
    m_plan = PlanNormalise(m_figures, m_target->currentData().toDouble(), m_ceiling->value());
    if (!m_plan.possible) {
        m_preview->setText(tr("Digital silence: there is no loudness to normalise."));
        return;
    }
    QString text = tr("Gain: %1. Afterwards: %2, true peak %3.")
                       .arg(StepsText(m_plan.steps), Figure(m_plan.resultLufs, tr("LUFS")),
                            Figure(m_plan.resultTruePeakDb, tr("dBTP")));
    if (m_plan.peakLimited)
        text += ' ' + tr("The ceiling holds the gain below the target.");
    m_preview->setText(text);
}

// OK with nothing to do, for silence or a plan of zero steps, still closes the dialog as accepted,
// so Run then returns true as well.
void CNormaliseDlg::accept()
{
    if (m_plan.possible && m_plan.steps != 0)
        ApplyGain(m_doc, m_range, m_plan.steps);
    QDialog::accept();
}

bool CNormaliseDlg::Run(CMireltaDoc& doc, LevelRange range, QWidget* parent)
{
    CLoudnessMeter meter;
    if (!MeasureWithProgress(doc, range, parent, meter))
        return false;
    CNormaliseDlg dialog(doc, range, meter.Figures(), parent);
    return dialog.exec() == QDialog::Accepted;
}

CGainDlg::CGainDlg(CMireltaDoc& doc, LevelRange range, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_range(range)
{
    setWindowTitle(tr("Change gain"));
    m_db = new QDoubleSpinBox(this);
    m_db->setRange(-60.0, 60.0);
    m_db->setDecimals(2);
    // One click on the arrows moves the value by one gain step; values typed in between are turned
    // into whole steps by Steps.
    m_db->setSingleStep(kStepDb);
    m_db->setSuffix(tr(" dB"));
    m_db->setValue(0.0);
    auto* form = new QFormLayout;
    form->addRow(tr("&Gain:"), m_db);
    m_preview = new QLabel(this);
    m_preview->setWordWrap(true);
    m_preview->setMinimumWidth(320);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGainDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGainDlg::reject);
    connect(m_db, &QDoubleSpinBox::valueChanged, this, &CGainDlg::UpdatePreview);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview);
    layout->addWidget(buttons);
    UpdatePreview();
}

// The preview and accept both convert through here, so they cannot disagree on the number of
// steps.
int CGainDlg::Steps() const
{
    return StepsForDb(m_db->value());
}

void CGainDlg::UpdatePreview()
{
    const int steps = Steps();
    QString text = tr("Applied as %1: the gain moves in steps of 1.505 dB.").arg(StepsText(steps));
    const GainChange change = m_doc.PreviewGain(m_range.first, m_range.last, steps);
    // Asked before the plain count, so that a gain which clamps everything gets the stronger
    // message alone.
    if (change.ClampsAll())
        text += ' ' + tr("Every frame would be clamped: choose a smaller gain.");
    else if (change.clamped > 0)
        text += ' ' + tr("%1 frames would be clamped.").arg(change.clamped);
    m_preview->setText(text);
}

void CGainDlg::accept()
{
    const int steps = Steps();
    // The dialog stays open when the gain would clamp every frame; the preview already shows the
    // reason, so no message box is needed.
    if (m_doc.PreviewGain(m_range.first, m_range.last, steps).ClampsAll())
        return;
    if (steps != 0)
        ApplyGain(m_doc, m_range, steps);
    QDialog::accept();
}

bool CGainDlg::Run(CMireltaDoc& doc, LevelRange range, QWidget* parent)
{
    CGainDlg dialog(doc, range, parent);
    return dialog.exec() == QDialog::Accepted;
}
