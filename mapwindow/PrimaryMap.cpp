// The main window's map: set-up from the settings, the scale box, the
// map's drawing events and requests, and the window's own connection.
#include "mapwindow/Primary.h"

#include "core/COM_Error.h"
#include "mapwindow/MapSettings.h"
#include "mapwindow/ScaleTable.h"
#include "mapwindow/TrackDisplay.h"
#include "platform/streetmap/cStreetMap.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolBar>
#include <QLabel>
#include <QScreen>
#include <QGuiApplication>

using streetmap::cMapCanvas;
using streetmap::cStreetMap;

void Primary::ConnectMap()
{
    connect(m_map, &cStreetMap::MapDrawn, this, &Primary::OnMapDrawn);
    connect(m_map, &cStreetMap::MapDrawnAfter, this, &Primary::OnMapDrawnAfter);
    // Both requests are answered by the settings object, not by this window.
    connect(m_map, &cStreetMap::SymbolIdRangeRequested, this, [this] { m_settings->AnswerSymbolIdRange(); });
    connect(m_map, &cStreetMap::RecenterRequested, this, [this] { m_settings->AnswerRecenter(); });
    // The work area changes when a task bar moves or the display changes:
    // the window is fitted to it, nothing is lost.
    auto follow = [this](QScreen* screen) {
        // Qt::UniqueConnection stops a screen that is followed again from getting a second
        // connection.
        if (screen)
            connect(screen, &QScreen::availableGeometryChanged, this, &Primary::OnWorkAreaChanged,
                    Qt::UniqueConnection);
    };
    follow(QGuiApplication::primaryScreen());
    // When the primary screen changes, the new one is followed and the window is refitted at once,
    // without waiting for a geometry change.
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this, follow](QScreen* screen) {
        follow(screen);
        OnWorkAreaChanged();
    });
}

void Primary::OnMapDrawn(cMapCanvas& canvas)
{
    // During a work-area resize the whole handler is skipped, the pointer and scale box included.
    if (WorkAreaResizing) return;
    if (!gbMapBusy) {
        m_map->ResetMode();
        // A latitude of exactly 0 counts as no info, like an empty text. Otherwise the text is
        // drawn at its point and shown in the label and in status bar field 2.
        if (msMapInfoText.isEmpty() || mdMapInfoLatitude == 0.0) {
            m_lblInfo->clear();
        } else {
            m_map->DrawTextAt(canvas, mdMapInfoLongitude, mdMapInfoLatitude, msMapInfoText);
            m_lblInfo->setText(msMapInfoText);
            SetStatBarText(2, msMapInfoText);
        }
        // The overlay sits 40 units from the left and 40 above the canvas bottom. Listeners get
        // false here and true from OnMapDrawnAfter.
        m_map->DrawOverlayAt(canvas, 40.0, canvas.Painter().device()->height() - 40.0);
        emit MapDrawnByPrimary(canvas, false);
    }
    // After each draw the pointer returns to default unless a custom one is set, and the scale box
    // follows the new zoom level.
    if (m_mousePointer != kPointerCustom) SetMousePointer(kPointerDefault);
    ChangeMagnitude();
}

void Primary::OnMapDrawnAfter(cMapCanvas& canvas)
{
    const int saved = m_mousePointer;
    // The hourglass shows only while the overlay is drawn and listeners run. Afterwards the
    // pointer goes to default, not to the saved value.
    if (saved != kPointerCustom) SetMousePointer(kPointerHourglass);
    m_map->DrawOverlayAt(canvas, 20.0, canvas.Painter().device()->height() - 30.0);
    emit MapDrawnByPrimary(canvas, true);
    if (saved != kPointerCustom) SetMousePointer(kPointerDefault);
}

bool Primary::InitializeMap(cStreetMap*)
{
    return m_settings->InitializeMap();
}

void Primary::MapSettings(const QString& action)
{
    m_settings->MapSettings(action);
}

bool Primary::SetMapToStartUpPosition()
{
    return m_settings->SetMapToStartUpPosition();
}

void Primary::MapObjectLocation(int id, double x, double y, const QPixmap& picture)
{
    const bool custom = m_mousePointer == kPointerCustom;
    if (!custom) SetMousePointer(kPointerHourglass);
    m_map->PlaceSymbol(id, x, y);
    m_map->SetSymbolPicture(id, picture);
    m_map->ShowSymbol(id);
    m_map->SetSymbolVisible(id, true);
    if (!custom) SetMousePointer(kPointerDefault);
}

// ---- Scale -------------------------------------------------------------------

void Primary::LoadMagnitudeList()
{
    m_cboMagnitude->clear();
    for (int i = 0; i < kScaleRowCount; ++i) m_cboMagnitude->addItem(ScaleRowAt(i).Text, i);
    // Index -1 leaves the box empty until ChangeMagnitude selects a row. Each item carries its row
    // position as data.
    m_cboMagnitude->setCurrentIndex(-1);
    m_magnitudeAction->setVisible(true);
}

void Primary::ZoomButtons_Click(int index, int)
{
    // Negative positions are ignored. A position past the last row, such as the kScaleRowCount
    // that ScalePositionOfText returns for unknown text, only selects the last row and leaves the
    // map's zoom unchanged.
    if (index < 0) return;
    if (index > kScaleLastRow) {
        m_cboMagnitude->setCurrentIndex(kScaleLastRow);
        return;
    }
    m_cboMagnitude->setCurrentIndex(index);
    m_map->SetZoomLevel(ScaleRowAt(index).ZoomLevel);
}

void Primary::OnMagnitudeActivated(int)
{
    // The row is found from the box's text, not its index; ZoomButtons_Click ignores the second
    // argument.
    ZoomButtons_Click(ScalePositionOfText(m_cboMagnitude->currentText()), 1);
}

void Primary::ChangeMagnitude()
{
    // Zoom levels without a row, such as 6, leave the box on its previous entry.
    if (const std::optional<int> position = ScalePositionOfZoomLevel(m_map->ZoomLevel()))
        m_cboMagnitude->setCurrentIndex(*position);
}

bool Primary::eventFilter(QObject* watched, QEvent* event)
{
    // Over the toolbar the pointer is the normal one again (unless a
    // marking command set its own).
    if (watched == m_toolbar && event->type() == QEvent::MouseMove) {
        if (m_mousePointer != kPointerCustom) SetNormalPointer();
        return false;
    }
    if (watched == m_pictDisabledMarkLocation &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        // Strip button 4 is visible exactly while the disabled-mark picture is hidden.
        m_stripButtons[4]->setVisible(event->type() == QEvent::HideToParent);
        return false;
    }
    // The scale changes only by picking an entry: typed keys go nowhere.
    if (watched == m_cboMagnitude && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Tab and Backtab still pass so the focus can leave the box; every other key is swallowed.
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- The window's own connection ---------------------------------------------

void Primary::SetZelkMapDB(std::shared_ptr<db::cDatabase> database)
{
    m_zelkMapDB = std::move(database);
}

bool Primary::DatabaseOpen() const
{
    return m_zelkMapDB && m_zelkMapDB->IsOpen() && goDatabase && goDatabase->IsOpen();
}

void Primary::CloseDatabases()
{
    if (m_zelkMapDB) m_zelkMapDB->Close();
    if (goDatabase) goDatabase->Close();
    if (goDAO) goDAO->DB_Close();
}

bool Primary::ReopenDatabases()
{
    const QString path = DatabasePath();
    auto own = std::make_shared<db::cDatabase>();
    auto shared = std::make_shared<db::cDatabase>();
    // Both new connections are opened before either replaces the old ones, so a failure leaves the
    // current pointers as they were. If the first open fails the second is never tried, so the
    // error comes from own when it is closed and from shared otherwise.
    if (!own->Open(path, gsDBPassword) || !shared->Open(path, gsDBPassword)) {
        LogError(QStringLiteral("Unable to reopen the database ") + path + QStringLiteral("\r\n") +
                 (own->IsOpen() ? shared->LastErrorText() : own->LastErrorText()));
        return false;
    }
    // The DAO object is created only when absent, then connected to the same path.
    if (!goDAO) goDAO = std::make_shared<cDAO>();
    if (!goDAO->DB_Connect(path, QString(), QStringLiteral("Admin"), gsDBPassword)) {
        LogError(QStringLiteral("Unable to reopen the database ") + path);
        return false;
    }
    m_zelkMapDB = std::move(own);
    goDatabase = std::move(shared);
    // The kept points are the old connection's: the new one's write
    // counters start again and cannot tell what changed meanwhile.
    if (m_tracks) m_tracks->DropPointCache();
    return true;
}
