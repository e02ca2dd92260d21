#pragma once
// Runs a piece of database work on a thread of its own and hands its result
// back on the GUI thread, so the window keeps painting meanwhile. The work
// must not touch widgets or the program's shared connections.
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

template <class Result>
void RunOnWorker(QObject* context, std::function<Result()> work, std::function<void(Result)> done)
{
    auto result = std::make_shared<Result>();
    QThread* thread = QThread::create([work = std::move(work), result] { *result = work(); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, context, [result, done = std::move(done)] { done(*result); });
    thread->start();
}
