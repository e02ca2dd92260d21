#include "unitlink/RealTimeWindow.h"

#include "unitlink/frmReal.h"

#include <QPainter>
#include <QPointer>

QPixmap DrawUnitSymbolPicture()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    // A small van seen from the side.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 11, 13, 8), 1.5, 1.5);
    p.drawRoundedRect(QRectF(20, 13, 5, 6), 1.5, 1.5);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QRectF(10, 18, 4, 4));
    p.drawEllipse(QRectF(19, 18, 4, 4));
    return picture;
}

void InstallRealTimeWindow(const WindowOpenerSink& sink, RealTimeHost& host)
{
    sink(QStringLiteral("mnuRealTime"), [&host](QWidget* owner) {
        static QPointer<frmReal> open;
        if (open) {
            open->raise();
            open->activateWindow();
            return;
        }
        auto* window = new frmReal(host, owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        open = window;
        window->show();
    });
}
