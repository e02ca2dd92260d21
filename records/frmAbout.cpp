/*
 * Shows the program's About box. FillAppInfo builds a text separated by carriage returns: the
 * version, the program file's date when that file exists, and the credit lines. The dialog shows
 * this text in a sunken label with two buttons: Map opens the street map's own About box through
 * the host, and OK closes the dialog.
 */
#include "records/frmAbout.h"

#include "core/Com_UserInterface.h"
#include "core/PlatformEvents.h"
#include "core/Version.h"
#include "core/globals.h"
#include "records/RecordsHost.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QStringList& CreditLines()
{
    // The list is built once, on the first call, and every later call shares it.
    static const QStringList lines = {
        QStringLiteral("Vehicle tracking with GPS tracker units."),
        QStringLiteral("Map data \u00A9 OpenStreetMap contributors"),
        QStringLiteral("Distances computed with GeographicLib; password hashing by libsodium."),
    };
    return lines;
}
}  // namespace

QString FillAppInfo(int major, int minor, int revision, const QString& systemPath)
{
    // Carriage return 13 separates the lines, and the text opens with one.
    const QChar cr(13);
    QString text;
    text += cr;
    text += QStringLiteral("Korvin Tracker Lite Version %1.%2.%3").arg(major).arg(minor).arg(revision);
    text += cr;
    // The date line and the blank line after it appear only when this file exists under
    // systemPath; its modification time is shown in the locale's short format.
    const QFileInfo program(systemPath + QStringLiteral("orvane"));
    if (program.isFile()) {
        text += QLocale().toString(program.lastModified(), QLocale::ShortFormat);
        text += cr;
        text += cr;
    }
    for (const QString& line : CreditLines()) text += line + cr;
    return text;
}

frmAbout::frmAbout(RecordsHost& host, QWidget* parent) : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Box"));
    lblAppInfo = new QLabel(this);
    lblAppInfo->setObjectName(QStringLiteral("lblAppInfo"));
    lblAppInfo->setFrameShape(QFrame::Panel);
    lblAppInfo->setFrameShadow(QFrame::Sunken);
    lblAppInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblAppInfo->setMargin(8);
    auto* Command1 = new QPushButton(QStringLiteral("Map"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblAppInfo);
    layout->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { m_host.ShowMapAbout(); });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // OK is the window's Close.
    InstallWindowRules(this, {cmdOK});

    CenterForm(this);
    m_appInfo = FillAppInfo(VersionMajor(), VersionMinor(), VersionPatch(), gsSystemPath);
    // m_appInfo keeps the carriage returns; the shown copy uses line feeds, which QLabel breaks
    // lines on.
    QString shown = m_appInfo;
    shown.replace(QChar(13), QChar(10));
    lblAppInfo->setText(shown);
}

#include "moc_frmAbout.cpp"
