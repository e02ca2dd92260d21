#include "platform/files/FileNames.h"

#include <QFile>
#include <unistd.h>

QString FileNameOf(const QString& path)
{
    // A backslash is a character of a name ("a\b.FP"); it separates only in
    // a path written Windows-style, which holds no "/".
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int cut = slash >= 0 ? slash : path.lastIndexOf(QLatin1Char('\\'));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString FileStemOf(const QString& name)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name + QLatin1Char('.') : name.left(dot + 1);
}

qsizetype LongestFileName(const QString& folder)
{
    const long max = ::pathconf(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                                _PC_NAME_MAX);
    return max > 0 ? max : 255;
}

bool FileNameFits(const QString& folder, const QString& name)
{
    return QFile::encodeName(name).size() <= LongestFileName(folder);
}
