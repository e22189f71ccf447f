/*
 * Builds the configuration dialog and moves four settings between the profile and its controls.
 * The constructor creates the controls, fills them from the profile, then asks the wave output for
 * its devices. The device setting is a position in the list, so the list has to be filled before
 * that position is restored. From then on a change of the selection rewrites the note below the
 * list. Nothing reaches the profile until accept() runs.
 */
#include "ConfigDlg.h"

#include <algorithm>
#include <climits>
#include <string>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "DialogUnits.h"
#include "Profile.h"
#include "WaveOut.h"

namespace {

const char* const kSettings = "Settings";
// The name the audio output gives the desktop's default device.
const char* const kDefaultDevice = QT_TRANSLATE_NOOP("CConfigDlg", "Default output device");

// A ramp of level bars in a 32 x 32 picture: rising for the lead-in,
// falling for the lead-out, and for the depth a falling ramp that stops
// above a floor line.
QPixmap PaintIcon(int id, qreal ratio)
{
    // The pixmap holds 32 x 32 times the ratio in real pixels, while the painter goes on working
    // in 32 x 32 units, so the coordinates below hold for both ratios.
    QPixmap pixmap(QSize(32, 32) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor bar(20, 134, 128), floor(220, 40, 30), ink(40, 44, 52);
    for (int i = 0; i < 7; ++i) {
        // Share grows from 1/7 to 1 over the seven bars. For 136 the heights run from about 3.7 up
        // to 26, for 137 from 26 down to about 3.7, and for the depth from 22 down to about 8.3.
        // The last of these still ends above the dashed line, which lies 5.5 above the bars' foot.
        const double share = (i + 1) / 7.0;
        double h = 0;
        switch (id) {
        case 136: h = 26 * share; break;
        case 137: h = 26 * (1.0 - share + 1.0 / 7.0); break;
        default: h = 6 + 20 * (1.0 - share + 1.0 / 7.0) * 0.8; break;
        }
        p.fillRect(QRectF(2 + i * 4, 29 - h, 3, h), bar);
    }
    p.setPen(QPen(ink, 1.2));
    p.drawLine(QPointF(1, 29.5), QPointF(31, 29.5));
    if (id == 135) {
        p.setPen(QPen(floor, 1.6, Qt::DashLine));
        p.drawLine(QPointF(1, 23.5), QPointF(31, 23.5));
    }
    return pixmap;
}

} // namespace

QIcon CConfigDlg::Icon(int id)
{
    QIcon icon;
    icon.addPixmap(PaintIcon(id, 1.0));
    // A second picture at twice the resolution keeps the icon sharp on high-density screens.
    icon.addPixmap(PaintIcon(id, 2.0));
    return icon;
}

// Reads up to the first character that is not a digit, so "12a3" gives 12. The limit is tested
// after each digit: the value is at most INT_MAX before it is multiplied by ten, which a long long
// holds with room to spare, however long the text is.
int CConfigDlg::ToNumber(const QString& digits)
{
    long long value = 0;
    for (QChar c : digits) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

CConfigDlg::CConfigDlg(CProfile& profile, CWaveOut& output, QWidget* parent)
    : QDialog(parent), m_profile(profile), m_output(output)
{
    setObjectName(QStringLiteral("ConfigDlg"));
    setWindowTitle(tr("Configuration"));

    // Laid out by the texts' sizes, so that the longer German texts fit;
    // never smaller than 154 x 111 dialog units.
    auto* deviceGroup = new QGroupBox(tr("Audio output device"), this);
    m_devices = new QComboBox(deviceGroup);
    m_devices->setObjectName(QStringLiteral("DeviceList"));
    // Added first, yet it ends up last, because FillDevices() inserts the devices in front of it.
    // ShowDeviceNote() relies on that place.
    m_devices->addItem(tr("first available device"));
    m_deviceNote = new QLabel(deviceGroup);
    m_deviceNote->setObjectName(QStringLiteral("DeviceNote"));
    m_deviceNote->setWordWrap(true);
    auto* deviceColumn = new QVBoxLayout(deviceGroup);
    deviceColumn->addWidget(m_devices);
    deviceColumn->addWidget(m_deviceNote);

    QGroupBox* leadIn = AddField(m_leadIn, IDC_LEAD_IN, QT_TR_NOOP("Lead IN duration"), QT_TR_NOOP("frames"), 136);
    QGroupBox* leadOut =
        AddField(m_leadOut, IDC_LEAD_OUT, QT_TR_NOOP("Lead OUT duration"), QT_TR_NOOP("frames"), 137);
    QGroupBox* depth = AddField(m_depth, IDC_FADE_DEPTH, QT_TR_NOOP("Fade depth"), "%", 135);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(deviceGroup, 0, 0, 1, 2);
    grid->addWidget(leadIn, 1, 0);
    grid->addWidget(leadOut, 1, 1);
    grid->addWidget(depth, 2, 0);
    grid->addLayout(buttons, 2, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    const CDialogUnits du(font());
    setMinimumSize(du.X(154), du.Y(111));

    // What the dialog shows when it opens.
    m_depth->setText(QString::number(m_profile.GetInt(kSettings, "Fade depth", 2)));
    m_leadIn->setText(QString::number(m_profile.GetInt(kSettings, "Lead in", 20)));
    m_leadOut->setText(QString::number(m_profile.GetInt(kSettings, "Lead out", 20)));
    FillDevices();
    const int chosen = m_profile.GetInt(kSettings, "Audio device", 0);
    // A stored position the list no longer has selects nothing: with two devices the list has
    // three entries, so a stored 3 becomes -1 and the note stays empty.
    m_devices->setCurrentIndex(chosen >= 0 && chosen < m_devices->count() ? chosen : -1);
    // Connected after the list is filled and the selection restored, so the note is not rewritten
    // during the setup; the call below then sets it once.
    connect(m_devices, &QComboBox::currentIndexChanged, this, &CConfigDlg::ShowDeviceNote);
    ShowDeviceNote(m_devices->currentIndex());
}

// The player tries the chosen device, then each one above it in the list;
// the last entry starts from the bottom of the list.
void CConfigDlg::ShowDeviceNote(int index)
{
    // The constructor's own entry makes this at least 0, and exactly 0 when no device was listed.
    const int last = m_devices->count() - 1;
    QString note;
    if (index == last)
        note = last == 0 ? tr("No audio output device was found.") : tr("Plays on the lowest device of the list that opens.");
    else if (index >= 0 && m_devices->itemData(index).toBool())
        note = tr("Plays where the desktop's sound settings send sound; if that fails, on a device above.");
    else if (index >= 0)
        note = tr("Plays on this device; if it cannot be opened, on the nearest one above it.");
    m_deviceNote->setText(note);
}

// Creates one group of picture, number field and unit, and hands the field back through the
// reference so that the member points to it. Group and unit arrive untranslated and are translated
// here, which is why the callers mark their texts with QT_TR_NOOP.
QGroupBox* CConfigDlg::AddField(QLineEdit*& field, int id, const char* group, const char* unit, int iconId)
{
    const CDialogUnits du(font());
    auto* box = new QGroupBox(tr(group), this);
    auto* picture = new QLabel(box);
    picture->setPixmap(Icon(iconId).pixmap(QSize(24, 24)));
    field = new QLineEdit(box);
    field->setObjectName(QStringLiteral("Field%1").arg(id));
    field->setFixedWidth(du.X(28));
    // Digits only, as many as the field shows without scrolling.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    // Needs the fixed width set above. With 7-pixel digits and a field 49 pixels wide, 10 pixels
    // go to the frame and (49 - 10) / 7 leaves 5 digits. The two lower bounds of 1 prevent a
    // division by zero and a field that takes no digit.
    const int digitWidth = std::max(1, field->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    field->setMaxLength(std::max(1, (field->width() - 10) / digitWidth));
    auto* label = new QLabel(tr(unit), box);
    auto* row = new QHBoxLayout(box);
    row->addWidget(picture);
    row->addWidget(field);
    row->addWidget(label);
    row->addStretch();
    return box;
}

QLineEdit* CConfigDlg::Field(int id) const
{
    switch (id) {
    case IDC_LEAD_IN: return m_leadIn;
    case IDC_LEAD_OUT: return m_leadOut;
    case IDC_FADE_DEPTH: return m_depth;
    default: return nullptr;
    }
}

void CConfigDlg::FillDevices()
{
    // From the last device to the first, each in front of the others, so
    // that they end in ascending order before "first available device". A
    // device whose name cannot be read is left out.
    const uint32_t n = m_output.GetDeviceCount();
    // The test comes before the decrement, so the unsigned counter runs 2, 1, 0 for three devices
    // and the loop is skipped for none.
    for (uint32_t i = n; i-- > 0;) {
        std::string name;
        if (!m_output.GetDeviceName(i, name))
            continue;
        // Compared with the untranslated name, and the result is kept as the entry's data, so
        // ShowDeviceNote() recognizes the default device in whatever language the list is shown.
        const bool desktopDefault = name == kDefaultDevice;
        m_devices->insertItem(0, desktopDefault ? tr(kDefaultDevice) : QString::fromStdString(name), desktopDefault);
    }
}

// An emptied field is stored as 0, so the next opening shows 0 and not the default. With no device
// selected, -1 is stored and the next opening selects none again.
void CConfigDlg::accept()
{
    const QString depth = m_depth->text(), leadIn = m_leadIn->text(), leadOut = m_leadOut->text();
    QDialog::accept();
    m_profile.WriteInt(kSettings, "Audio device", m_devices->currentIndex());
    m_profile.WriteInt(kSettings, "Fade depth", ToNumber(depth));
    m_profile.WriteInt(kSettings, "Lead in", ToNumber(leadIn));
    m_profile.WriteInt(kSettings, "Lead out", ToNumber(leadOut));
}
