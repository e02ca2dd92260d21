#pragma once
// What the login check needs of the start-up window: its user-name box
// (txtUser) and password box (txtPassword). The typed password is read from
// the box at the check and copied nowhere.
#include <QString>

class LoginWindow {
public:
    virtual ~LoginWindow() = default;
    virtual QString TypedPassword() const = 0;
    virtual void ClearUser() = 0;
    virtual void ClearPassword() = 0;
    virtual void FocusUser() = 0;
    virtual void FocusPassword() = 0;
};
