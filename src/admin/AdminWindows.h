#pragma once
// The administration windows that Dovura opens by name: the user window, the rights window and
// the password change of the login window.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

using AdminWindowFactory = std::function<QDialog*(QWidget* parent)>;
// Hands each window's name and factory to the registration of the program dispatch, e.g.
// RegisterAdminWindows(RegisterWindow).
void RegisterAdminWindows(const std::function<void(const QString&, AdminWindowFactory)>& registerWindow);
