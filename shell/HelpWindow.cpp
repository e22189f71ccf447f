/*
 * Reads the whole manual into memory once, in the constructor, and shows it through a contents
 * tree, a searchable index and a browser. ReadManual collects the pages, their plain text and
 * their headings; FillContents and FillIndex build both lists from these and store a target string
 * in each item. Clicks in the lists lead to ShowPage, while links inside a page go through OnLink.
 * Without a readable contents page the lists stay empty.
 */
#include "HelpWindow.h"

#include <algorithm>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DesktopLauncher.h"
#include "HelpFiles.h"
#include "ToolIcons.h"

namespace {

QString ReadText(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one; ReadManual takes either as "no
    // manual" when it is the contents page.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString PlainText(const QString& html)
{
    // Parsing as HTML drops tags and decodes entities; simplified() turns line breaks and runs of
    // blanks into one space, so a searched phrase is found even where the source wraps it.
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

} // namespace

CHelpWindow::CHelpWindow(const QString& folder, QWidget* parent) : QWidget(parent, Qt::Window), m_folder(folder)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Mirelta Help"));
    setWindowIcon(CToolIcons::AppIcon());

    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // With its own link handling off, the browser only reports a click, and OnLink decides where
    // the link goes. Left on, web addresses would be loaded here as pages.
    m_browser->setOpenLinks(false);
    m_browser->setSearchPaths({folder});
    connect(m_browser, &QTextBrowser::anchorClicked, this, &CHelpWindow::OnLink);

    m_contents = new QTreeWidget;
    m_contents->setObjectName(QStringLiteral("HelpContents"));
    m_contents->setHeaderHidden(true);
    // Activation covers the Enter key and itemClicked the single click; where a platform sends
    // both, the same target is simply shown again.
    connect(m_contents, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { ShowPage(item->data(0, Qt::UserRole).toString()); });
    connect(m_contents, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ShowPage(item->data(0, Qt::UserRole).toString()); });

    auto* indexPage = new QWidget;
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("HelpSearch"));
    m_search->setPlaceholderText(tr("Type a word to search for"));
    m_search->setClearButtonEnabled(true);
    m_index = new QListWidget;
    m_index->setObjectName(QStringLiteral("HelpIndex"));
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->addWidget(m_search);
    indexLayout->addWidget(m_index);
    connect(m_search, &QLineEdit::textChanged, this, &CHelpWindow::FillIndex);
    // Enter opens the first row, which is the first matching title in sorted order or, when no
    // title matches, the first text hit.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_index->count() > 0)
            ShowPage(m_index->item(0)->data(Qt::UserRole).toString());
    });
    auto open = [this](QListWidgetItem* item) { ShowPage(item->data(Qt::UserRole).toString()); };
    connect(m_index, &QListWidget::itemActivated, this, open);
    connect(m_index, &QListWidget::itemClicked, this, open);

    m_tabs = new QTabWidget;
    m_tabs->addTab(m_contents, tr("Contents"));
    m_tabs->addTab(indexPage, tr("Index"));

    auto* bar = new QToolBar;
    QAction* back = bar->addAction(tr("Back"), m_browser, &QTextBrowser::backward);
    QAction* forward = bar->addAction(tr("Forward"), m_browser, &QTextBrowser::forward);
    bar->addAction(tr("Contents"), this, &CHelpWindow::ShowContents);
    back->setShortcut(QKeySequence::Back);
    forward->setShortcut(QKeySequence::Forward);
    // The browser signals only later changes, so the empty history at the start has to be set by
    // hand.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    auto* splitter = new QSplitter;
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 670});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(splitter);
    resize(900, 640);

    // ReadManual comes first because both fill methods read m_entries; the widgets they fill must
    // exist by now too.
    ReadManual();
    FillContents();
    FillIndex(QString());
}

void CHelpWindow::ReadManual()
{
    // The pages in the order the contents page links them.
    const QString index = ReadText(m_folder + QStringLiteral("/") + CHelpFiles::ContentsPage());
    if (index.isEmpty())
        return;
    m_pages << CHelpFiles::ContentsPage();
    // Matches plain lower-case file names only: "edit.html" is taken, while "edit.html#x" or a
    // path with a slash is not. A page linked twice is kept once, at its first place.
    static const QRegularExpression link(QStringLiteral("href=\"([a-z0-9-]+\\.html)\""));
    for (auto it = link.globalMatch(index); it.hasNext();) {
        const QString page = it.next().captured(1);
        if (!m_pages.contains(page) && QFile::exists(m_folder + QStringLiteral("/") + page))
            m_pages << page;
    }
    // The id is captured only as the tag's first attribute. In edit.html, <h2
    // id="selecting">Selecting</h2> gives the title "Selecting", the target "edit.html#selecting"
    // and level 1; without a captured id the target is the bare page. The back-reference makes the
    // closing tag match the opening one.
    static const QRegularExpression heading(
        QStringLiteral("<(h1|h2|dt)(?: id=\"([^\"]+)\")?[^>]*>(.*?)</\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    for (const QString& page : m_pages) {
        const QString html = ReadText(m_folder + QStringLiteral("/") + page);
        // One text is added per page, so m_pageTexts[i] belongs to m_pages[i]; FillIndex depends
        // on the two lists staying in step.
        m_pageTexts << PlainText(html);
        for (auto it = heading.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString tag = m.captured(1);
            const int level = tag == QLatin1String("h1") ? 0 : tag == QLatin1String("h2") ? 1 : 2;
            const QString id = m.captured(2);
            m_entries.push_back({PlainText(m.captured(3)), id.isEmpty() ? page : page + '#' + id, level});
        }
    }
}

void CHelpWindow::FillContents()
{
    m_contents->clear();
    QTreeWidgetItem* pageItem = nullptr;
    for (const Entry& e : m_entries) {
        // Commands are left out of the tree and are reached through the index.
        if (e.level == 2)
            continue;
        // Entries come in reading order, so a section goes under the last page title seen; one
        // that precedes every title becomes a top-level item.
        QTreeWidgetItem* item = e.level == 0 || !pageItem ? new QTreeWidgetItem(m_contents)
                                                           : new QTreeWidgetItem(pageItem);
        item->setText(0, e.title);
        item->setData(0, Qt::UserRole, e.target);
        if (e.level == 0)
            pageItem = item;
    }
    m_contents->expandToDepth(0);
}

void CHelpWindow::FillIndex(const QString& filter)
{
    m_index->clear();
    const QString wanted = filter.trimmed();
    // Sorts a copy, because m_entries must keep the manual's order for the contents tree. The
    // stable sort leaves equal titles in that order.
    QVector<Entry> sorted = m_entries;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry& a, const Entry& b) { return a.title.localeAwareCompare(b.title) < 0; });
    auto add = [this](const QString& text, const QString& target) {
        auto* item = new QListWidgetItem(text, m_index);
        item->setData(Qt::UserRole, target);
    };
    for (const Entry& e : sorted)
        if (wanted.isEmpty() || e.title.contains(wanted, Qt::CaseInsensitive))
            add(e.title, e.target);
    // One or two letters would hit nearly every page, and an empty filter all of them, so "ab"
    // searches titles only and "abc" the page texts as well.
    if (wanted.size() < 3)
        return;
    // Then every page whose text holds the words, by its title.
    for (int i = 0; i < m_pages.size(); ++i)
        if (m_pageTexts[i].contains(wanted, Qt::CaseInsensitive))
            for (const Entry& e : m_entries)
                if (e.level == 0 && e.target == m_pages[i])
                    add(tr("Text: %1").arg(e.title), e.target);
}

bool CHelpWindow::ShowPage(const QString& page)
{
    // Splits "edit.html#cmd-57635" into the file "edit.html" and the section "cmd-57635".
    const QString file = page.section('#', 0, 0);
    // A page that the contents page does not link can still be shown if its file is on disk.
    if (!m_pages.contains(file) && !QFile::exists(m_folder + QStringLiteral("/") + file))
        return false;
    QUrl url = QUrl::fromLocalFile(m_folder + QStringLiteral("/") + file);
    const QString section = page.section('#', 1);
    // The section is set as a fragment of its own, since fromLocalFile would take a "#" as part of
    // the file name.
    if (!section.isEmpty())
        url.setFragment(section);
    m_browser->setSource(url);
    show();
    raise();
    activateWindow();
    return true;
}

QString CHelpWindow::CurrentPage() const
{
    const QUrl url = m_browser->source();
    // Undoes what ShowPage did, so the result is again a target in the form ShowPage accepts.
    const QString name = QDir(m_folder).relativeFilePath(url.toLocalFile());
    return url.hasFragment() ? name + '#' + url.fragment() : name;
}

void CHelpWindow::ShowContents()
{
    m_tabs->setCurrentIndex(0);
    ShowPage(CHelpFiles::ContentsPage());
}

void CHelpWindow::ShowIndex()
{
    m_tabs->setCurrentIndex(1);
    // A page already open stays; the contents page is loaded only while the browser has shown
    // nothing yet.
    if (m_browser->source().isEmpty())
        ShowPage(CHelpFiles::ContentsPage());
    show();
    raise();
    activateWindow();
    m_search->setFocus();
    m_search->selectAll();
}

void CHelpWindow::OnLink(const QUrl& url)
{
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
        CDesktopLauncher::OpenWebPage(url);
        return;
    }
    // Resolved against the page shown, so "play.html" is found beside it and "#bars" stays within
    // it.
    m_browser->setSource(m_browser->source().resolved(url));
}
