// The marker-list bar: one editable drop-down list with an entry per marker
// of the active window's document, in the document's order. Choosing entry
// i jumps to marker i (the play head moves there and comes into sight);
// typing renames the chosen marker with every keystroke. Without a document
// window the list is empty and greyed.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class CMireltaView;
class QComboBox;

class CMarkerListBar : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 103, IDC_MARKERLIST = 1026 };

    explicit CMarkerListBar(QWidget* parent = nullptr);

    // The view of the active document window, or null when there is none;
    // the list shows its document's markers from now on.
    void SetView(CMireltaView* view);
    // Shows entry index as the chosen one without jumping to it (a marker
    // picked on the strip); -1 chooses none.
    void ShowEntry(int index);

    QComboBox* List() const { return m_list; }
    int ChosenIndex() const { return m_index; }

private:
    void Fill();
    void OnActivated(int index);
    void OnTextEdited(const QString& text);

    QComboBox* m_list;
    QPointer<CMireltaView> m_view;
    QMetaObject::Connection m_markersChanged;
    int m_index = -1;        // the entry last chosen; typing renames it
    bool m_renaming = false; // the rename comes from this list's own edit field
};
