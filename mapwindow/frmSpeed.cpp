#include "mapwindow/frmSpeed.h"

#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/globals.h"
#include "mapwindow/SpeedBands.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

frmSpeed::frmSpeed(QWidget* owner) : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmSpeed"));
    setWindowTitle(QStringLiteral("Speed Legend: MPH"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(1);
    for (int i = 0; i < kSpeedBandRows; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        label->setMinimumSize(130, 18);
        layout->addWidget(label);
        m_labels[std::size_t(i)] = label;
    }
    // Wide enough for its whole title in a window manager's title bar, as
    // a message box is: the bar's bold font, its icon and buttons.
    setMinimumWidth(MsgBoxTitleWidth(windowTitle(), *this));
    // No Close button: Escape does nothing. Closing and reject end in
    // finished: the unload of the legend.
    InstallWindowRules(this, {});
    connect(this, &QDialog::finished, this, [this] {
        if (OnUnload) OnUnload();
    });
    PaintSpeed();
}

void frmSpeed::PaintSpeed()
{
    if (giSpeedBand == 0) giSpeedBand = 5;
    const auto& rows = SpeedLegendRows();
    for (int i = 0; i < kSpeedBandRows; ++i) {
        const SpeedLegendRow& row = rows[std::size_t(i)];
        QLabel* label = m_labels[std::size_t(i)];
        label->setVisible(true);
        label->setText(QString::fromLatin1(giSpeedBand == 10 ? row.Caption10 : row.Caption5));
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, PaletteColor(row.Background));
        palette.setColor(QPalette::WindowText, row.WhiteText ? PaletteColor(15) : PaletteColor(0));
        label->setPalette(palette);
    }
}

void frmSpeed::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PaintSpeed();
}

void frmSpeed::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) PaintSpeed();
}


#include "moc_frmSpeed.cpp"
