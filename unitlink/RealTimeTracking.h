#pragma once
// The real-time poll of a linked unit: opening the link for real time, the
// poll loop and one poll with its plotting. The loop is a state machine on
// timers: the request "R" goes out without waiting, the answer comes back as
// a signal, and the pause between polls is a single-shot timer, so the
// window never blocks. The flags gbRealTimeStop and gbRealTimePause steer it
// and are tested after the answer, after reading it and after the map calls.
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace streetmap { class cStreetMap; }
using streetmap::cStreetMap;
class QPixmap;

// Where a poll writes what it finds (the real-time window).
class RealTimeView {
public:
    virtual ~RealTimeView() = default;
    virtual void SetTitle(const QString& title) = 0;
    // 0 green, 1 red, 2 yellow: exactly one shown.
    virtual void ShowLight(int index) = 0;
    virtual void SetStatusLine(const QString& text) = 0;
    virtual void SetBusy(bool busy) = 0;
};

// The unit's own symbol id, outside the pinpoint and track-icon pools.
constexpr int kRealTimeUnitSymbolId = 3000;
constexpr int kRealTimePollPauseMs = 1500;

class RealTimeTracking : public QObject {
    Q_OBJECT
public:
    RealTimeTracking(RealTimeView& view, std::function<cStreetMap*()> map, std::function<QPixmap()> unitPicture,
                     QObject* parent = nullptr);
    ~RealTimeTracking() override;

    // 1 when the link is open and the unit can do real time; -1 otherwise
    // (the link is then ended); kUnitLinkInUse while another window's link
    // is open (left as it is). Writes its own title.
    int InitializeRealTime();
    // Starts polling; LoopEnded follows once a stop or pause is seen.
    void LoopTheRealTime();
    bool Looping() const { return m_looping; }
    // Stops at once: no timer left, and an answer still on its way is dropped.
    void Halt();
    // One poll's handling of the unit's answer: 1 for a plotted fix or a
    // unit without a fix, with no pause or stop pending; 0 otherwise.
    int PlotTheRealTime(const QByteArray& reply);

    // Tests shorten the pause and fix the clock.
    void SetPollPauseMs(int ms) { m_pauseMs = ms; }
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void LoopEnded();

private:
    void Poll();
    void OnReply(const QByteArray& reply);
    void EndLoop();
    QString Now() const;
    bool StopOrPause() const;

    RealTimeView& m_view;
    std::function<cStreetMap*()> m_map;
    std::function<QPixmap()> m_picture;
    std::function<QDateTime()> m_clock;
    QTimer m_pause;
    int m_pauseMs = kRealTimePollPauseMs;
    bool m_looping = false;
    bool m_awaitingReply = false;
    QMetaObject::Connection m_replyConnection;
};
