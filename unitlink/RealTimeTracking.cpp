/*
 * Runs the real-time poll against a RealTimeView. InitializeRealTime opens the link and checks the
 * unit version, and LoopTheRealTime starts the cycle. In each cycle Poll sends "R" asynchronously,
 * OnReply takes the library's EchoCommandDone signal and calls PlotTheRealTime, and the
 * single-shot m_pause timer then calls Poll again. m_looping and m_awaitingReply carry state
 * between these steps; Halt clears both, and EndLoop emits LoopEnded once a stop or pause flag is
 * seen.
 */
#include "unitlink/RealTimeTracking.h"

#include "core/globals.h"
#include "platform/events/InputHold.h"
#include "platform/streetmap/cStreetMap.h"
#include "platform/track/TrackLibrary.h"
#include "unitlink/COM_Communications.h"
#include "unitlink/RealTimeReply.h"

#include <QCoreApplication>
#include <QPixmap>

RealTimeTracking::RealTimeTracking(RealTimeView& view, std::function<cStreetMap*()> map,
                                   std::function<QPixmap()> unitPicture, QObject* parent)
    : QObject(parent), m_view(view), m_map(std::move(map)), m_picture(std::move(unitPicture)),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    // When the pause ends the flags are read again, so a stop given during the pause ends the loop
    // instead of sending another poll.
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, [this] {
        if (StopOrPause()) EndLoop();
        else Poll();
    });
    // The connection is kept so the destructor can cut it while the lambda's captured this is
    // still valid.
    m_replyConnection = connect(&GetTrackLibrary(), &TrackLibrary::EchoCommandDone, this,
                                [this](const QByteArray& reply) { OnReply(reply); });
}

RealTimeTracking::~RealTimeTracking()
{
    disconnect(m_replyConnection);
}

QString RealTimeTracking::Now() const
{
    return m_clock().toString(QStringLiteral("HH:mm:ss"));
}

bool RealTimeTracking::StopOrPause() const
{
    return gbRealTimeStop || gbRealTimePause;
}

int RealTimeTracking::InitializeRealTime()
{
    m_view.SetBusy(true);
    QString message;
    const int link = InitializeComms(0, message);
    // Any negative result is passed on unchanged.
    if (link < 0) {
        // The set-up ended what it opened; one refused opened nothing, and
        // the link open then is another window's.
        m_view.SetTitle(QStringLiteral("Connection Failed"));
        return link;
    }
    // Only version "3.9" is accepted for real time; any other version ends the link and returns
    // -1.
    if (gsUnitVersion != QStringLiteral("3.9")) {
        m_view.SetTitle(QStringLiteral("Realtime not available"));
        QCoreApplication::processEvents();
        // The window's failure box follows: a title-bar close given in this
        // last call reaches the window as it returns (InputHold).
        InputHold hold;
        GetTrackLibrary().EndComms(gsComPort.toLatin1());
        return -1;
    }
    m_view.SetTitle(QStringLiteral("Connection Established"));
    QCoreApplication::processEvents();
    // The disconnected and stop flags are cleared only on success.
    gbRealTimeDisconnected = false;
    gbRealTimeStop = false;
    return 1;
}

void RealTimeTracking::LoopTheRealTime()
{
    // A second call while looping is ignored, so a second cycle is not started.
    if (m_looping) return;
    m_looping = true;
    Poll();
}

void RealTimeTracking::Poll()
{
    m_view.SetBusy(true);
    // Set before the request so that OnReply accepts the answer to it; Halt clears it so that a
    // late answer is dropped.
    m_awaitingReply = true;
    GetTrackLibrary().EchoCommandAsync("R");
}

void RealTimeTracking::Halt()
{
    m_pause.stop();
    m_awaitingReply = false;
    m_looping = false;
}

void RealTimeTracking::EndLoop()
{
    m_looping = false;
    m_view.SetBusy(false);
    emit LoopEnded();
}

void RealTimeTracking::OnReply(const QByteArray& reply)
{
    if (!m_awaitingReply) return;  // an answer to a poll that was halted
    m_awaitingReply = false;
    PlotTheRealTime(reply);
    // Outside the loop the answer is still plotted, but no pause or next poll follows.
    if (!m_looping) return;
    if (StopOrPause()) {
        EndLoop();
        return;
    }
    m_view.SetBusy(false);
    m_pause.start(m_pauseMs);
}

int RealTimeTracking::PlotTheRealTime(const QByteArray& reply)
{
    // A stop means the window may be going: nothing of it is touched.
    if (gbRealTimeStop) return 0;
    // The raw reply is shown before it is classified, rejected replies included.
    m_view.SetStatusLine(QString::fromLatin1(reply));
    const auto retry = [this] {
        m_view.SetTitle(QStringLiteral("Attempting Retry...") + Now());
        m_view.ShowLight(2);
        return 0;
    };
    switch (ClassifyRealTimeReply(reply)) {
    case RealTimeReplyKind::Empty:
    case RealTimeReplyKind::FixWrongFields:
    case RealTimeReplyKind::Unrecognised:
        return retry();
    case RealTimeReplyKind::NoFix:
        m_view.ShowLight(1);
        m_view.SetTitle(QStringLiteral("Not Acquired...") + Now());
        // Returns 1 only when no stop or pause is pending.
        return StopOrPause() ? 0 : 1;
    case RealTimeReplyKind::Fix:
        break;
    }
    // A pause asked for while the unit answered: a fix is not plotted.
    if (StopOrPause()) return 0;
    const RealTimeFix fix = ReadRealTimeFix(reply);
    // An unreadable coordinate returns 0 without touching the title or the light.
    if (fix.outcome == RealTimeFix::Outcome::NotANumber) return 0;  // the poll ends quietly
    if (fix.outcome == RealTimeFix::Outcome::OffTheEarth) return retry();
    gdRealTimeLatitude = fix.latitude;
    gdRealTimeLongitude = fix.longitude;
    m_view.ShowLight(0);
    // Without a map, the fix is still stored in the globals and the green light shown.
    cStreetMap* map = m_map ? m_map() : nullptr;
    if (map) {
        map->PlaceSymbol(kRealTimeUnitSymbolId, fix.longitude, fix.latitude);
        if (m_picture) map->SetSymbolPicture(kRealTimeUnitSymbolId, m_picture());
        map->ShowSymbol(kRealTimeUnitSymbolId);
        map->SetSymbolVisible(kRealTimeUnitSymbolId, true);
    }
    // Checked again after placing the symbol: a stop or pause leaves the map neither centred nor
    // refreshed and the title unchanged.
    if (StopOrPause()) return 0;
    if (map) {
        if (gbRealTimeCenter) map->CenterOn(fix.longitude, fix.latitude);
        else map->Refresh();
    }
    m_view.SetTitle(QStringLiteral("Plotted Location... ") + Now());
    return StopOrPause() ? 0 : 1;
}

#include "moc_RealTimeTracking.cpp"
