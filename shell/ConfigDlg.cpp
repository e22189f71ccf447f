#include "ConfigDlg.h"

#include <algorithm>
#include <climits>
#include <string>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>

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
    QPixmap pixmap(QSize(32, 32) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor bar(20, 134, 128), floor(220, 40, 30), ink(40, 44, 52);
    for (int i = 0; i < 7; ++i) {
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
    icon.addPixmap(PaintIcon(id, 2.0));
    return icon;
}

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
    const CDialogUnits du(font());

    auto* deviceGroup = new QGroupBox(tr("Audio output device"), this);
    deviceGroup->setGeometry(du.Rect(7, 4, 140, 30));
    m_devices = new QComboBox(this);
    m_devices->setObjectName(QStringLiteral("DeviceList"));
    m_devices->setGeometry(du.Rect(14, 15, 126, 13));
    m_devices->addItem(tr("first available device"));

    m_leadIn = AddField(IDC_LEAD_IN, 7, 38, QT_TR_NOOP("Lead IN duration"), QT_TR_NOOP("frames"), 136);
    m_leadOut = AddField(IDC_LEAD_OUT, 79, 38, QT_TR_NOOP("Lead OUT duration"), QT_TR_NOOP("frames"), 137);
    m_depth = AddField(IDC_FADE_DEPTH, 7, 73, QT_TR_NOOP("Fade depth"), "%", 135);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setGeometry(du.Rect(88, 76, 52, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setGeometry(du.Rect(88, 93, 52, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(du.X(154), du.Y(111));

    // What the dialog shows when it opens.
    m_depth->setText(QString::number(m_profile.GetInt(kSettings, "Fade depth", 2)));
    m_leadIn->setText(QString::number(m_profile.GetInt(kSettings, "Lead in", 20)));
    m_leadOut->setText(QString::number(m_profile.GetInt(kSettings, "Lead out", 20)));
    FillDevices();
    const int chosen = m_profile.GetInt(kSettings, "Audio device", 0);
    m_devices->setCurrentIndex(chosen >= 0 && chosen < m_devices->count() ? chosen : -1);
}

QLineEdit* CConfigDlg::AddField(int id, int x, int y, const char* group, const char* unit, int iconId)
{
    const CDialogUnits du(font());
    auto* box = new QGroupBox(tr(group), this);
    box->setGeometry(du.Rect(x, y, 68, 31));
    auto* picture = new QLabel(this);
    picture->setPixmap(Icon(iconId).pixmap(QSize(du.X(14), du.Y(14)).boundedTo(QSize(32, 32))));
    picture->setGeometry(du.Rect(x + 5, y + 11, 14, 14));
    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("Field%1").arg(id));
    field->setGeometry(du.Rect(x + 21, y + 12, 24, 12));
    // Digits only, as many as the field shows without scrolling.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    const int digitWidth = std::max(1, field->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    field->setMaxLength(std::max(1, (field->width() - 8) / digitWidth));
    auto* label = new QLabel(tr(unit), this);
    label->setGeometry(du.Rect(x + 47, y + 14, 20, 9));
    return field;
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
    for (uint32_t i = n; i-- > 0;) {
        std::string name;
        if (!m_output.GetDeviceName(i, name))
            continue;
        const QString text = name == kDefaultDevice ? tr(kDefaultDevice) : QString::fromStdString(name);
        m_devices->insertItem(0, text);
    }
}

void CConfigDlg::accept()
{
    const QString depth = m_depth->text(), leadIn = m_leadIn->text(), leadOut = m_leadOut->text();
    QDialog::accept();
    m_profile.WriteInt(kSettings, "Audio device", m_devices->currentIndex());
    m_profile.WriteInt(kSettings, "Fade depth", ToNumber(depth));
    m_profile.WriteInt(kSettings, "Lead in", ToNumber(leadIn));
    m_profile.WriteInt(kSettings, "Lead out", ToNumber(leadOut));
}
