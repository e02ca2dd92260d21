/*
 * Builds a top-level help window from a folder holding index.json and Markdown pages. ReadIndex
 * loads the topic list once at construction, and Matching filters it into mListed each time the
 * search text changes. The list widget shows mListed's titles by row, so a picked row or the Enter
 * key maps straight back into mListed and then to OpenPage, which resolves the page through
 * PageUrl and hands it to the text browser. The browser's own history drives Back and Forward, and
 * their enabled state follows the browser's availability signals.
 */
#include "platform/helpviewer/cHelpViewer.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace helpviewer {

QString cHelpViewer::NoMatchText() { return QStringLiteral("No topic matches."); }

std::vector<HelpTopic> cHelpViewer::ReadIndex(const QString& folder)
{
    // A missing file, JSON that is not an array, or array entries that are not objects all give an
    // empty or shorter list. Entries without a page name are dropped, so every kept topic has a
    // page to open.
    std::vector<HelpTopic> topics;
    QFile file(folder + QStringLiteral("/index.json"));
    if (!file.open(QIODevice::ReadOnly)) return topics;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        HelpTopic t{o.value("page").toString(), o.value("title").toString(), {}};
        for (const QJsonValue& k : o.value("keywords").toArray()) t.Keywords << k.toString();
        if (!t.Page.isEmpty()) topics.push_back(t);
    }
    return topics;
}

std::vector<HelpTopic> cHelpViewer::Matching(const std::vector<HelpTopic>& topics, const QString& text)
{
    const QString key = text.trimmed();
    // Titles and keywords that begin with what was typed come first, as in a
    // partial-key search; then those that only contain it.
    std::vector<HelpTopic> starting, containing;
    for (const HelpTopic& t : topics) {
        // With an empty key every topic counts as starting, so all are listed in their index
        // order.
        bool starts = key.isEmpty() || t.Title.startsWith(key, Qt::CaseInsensitive);
        bool contains = t.Title.contains(key, Qt::CaseInsensitive);
        for (const QString& k : t.Keywords) {
            starts = starts || k.startsWith(key, Qt::CaseInsensitive);
            contains = contains || k.contains(key, Qt::CaseInsensitive);
        }
        // A topic goes into one group only. For key "pri", title "Printing" lands in starting and
        // "Reprint" in containing, and each group keeps the index order.
        if (starts) starting.push_back(t);
        else if (contains) containing.push_back(t);
    }
    starting.insert(starting.end(), containing.begin(), containing.end());
    return starting;
}

QUrl cHelpViewer::PageUrl(const QString& folder, const QString& page)
{
    // A resource folder such as ":/help" becomes "qrc:/help/page.md", the scheme QTextBrowser
    // loads resources by; any other folder becomes a file URL.
    if (folder.startsWith(QLatin1Char(':'))) return QUrl(QStringLiteral("qrc") + folder + QLatin1Char('/') + page);
    return QUrl::fromLocalFile(folder + QLatin1Char('/') + page);
}

cHelpViewer::cHelpViewer(const QString& folder, QWidget* owner)
    : QWidget(owner, Qt::Window), mFolder(folder), mTopics(ReadIndex(folder))
{
    setObjectName(QStringLiteral("cHelpViewer"));
    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(tr("Type the first letters of a topic:"), left));
    mSearch = new QLineEdit(left);
    mSearch->setObjectName(QStringLiteral("txtSearch"));
    mSearch->setClearButtonEnabled(true);
    leftLayout->addWidget(mSearch);
    mIndex = new QListWidget(left);
    mIndex->setObjectName(QStringLiteral("lstTopics"));
    leftLayout->addWidget(mIndex);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    mBack = new QPushButton(tr("< &Back"), right);
    mBack->setObjectName(QStringLiteral("cmdBack"));
    mForward = new QPushButton(tr("&Forward >"), right);
    mForward->setObjectName(QStringLiteral("cmdForward"));
    mBack->setEnabled(false);
    mForward->setEnabled(false);
    buttons->addWidget(mBack);
    buttons->addWidget(mForward);
    buttons->addStretch();
    rightLayout->addLayout(buttons);
    mBrowser = new QTextBrowser(right);
    mBrowser->setObjectName(QStringLiteral("browser"));
    mBrowser->setOpenLinks(true);
    mBrowser->setOpenExternalLinks(false);
    rightLayout->addWidget(mBrowser);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 520});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Typing refilters the list, Enter opens the first listed topic, and picking a row opens that
    // row's topic.
    connect(mSearch, &QLineEdit::textChanged, this, &cHelpViewer::Narrow);
    connect(mSearch, &QLineEdit::returnPressed, this, [this] { OpenListed(0); });
    connect(mIndex, &QListWidget::currentRowChanged, this, &cHelpViewer::OpenListed);
    connect(mBack, &QPushButton::clicked, mBrowser, &QTextBrowser::backward);
    connect(mForward, &QPushButton::clicked, mBrowser, &QTextBrowser::forward);
    connect(mBrowser, &QTextBrowser::backwardAvailable, mBack, &QPushButton::setEnabled);
    connect(mBrowser, &QTextBrowser::forwardAvailable, mForward, &QPushButton::setEnabled);

    // Fills the list with every topic before any typing, then shows the index's first page when
    // there is one.
    Narrow(QString());
    if (!mTopics.empty()) OpenPage(mTopics.front().Page);
    resize(780, 520);
}

void cHelpViewer::Narrow(const QString& text)
{
    mListed = Matching(mTopics, text);
    // Blocks the list's signals so that clearing and refilling it does not fire currentRowChanged
    // and reopen pages while the user types.
    const QSignalBlocker block(mIndex);
    mIndex->clear();
    for (const HelpTopic& t : mListed) mIndex->addItem(t.Title);
    if (mListed.empty()) {
        // The placeholder has no item flags, so it cannot be selected; OpenListed also ignores any
        // row past mListed's end.
        auto* none = new QListWidgetItem(NoMatchText(), mIndex);
        none->setFlags(Qt::NoItemFlags);
    }
}

void cHelpViewer::OpenListed(int row)
{
    // Row -1 arrives when the list loses its current item, and Enter on an empty result asks for
    // row 0 of an empty mListed; both are ignored.
    if (row < 0 || row >= static_cast<int>(mListed.size())) return;
    OpenPage(mListed[static_cast<size_t>(row)].Page);
}

bool cHelpViewer::OpenPage(const QString& page)
{
    const QUrl url = PageUrl(mFolder, page);
    const QString path = mFolder + QLatin1Char('/') + page;
    // Checks the file path rather than the URL, since QFileInfo reads ":/" resource paths
    // directly. A page named in the index but absent leaves the current page shown and returns
    // false.
    if (!QFileInfo::exists(path)) return false;
    // The page is parsed as Markdown whatever its file extension.
    mBrowser->setSource(url, QTextDocument::MarkdownResource);
    return true;
}

// Only the last component of the source URL is returned, and CurrentTitle compares it with the
// index's page names.
QString cHelpViewer::CurrentPage() const { return mBrowser->source().fileName(); }

QString cHelpViewer::CurrentTitle() const
{
    const QString page = CurrentPage();
    // Returns an empty title when the shown page is not in the index, for example one reached
    // through a link.
    for (const HelpTopic& t : mTopics)
        if (t.Page == page) return t.Title;
    return QString();
}

void cHelpViewer::SetSearchText(const QString& text) { mSearch->setText(text); }

QStringList cHelpViewer::ListedTitles() const
{
    QStringList titles;
    for (const HelpTopic& t : mListed) titles << t.Title;
    return titles;
}

} // namespace helpviewer

#include "moc_cHelpViewer.cpp"
