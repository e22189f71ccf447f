/*
 * Shows four times and turns one typed into the start or length field into a request for a new
 * selection. Each setter remembers its last value and skips equal ones, so the stored values
 * mirror what was pushed. The remaining time is worked out inside SetPosition from the total
 * stored at that moment, so the total has to be set first. Typed times go through OnTimeEntered to
 * the callback given to SetSelectRequest, and the stored selection supplies the half that was not
 * typed.
 */
#include "InfoBar.h"

#include <optional>

#include <QPushButton>

#include "BarColors.h"
#include "BarRow.h"
#include "DialogUnits.h"
#include "TimeField.h"
#include "TimeFormat.h"
#include "TimeParse.h"
#include "ToolIcons.h"
#include "ValueField.h"

CInfoBar::CInfoBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("InfoBar"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, BarColors::Background());
    setPalette(p);

    const CDialogUnits du(font());
    m_switch = new QPushButton(this);
    m_switch->setObjectName(QStringLiteral("field%1").arg(IDC_REMAINING));
    m_switch->setCheckable(true);
    m_switch->setFocusPolicy(Qt::NoFocus);
    m_switch->setToolTip(tr("Show the time remaining instead of the play-head time"));
    m_switch->setGeometry(du.Rect(2, 3, 8, 8));
    // So small a button shows no pressed state of its own: a tick says "on".
    m_switch->setIconSize(m_switch->size() - QSize(2, 2));
    connect(m_switch, &QPushButton::clicked, this, &CInfoBar::OnRemainingSwitch);

    // The widest time a field shows: just short of 100 hours.
    const QStringList widest{QString::fromStdString(FormatTime(100LL * 3600 * 1000 - 1))};
    CBarRow row(du);
    row.Place(new CValueField(IDC_POSITION, this), 11, 2, 47, 11, widest);
    row.Place(new CValueField(IDC_TOTAL, this), 60, 2, 47, 11, widest);
    row.AddLabel(this, tr("Selected"), 111, 2, 29, 11);
    auto* start = new CTimeField(IDC_SELSTART, tr("Start of the selection: type a time and press Enter"), this);
    row.Place(start, 141, 2, 47, 11, widest);
    row.AddLabel(this, tr("length"), 191, 2, 20, 11);
    auto* length = new CTimeField(IDC_SELLENGTH, tr("Length of the selection: type a time and press Enter"), this);
    row.Place(length, 213, 2, 47, 11, widest);
    setFixedSize(row.BarWidth(263), du.Y(15));
    // Both fields share one handler; the captured pointer tells it which of them was typed into.
    for (CTimeField* field : {start, length})
        connect(field, &CTimeField::Entered, this, [this, field](const QString& text) { OnTimeEntered(field, text); });
}

CValueField* CInfoBar::Field(int id) const
{
    // Fields are found by object name, "field1012" for the position. The result is null when no
    // CValueField child bears the name, which FieldText uses to try the other kind next.
    return findChild<CValueField*>(QStringLiteral("field%1").arg(id));
}

CTimeField* CInfoBar::TimeField(int id) const
{
    return findChild<CTimeField*>(QStringLiteral("field%1").arg(id));
}

QString CInfoBar::FieldText(int id) const
{
    if (const CValueField* field = Field(id))
        return field->text();
    const CTimeField* field = TimeField(id);
    return field ? field->text() : QString();
}

void CInfoBar::ShowTime(CValueField* field, int32_t ms)
{
    field->SetText(ms == -1 ? QString() : QString::fromStdString(FormatTime(ms)));
}

void CInfoBar::SetPosition(int32_t ms)
{
    if (ms == m_position)
        return;
    // Stored before the early exits below, so OnRemainingSwitch can show the position again even
    // if the field is blank now.
    m_position = ms;
    if (ms == -1) {
        Field(IDC_POSITION)->SetText(QString());
        return;
    }
    if (m_remaining && m_total == -1) {
        // Without a total there is no remaining time to show.
        Field(IDC_POSITION)->SetText(QString());
        return;
    }
    // With a total of 90000 and a position of 30000 this shows 60000 when the switch is on. The
    // subtraction is done in 64 bits, so it cannot overflow.
    const int64_t shown = m_remaining ? static_cast<int64_t>(m_total) - ms : ms;
    Field(IDC_POSITION)->SetText(QString::fromStdString(FormatTime(shown)));
}

void CInfoBar::SetTotal(int32_t ms)
{
    if (ms == m_total)
        return;
    m_total = ms;
    ShowTime(Field(IDC_TOTAL), ms);
}

void CInfoBar::SetSelStart(int32_t ms)
{
    if (ms == m_selStart)
        return;
    m_selStart = ms;
    TimeField(IDC_SELSTART)->Show(ms == -1 ? QString() : QString::fromStdString(FormatTime(ms)));
}

void CInfoBar::SetSelLength(int32_t ms)
{
    if (ms == m_selLength)
        return;
    m_selLength = ms;
    TimeField(IDC_SELLENGTH)->Show(ms == -1 ? QString() : QString::fromStdString(FormatTime(ms)));
}

void CInfoBar::OnTimeEntered(CTimeField* field, const QString& text)
{
    // Without a selection there is no second value to combine with the typed one. This check also
    // keeps -1 out of the unsigned casts below.
    if (m_selStart == -1 || m_selLength == -1)
        return;
    const std::optional<uint64_t> ms = ParseTimeMs(text.toStdString(), true);
    if (!ms) {
        field->Refuse(text.startsWith('-')
                          ? tr("A time cannot be negative.")
                          : tr("“%1” is not a time. Type seconds (83.5), minutes and seconds (1:23.456) or "
                               "hours, minutes and seconds (1:02:03.004); after a colon come two digits from 00 to 59.")
                                .arg(text));
        return;
    }
    const bool typedStart = field->Id() == IDC_SELSTART;
    // With start 5000 and length 2000 shown, 83.5 typed as the start asks for 83500 and 2000;
    // typed as the length, it asks for 5000 and 83500.
    const uint64_t start = typedStart ? *ms : static_cast<uint64_t>(m_selStart);
    const uint64_t length = typedStart ? static_cast<uint64_t>(m_selLength) : *ms;
    // A missing callback counts as a refusal. The message names the start in either case, because
    // a request fails on its start, not on its length.
    if (!m_selectRequest || !m_selectRequest(start, length)) {
        field->Refuse(tr("No frame plays at %1: the document ends at %2.")
                          .arg(QString::fromStdString(FormatTime(static_cast<int64_t>(start))),
                               QString::fromStdString(FormatTime(m_total))));
        return;
    }
    // What the selection became, snapped to frames and clipped to the end.
    field->PutBack();
}

void CInfoBar::OnRemainingSwitch()
{
    const int32_t position = m_position;
    // SetPosition ignores a value equal to the last one, so the stored position is cleared first
    // to force a redraw in the new mode. If it was -1 already, nothing is redrawn and the field
    // stays blank.
    m_position = -1;
    m_remaining = !m_remaining;
    // After a click the button already has this state; setting it keeps button and flag together
    // when the method is called directly.
    m_switch->setChecked(m_remaining);
    m_switch->setIcon(m_remaining ? CToolIcons::Tick(m_switch->iconSize()) : QIcon());
    SetPosition(position);
}
