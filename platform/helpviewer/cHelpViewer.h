#pragma once
// A small help viewer: an index of pages that narrows as one types (titles
// and keywords), a browser for Markdown pages with links between them, and
// Back and Forward. The pages and index.json (a list of {page, title,
// keywords}) live in one folder, on disk or in resources (":/...").
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace helpviewer {

struct HelpTopic {
    QString Page;  // file name inside the folder
    QString Title;
    QStringList Keywords;
};

class cHelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit cHelpViewer(const QString& folder, QWidget* owner = nullptr);

    // The folder's index; empty when index.json is missing or malformed.
    static std::vector<HelpTopic> ReadIndex(const QString& folder);
    // Topics whose title or a keyword contains the text (any case).
    static std::vector<HelpTopic> Matching(const std::vector<HelpTopic>& topics, const QString& text);
    // URL of a page of the folder.
    static QUrl PageUrl(const QString& folder, const QString& page);

    bool OpenPage(const QString& page);
    QString CurrentPage() const;
    QString CurrentTitle() const;
    void SetSearchText(const QString& text);
    QStringList ListedTitles() const;

    QLineEdit* SearchBox() const { return mSearch; }
    QTextBrowser* Browser() const { return mBrowser; }

    static QString NoMatchText();

private:
    void Narrow(const QString& text);
    void OpenListed(int row);

    QString mFolder;
    std::vector<HelpTopic> mTopics;
    std::vector<HelpTopic> mListed;
    QLineEdit* mSearch;
    QListWidget* mIndex;
    QTextBrowser* mBrowser;
    QPushButton* mBack;
    QPushButton* mForward;
};

} // namespace helpviewer
