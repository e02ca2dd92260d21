#pragma once
// File dialogs through one door, so tests can answer them as they answer
// message boxes. An empty answer means the user cancelled.
#include <QString>
#include <functional>

class QWidget;

enum class FileDialogKind { Save, Open };
using FileDialogHandler =
    std::function<QString(FileDialogKind kind, const QString& title, const QString& folder, const QString& filter)>;

// Save dialog: asks before an existing file is replaced.
QString GetSaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
QString GetOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
// Installs a handler (tests); an empty handler restores the dialogs.
void SetFileDialogHandler(FileDialogHandler handler);
