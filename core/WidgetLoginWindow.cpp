/*
 * Gives the login logic the window's user and password boxes, looked up by object name on each
 * call. When the window has been destroyed or a box is missing, each method does nothing or
 * returns an empty text.
 */
#include "core/WidgetLoginWindow.h"

#include <QLineEdit>
#include <QWidget>

WidgetLoginWindow::WidgetLoginWindow(QWidget* window) : m_window(window) {}

QLineEdit* WidgetLoginWindow::Box(const char* name) const
{
    return m_window ? m_window->findChild<QLineEdit*>(QLatin1String(name)) : nullptr;
}

QString WidgetLoginWindow::TypedPassword() const
{
    const QLineEdit* box = Box("txtPassword");
    return box ? box->text() : QString();
}

void WidgetLoginWindow::ClearUser()
{
    if (QLineEdit* box = Box("txtUser")) box->clear();
}

void WidgetLoginWindow::ClearPassword()
{
    if (QLineEdit* box = Box("txtPassword")) box->clear();
}

void WidgetLoginWindow::FocusUser()
{
    if (QLineEdit* box = Box("txtUser")) box->setFocus();
}

void WidgetLoginWindow::FocusPassword()
{
    if (QLineEdit* box = Box("txtPassword")) box->setFocus();
}
