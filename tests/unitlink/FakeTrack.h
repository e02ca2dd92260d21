/*
 * A TrackLibrary that answers from fields a test sets beforehand and logs what is sent.
 * StartCommsLow, EndComms, EchoCommandA and ReceiveInitialize append to sent in call order, so a
 * test can compare the whole exchange with one list. The open flag follows the start and end
 * results, which is what IsOpen reports.
 */
#pragma once
// A unit library that answers from a script, for the cases no wire needs.
#include "platform/track/TrackLibrary.h"

#include <QList>

class FakeTrack : public TrackLibrary {
public:
    // Returned by StartCommsLow; only the value 1 leaves the fake open.
    long startResult = 1;
    long endResult = 1;
    // Each EchoCommandA consumes the front entry, so the list is the sequence of replies to
    // successive echoes.
    QList<QByteArray> echoReplies;   // taken in turn; empty when none is left
    QByteArray initializeReply = "3.9,KT100,10";
    QList<QByteArray> sent;
    bool open = false;

    long StartCommsLow(const QByteArray& port) override { sent << "start " + port; open = startResult == 1; return startResult; }
    long StartCommsHigh(const QByteArray&) override { return 1; }
    // Always closes the fake, whatever endResult says.
    long EndComms(const QByteArray& port) override { sent << "end " + port; open = false; return endResult; }
    QByteArray EchoCommandA(const QByteArray& command) override
    {
        sent << command;
        return echoReplies.isEmpty() ? QByteArray() : echoReplies.takeFirst();
    }
    // Logged as "?" followed by the speed, for example "?0"; the same reply comes back whatever
    // the speed.
    QByteArray ReceiveInitialize(int speed) override { sent << "?" + QByteArray::number(speed); return initializeReply; }
    long DownloadData(const QByteArray&, const QByteArray&) override { return 4; }
    long CloseTrackerFileA(const QByteArray&) override { return 1; }
    // Emits before returning, so a listener gets the reply inside this call and the echo is also
    // logged in sent.
    void EchoCommandAsync(const QByteArray& command) override { emit EchoCommandDone(EchoCommandA(command)); }
    QByteArray LastError() const override { return {}; }
    bool IsOpen() const override { return open; }
    void SetTimeouts(const TrackTimeouts& t) override { timeouts = t; }
    TrackTimeouts Timeouts() const override { return timeouts; }
    TrackTimeouts timeouts;
};
