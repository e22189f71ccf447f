#include "AudioBar.h"

#include <QLabel>

#include "BarColors.h"
#include "DialogUnits.h"
#include "ValueField.h"

namespace {

QLabel* AddLabel(QWidget* bar, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, bar);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(rect);
    return label;
}

} // namespace

CAudioBar::CAudioBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AudioBar"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, BarColors::Background());
    setPalette(p);

    const CDialogUnits du(font());
    // Fields 10 units high, centred in the 14-unit bar.
    AddLabel(this, tr("MPEG"), du.Rect(1, 2, 22, 10));
    (new CValueField(IDC_VERSION, this))->setGeometry(du.Rect(24, 2, 14, 10));
    AddLabel(this, tr("Layer"), du.Rect(41, 2, 18, 10));
    (new CValueField(IDC_LAYER, this))->setGeometry(du.Rect(61, 2, 14, 10));
    (new CValueField(IDC_MODE, this))->setGeometry(du.Rect(78, 2, 47, 10));
    (new CValueField(IDC_BITRATE, this))->setGeometry(du.Rect(128, 2, 18, 10));
    AddLabel(this, tr("kBit/s"), du.Rect(147, 2, 20, 10));
    (new CValueField(IDC_SAMPLERATE, this))->setGeometry(du.Rect(171, 2, 25, 10));
    AddLabel(this, tr("Hz"), du.Rect(197, 2, 10, 10));
    setFixedSize(du.X(210), du.Y(14));
}

CValueField* CAudioBar::Field(int id) const
{
    return findChild<CValueField*>(QStringLiteral("field%1").arg(id));
}

QString CAudioBar::FieldText(int id) const
{
    const CValueField* field = Field(id);
    return field ? field->text() : QString();
}

void CAudioBar::SetMode(int32_t mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    QString text;
    switch (mode) {
    case 0: text = tr("stereo"); break;
    case 1: text = tr("joint stereo"); break;
    case 2: text = tr("dual channel"); break;
    case 3: text = tr("mono"); break;
    default: break;
    }
    Field(IDC_MODE)->SetText(text);
}

void CAudioBar::SetSampleRate(int32_t hz)
{
    if (hz == m_sampleRate)
        return;
    m_sampleRate = hz;
    if (hz == -1) {
        Field(IDC_VERSION)->SetText(QString());
        Field(IDC_SAMPLERATE)->SetText(QString());
        return;
    }
    // The version shown follows from the rate: MPEG-1 rates are 32000 Hz and
    // above, MPEG-2 rates 16000 to 24000 Hz, MPEG-2.5 rates below.
    const char* version = hz >= 32000 ? "1" : hz >= 16000 ? "2" : "2.5";
    Field(IDC_VERSION)->SetText(QString::fromLatin1(version));
    Field(IDC_SAMPLERATE)->SetText(QString::number(static_cast<uint32_t>(hz)));
}

void CAudioBar::SetBitrate(int16_t kbps)
{
    if (kbps == m_bitrate)
        return;
    m_bitrate = kbps;
    Field(IDC_BITRATE)->SetText(kbps == -1 ? QString() : QString::number(kbps));
}

void CAudioBar::SetLayer(int16_t layerCode)
{
    if (layerCode == m_layer)
        return;
    m_layer = layerCode;
    QString text;
    switch (layerCode) {
    case 1: text = QStringLiteral("3"); break;
    case 2: text = QStringLiteral("2"); break;
    case 3: text = QStringLiteral("1"); break;
    default: break;
    }
    Field(IDC_LAYER)->SetText(text);
}
