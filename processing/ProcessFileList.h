#pragma once
// The list of tracker files the processing window shows: which files of a
// folder are listed, in which order, and the texts of their columns. Plain
// logic, no widgets; the window only copies the rows into its grid.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db { class cDatabase; }

struct ProcessFileRow {
    QString Name;     // file name as the folder gives it
    QString Date;     // last change, in the regional date-time form
    QString Size;     // whole kilobytes followed by "KB"
    QString Message;  // failure note
};

class ProcessFileList {
public:
    // Failure note of a file name (GetFailureNote in the window).
    using NoteLookup = std::function<QString(const QString& fileName)>;

    // True for names ending in ".fp" or ".gps", letter case ignored.
    static bool IsTrackerFileName(const QString& name);
    // Tracker files of a folder (plain files only), in name order ignoring
    // case; names that differ only in case keep a fixed order among them.
    static QStringList ListTrackerFiles(const QString& folder);

    // Size in kilobytes, halves to the even neighbour, at least 1: "2KB".
    static QString SizeText(qint64 bytes);
    static QString DateText(const QDateTime& modified);

    // The note stored for a file name in Extra2: its Extra1 text, "0" when
    // the file has no note, "" when the note is Null or cannot be read.
    static QString GetFailureNote(db::cDatabase* database, const QString& fileName);

    // Folder text with a closing "/" ("\" accepted in the text).
    static QString FolderWithSlash(const QString& folder);
    // folder + name.
    static QString JoinPath(const QString& folder, const QString& name);
    // True for a bare file name that stays inside its folder (no "/", not
    // "." or "..", not empty; a backslash is part of a name).
    static bool IsPlainFileName(const QString& name);

    // Rows for the given names of a folder. A file that vanished since the
    // listing ends the filling: its row keeps the name only and the rows
    // after it stay empty (the failure is logged). Returns one row per name.
    static std::vector<ProcessFileRow> BuildRows(const QString& folder, const QStringList& names,
                                                 const NoteLookup& notes);
    // ListTrackerFiles + BuildRows.
    static std::vector<ProcessFileRow> Load(const QString& folder, const NoteLookup& notes);
};
