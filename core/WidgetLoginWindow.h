#pragma once
// LoginWindow over a real window: reaches the text boxes "txtUser" and
// "txtPassword" among the window's children by object name.
#include "core/LoginWindow.h"

#include <QPointer>

class QLineEdit;
class QWidget;

class WidgetLoginWindow : public LoginWindow {
public:
    explicit WidgetLoginWindow(QWidget* window);
    QString TypedPassword() const override;
    void ClearUser() override;
    void ClearPassword() override;
    void FocusUser() override;
    void FocusPassword() override;

private:
    QLineEdit* Box(const char* name) const;
    QPointer<QWidget> m_window;
};
