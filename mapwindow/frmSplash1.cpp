/*
 * Builds the intro window: a title, the version, a bulleted list of notes, the "Do not show this
 * window again" box and a Close button that accepts. Every way of closing passes through done,
 * which, when the box is ticked, turns the intro off for the session and writes the choice to the
 * database through StoreIntroDeclined.
 */
#include "mapwindow/frmSplash1.h"

#include "core/COM_Error.h"
#include "core/PlatformEvents.h"
#include "core/Version.h"
#include "core/globals.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmSplash1::frmSplash1(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSplash1"));
    setWindowTitle(QStringLiteral("Korvin Tracker Lite"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Korvin Tracker Lite!"), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Version ") + VersionText(), this));
    const char* const notes[] = {
        "Automatic communication port detection to assist you in determining which port you are connecting to!",
        "Handy real time tracking functionality allows you to see where you are at anytime. ",
        "Robust download process to ensure you receive all of your data all of the time!",
        "Help Files and Training Cards to help you find information about Korvin Tracker Lite fast!",
        "Data Import and Export functionality saves you time in setting up your database records.",
        "And much more!",
    };
    for (const char* note : notes) {
        // Each note gets a bullet and a space in front; the notes are read as Latin-1 text.
        auto* label = new QLabel(QString::fromUtf8("\u2022 ") + QLatin1String(note), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* bottom = new QHBoxLayout;
    m_check1 = new QCheckBox(QStringLiteral("Do not show this window again"), this);
    m_check1->setObjectName(QStringLiteral("Check1"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    bottom->addWidget(m_check1);
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    // Close accepts, and accept goes through done, where the ticked box is handled.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    InstallWindowRules(this, {close});
    resize(520, 360);
}

void frmSplash1::done(int result)
{
    // However the window closes, a ticked box is remembered.
    if (m_check1->isChecked()) {
        // The result of StoreIntroDeclined is not checked: the intro stays off for this session
        // even when the write fails, and that failure is only logged.
        gbShowIntro = false;
        StoreIntroDeclined();
    }
    QDialog::done(result);
}

bool StoreIntroDeclined()
{
    // With no database or a closed one nothing is written or logged, and the result is false.
    if (!goDatabase || !goDatabase->IsOpen()) return false;
    const bool ok = goDatabase->Execute(
        QStringLiteral("UPDATE SystemInfo SET Field2 = ? WHERE rowid = (SELECT MIN(rowid) FROM SystemInfo)"),
        {QStringLiteral("0")});
    // The database's own error text follows the message on a new line.
    if (!ok) LogError(QStringLiteral("Unable to store the intro choice.\r\n") + goDatabase->LastErrorText());
    return ok;
}

#include "moc_frmSplash1.cpp"
