#include "MarkerListBar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "DialogUnits.h"
#include "MarkerText.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "TimeFormat.h"

namespace {

// The entries of the open list show the marker's time before its name; the
// edit field keeps the name alone, which is what typing renames.
class CTimedEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = index.data(Qt::UserRole).toString() + QStringLiteral("   ") + option->text;
    }
};

} // namespace

CMarkerListBar::CMarkerListBar(QWidget* parent) : QWidget(parent), m_list(new QComboBox(this))
{
    setObjectName(QStringLiteral("MarkerListBar"));
    m_list->setObjectName(QStringLiteral("MarkerList"));
    m_list->setEditable(true);
    // Typed text renames the chosen entry; it never becomes an entry of its
    // own, and no completion may change what was typed.
    m_list->setInsertPolicy(QComboBox::NoInsert);
    m_list->setCompleter(nullptr);
    // Markers may share a name; Return must not choose another entry that
    // happens to have the typed name.
    m_list->setDuplicatesEnabled(true);
    m_list->setToolTip(tr("Markers: choose one to jump to it, type to rename it"));
    const CDialogUnits units(font());
    m_list->setFixedWidth(units.X(131));
    m_list->setItemDelegate(new CTimedEntryDelegate(m_list));
    m_list->view()->setMinimumWidth(units.X(200));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setEnabled(false);
    connect(m_list, &QComboBox::activated, this, &CMarkerListBar::OnActivated);
    connect(m_list->lineEdit(), &QLineEdit::textEdited, this, &CMarkerListBar::OnTextEdited);
}

void CMarkerListBar::SetView(CMireltaView* view)
{
    if (view == m_view)
        return;
    disconnect(m_markersChanged);
    m_view = view;
    m_index = -1;
    if (view)
        m_markersChanged = connect(view, &CMireltaView::MarkersChanged, this, &CMarkerListBar::Fill);
    m_list->setEnabled(view != nullptr);
    Fill();
}

void CMarkerListBar::Fill()
{
    // The edit field already shows what this list's own rename stored.
    if (m_renaming)
        return;
    const QSignalBlocker block(m_list);
    m_list->clear();
    if (!m_view) {
        m_index = -1;
        m_list->setEditText(QString());
        return;
    }
    const CMireltaDoc& doc = m_view->GetDocument();
    for (int i = 0; i < doc.GetMarkerCount(); ++i)
        m_list->addItem(MarkerNameText(doc.GetMarkerName(i)),
                        QString::fromStdString(FormatTime(doc.GetTimeAt(doc.GetMarkerPosition(i)))));
    if (m_index >= m_list->count())
        m_index = -1;
    m_list->setCurrentIndex(m_index);
    if (m_index < 0)
        m_list->setEditText(QString());
}

void CMarkerListBar::ShowEntry(int index)
{
    if (!m_view || index < 0 || index >= m_list->count())
        return;
    m_index = index;
    const QSignalBlocker block(m_list);
    m_list->setCurrentIndex(index);
}

void CMarkerListBar::OnActivated(int index)
{
    if (!m_view)
        return;
    m_index = index;
    m_view->GotoMarkerIndex(index);
}

void CMarkerListBar::OnTextEdited(const QString& text)
{
    if (!m_view || m_index < 0 || m_index >= m_list->count())
        return;
    // A name keeps at most 99 bytes: the field takes no more than that.
    const std::string stored = MarkerNameBytes(text);
    const QString shown = MarkerNameText(stored);
    if (shown != text) {
        const QSignalBlocker block(m_list->lineEdit());
        m_list->lineEdit()->setText(shown);
    }
    const int cursor = m_list->lineEdit()->cursorPosition();
    {
        const QSignalBlocker block(m_list);
        m_list->setItemText(m_index, shown);
    }
    m_list->lineEdit()->setCursorPosition(cursor);
    m_renaming = true;
    m_view->RenameMarkerIndex(m_index, stored);
    m_renaming = false;
}
