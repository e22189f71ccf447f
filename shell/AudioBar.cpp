/*
 * Builds a fixed-size strip of captions and value fields once, in the constructor, and afterwards
 * only changes the fields' texts. Each setter compares its argument with the value cached in its
 * member, turns a new one into text and writes it to the field it finds by control id. The caches
 * start at -1, which stands for no value and matches the empty fields.
 */
#include "AudioBar.h"

#include "BarColors.h"
#include "BarRow.h"
#include "DialogUnits.h"
#include "ValueField.h"

CAudioBar::CAudioBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AudioBar"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, BarColors::Background());
    setPalette(p);

    const CDialogUnits du(font());
    // The row keeps a reference to `du`, so `du` has to be declared first and outlive it.
    CBarRow row(du);
    auto label = [this, &row](const QString& text, int x, int width) { row.AddLabel(this, text, x, 2, width, 10); };
    auto field = [this, &row](int id, int x, int width, const QStringList& widest) {
        row.Place(new CValueField(id, this), x, 2, width, 10, widest);
    };
    // Fields 10 units high, centred in the 14-unit bar.
    label(tr("MPEG"), 1, 22);
    field(IDC_VERSION, 24, 14, {QStringLiteral("2.5")});
    label(tr("Layer"), 41, 18);
    field(IDC_LAYER, 61, 14, {QStringLiteral("3")});
    field(IDC_MODE, 78, 47, {ModeText(0), ModeText(1), ModeText(2), ModeText(3)});
    field(IDC_BITRATE, 128, 18, {QStringLiteral("320")});
    label(tr("kBit/s"), 147, 20);
    field(IDC_SAMPLERATE, 171, 25, {QStringLiteral("48000")});
    label(tr("Hz"), 197, 10);
    // Must follow the last placement, as the width includes the pixels that the texts took.
    setFixedSize(row.BarWidth(210), du.Y(14));
}

QString CAudioBar::ModeText(int32_t mode)
{
    switch (mode) {
    case 0: return tr("stereo");
    case 1: return tr("joint stereo");
    case 2: return tr("dual channel");
    case 3: return tr("mono");
    default: return QString();
    }
}

CValueField* CAudioBar::Field(int id) const
{
    // Control id 1007 is looked up as the child named "field1007"; an id without such a child
    // gives null.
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
    Field(IDC_MODE)->SetText(ModeText(mode));
}

void CAudioBar::SetSampleRate(int32_t hz)
{
    if (hz == m_sampleRate)
        return;
    m_sampleRate = hz;
    // Without this branch -1 would show as version 2.5 and 4294967295 Hz.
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
    // The code counts against the layer number, as in an MPEG frame header: 1 is Layer 3. Other
    // codes empty the field.
    switch (layerCode) {
    case 1: text = QStringLiteral("3"); break;
    case 2: text = QStringLiteral("2"); break;
    case 3: text = QStringLiteral("1"); break;
    default: break;
    }
    Field(IDC_LAYER)->SetText(text);
}
