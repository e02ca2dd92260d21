#pragma once
// Paths and files as the programs meet them: folder texts from settings or
// the database may use "\" or "/".
#include <QString>

// Folder texts from settings may use "\" or "/": gives a path with "/".
QString NormaliseFolder(const QString& folder);
// A folder text as a path that names can follow: "/" for "\", and a
// trailing "/" ("" stays "").
QString FolderPath(const QString& folder);

// True when the path denotes an existing file (not a folder), by its name as
// written, else with its "\" read as "/" (a path written Windows-style); a
// pattern with "*" or "?" in its last piece is True when any file matches.
bool IsExistingFile(const QString& path);
bool IsMissingFile(const QString& path);
