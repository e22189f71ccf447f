// The help window: the user manual in the interface's language, with the
// contents on the left (pages and their sections), an index with a search
// field, and the page on the right. It reads the manual's HTML pages from
// disk and needs no network and no web browser; a link to a web address
// goes to the desktop's browser.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    // The manual in `folder` (a language's folder of pages).
    explicit CHelpWindow(const QString& folder, QWidget* parent = nullptr);

    bool HasManual() const { return !m_pages.isEmpty(); }
    // Shows "page.html" or "page.html#section" and brings the window up;
    // false when the manual has no such page.
    bool ShowPage(const QString& page);
    void ShowContents();
    // The index with its search field, ready for typing.
    void ShowIndex();

    QTextBrowser* Browser() const { return m_browser; }
    QTreeWidget* ContentsTree() const { return m_contents; }
    QLineEdit* SearchField() const { return m_search; }
    QListWidget* IndexList() const { return m_index; }
    // The page shown, relative to the manual's folder, with its section.
    QString CurrentPage() const;

    // A heading or command of the manual, for the contents and the index.
    struct Entry {
        QString title;
        QString target;  // "page.html#id"
        int level = 0;   // 0 page, 1 section, 2 command
    };
    const QVector<Entry>& Entries() const { return m_entries; }

private:
    void ReadManual();
    void FillContents();
    void FillIndex(const QString& filter);
    void OnLink(const QUrl& url);

    QString m_folder;
    QStringList m_pages;               // in the contents page's order
    QVector<Entry> m_entries;
    QStringList m_pageTexts;            // plain text of each page, for the search
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_contents = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_index = nullptr;
    QTextBrowser* m_browser = nullptr;
};
