/*
 * Holds the program's one help controller and one help-topics viewer, and wires them to the main
 * window's menu openers.
 */
#include "help/HelpWindows.h"

#include "core/PlatformEvents.h"
#include "help/HelpController.h"
#include "platform/helpviewer/cHelpViewer.h"

#include <QPointer>
#include <memory>

namespace {
std::unique_ptr<HelpController> gController;
QPointer<helpviewer::cHelpViewer> gTopics;
}

HelpController& InstallHelpPanel(HelpHost& host)
{
    // Created once. Later calls ignore host and return the first controller, which stays
    // registered with SetHelpSteps.
    if (!gController) {
        gController = std::make_unique<HelpController>(host);
        SetHelpSteps(gController.get());
    }
    return *gController;
}

void InstallHelpWindows(const WindowOpenerSink& sink, HelpHost& host)
{
    HelpController& controller = InstallHelpPanel(host);
    // Capturing by reference holds because nothing here resets gController.
    sink(QStringLiteral("mnuTraining"), [&controller](QWidget*) { controller.ShowTree(); });
    sink(QStringLiteral("mnuTopic"), [](QWidget* owner) { ShowHelpTopics(owner); });
}

void ShowHelpTopics(QWidget* owner)
{
    // The viewer deletes itself on close, which nulls gTopics, so the next call builds a new
    // viewer with the new owner.
    if (!gTopics) {
        gTopics = new helpviewer::cHelpViewer(QStringLiteral(":/help/topics"), owner);
        gTopics->setWindowTitle(QStringLiteral("Korvin Tracker Lite Help Topics"));
        gTopics->setAttribute(Qt::WA_DeleteOnClose);
        InstallWindowRules(gTopics, {});
    }
    gTopics->show();
    gTopics->raise();
    gTopics->activateWindow();
}
