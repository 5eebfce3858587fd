/*
 * Builds the shell of a small fixed-size dialog and places labels and buttons on it by absolute
 * position. BeginToolWindow comes first, since it returns the body that AddLabel and AddButton
 * take as parent; EndToolWindow centres the window. Positions and sizes are passed in twips and go
 * through Twips before Qt sees them.
 */
#include "MaintenanceLayout.h"

#include "WindowConventions.h"
#include "basProcess.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace maintenance {

QWidget* BeginToolWindow(QDialog* window, int widthTwips, int heightTwips, const QString& helpDocument)
{
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(Twips(widthTwips), Twips(heightTwips));
    SetDefaultFont(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* actions = new MaintenanceActions(window, layout, {QStringLiteral("End"), QStringLiteral("Help")});
    // Any key but Help closes the window through reject, so exec returns Rejected.
    QObject::connect(actions, &MaintenanceActions::triggered, window, [window, helpDocument](const QString& key) {
        if (key == QLatin1String("Help"))
            OpenHelpDocument(helpDocument);
        else
            window->reject();
    });
    // The stretch of 1 gives the body all the height the actions leave. It has no layout of its
    // own, so the controls keep their set geometry.
    auto* body = new QWidget(window);
    body->setObjectName(QStringLiteral("body"));
    layout->addWidget(body, 1);
    return body;
}

void EndToolWindow(QDialog* window) { CenterForm(window); }

QLabel* AddLabel(QWidget* body, const char* name, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, body);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(Twips(left), Twips(top), Twips(width), Twips(360));
    return label;
}

QPushButton* AddButton(QWidget* body, const char* name, const QString& text, int left, int top,
                       const std::function<void()>& onClick)
{
    auto* button = new QPushButton(text, body);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(Twips(left), Twips(top), Twips(1300), Twips(450));
    // In a QDialog a push button is auto-default unless told otherwise, and Enter could then press
    // it.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, body, onClick);
    return button;
}

}  // namespace maintenance
