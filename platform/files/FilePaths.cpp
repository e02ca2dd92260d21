#include "platform/files/FilePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString WildcardPattern(const QString& glob)
{
    QString rx;
    for (const QChar c : glob) {
        if (c == QLatin1Char('*')) rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?')) rx += QLatin1Char('.');
        else rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression::anchoredPattern(rx);
}

}  // namespace

QString NormaliseFolder(const QString& folder)
{
    QString out = folder;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

QString FolderPath(const QString& folder)
{
    QString out = NormaliseFolder(folder);
    if (!out.isEmpty() && !out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out;
}

bool IsExistingFile(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char(':')) || path.endsWith(QLatin1Char('\\'))
        || path.endsWith(QLatin1Char('/')))
        return false;
    // A file is found by its own name first: a backslash is an ordinary
    // character of a name here (a unit's file "a\b.FP"). Only a path that
    // names nothing as written is read as written Windows-style (settings).
    const QFileInfo asWritten(path);
    if (asWritten.exists() && !asWritten.isDir()) return true;
    const QFileInfo info(NormaliseFolder(path));
    const QString last = info.fileName();
    if (!last.contains(QLatin1Char('*')) && !last.contains(QLatin1Char('?')))
        return path.contains(QLatin1Char('\\')) && info.exists() && !info.isDir();

    // A pattern: true when any file (hidden ones included) in the folder matches.
    const QDir dir = info.absoluteDir();
    if (!dir.exists()) return false;
    const QRegularExpression rx(WildcardPattern(last), QRegularExpression::CaseInsensitiveOption);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (rx.match(entry).hasMatch()) return true;
    }
    return false;
}

bool IsMissingFile(const QString& path) { return !IsExistingFile(path); }
