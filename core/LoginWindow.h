#pragma once
// What the login check needs of the start-up window: its user-name box
// (txtUser) and password box (txtPassword).
class LoginWindow {
public:
    virtual ~LoginWindow() = default;
    virtual void ClearUser() = 0;
    virtual void ClearPassword() = 0;
    virtual void FocusUser() = 0;
    virtual void FocusPassword() = 0;
};
