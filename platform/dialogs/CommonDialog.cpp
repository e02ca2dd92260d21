/*
 * Routes the program's save and open file dialogs through one replaceable handler kept in a
 * function-local static. While a handler is set it answers instead of QFileDialog and the parent
 * widget is ignored.
 */
#include "platform/dialogs/CommonDialog.h"

#include <QFileDialog>

namespace {
FileDialogHandler& Handler()
{
    static FileDialogHandler handler;
    return handler;
}
}  // namespace

void SetFileDialogHandler(FileDialogHandler handler)
{
    // Assigning an empty function makes the checks below fall back to QFileDialog.
    Handler() = std::move(handler);
}

QString GetSaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    if (Handler()) return Handler()(FileDialogKind::Save, title, folder, filter);
    return QFileDialog::getSaveFileName(parent, title, folder, filter);
}

QString GetOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    if (Handler()) return Handler()(FileDialogKind::Open, title, folder, filter);
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}
