/*
 * Turns fault lines into UnitFaults fields. ParseFaultLine splits a line at its first space into a
 * keyword and an argument, then sets the matching field. ReadFaultScript feeds it every non-blank,
 * non-comment line of a file.
 */
#include "tools/unitsim/UnitFaults.h"

#include <QFile>

namespace {

// "X=value": the command letter and the value.
bool SplitAssignment(const QString& text, QByteArray& command, QString& value)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    // Fails when there is no '=' or nothing before it; an empty value after it is allowed.
    if (eq <= 0)
        return false;
    command = text.left(eq).toLatin1();
    value = text.mid(eq + 1);
    return true;
}

}  // namespace

bool ParseFaultLine(const QString& line, UnitFaults& faults, QString* error)
{
    const QString trimmed = line.trimmed();
    // Only the first space splits the line, so "reply ?=Error 3" keeps "Error 3" whole as its
    // value.
    const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
    const QString word = space < 0 ? trimmed : trimmed.left(space);
    const QString arg = space < 0 ? QString() : trimmed.mid(space + 1);
    bool ok = true;
    QByteArray command;
    QString value;
    // A keyword whose required argument is missing or lacks its '=' falls through to the final
    // else and is reported as unknown.
    if (word == QLatin1String("silent") && !arg.isEmpty())
        faults.silent[arg.toLatin1()] = true;
    else if (word == QLatin1String("silent-from"))
        faults.silentFrom = arg.toInt(&ok);
    else if (word == QLatin1String("reply") && SplitAssignment(arg, command, value))
        faults.reply[command] = value.toLatin1();
    else if (word == QLatin1String("replies") && SplitAssignment(arg, command, value))
        for (const QString& one : value.split(QLatin1Char('|')))
            faults.replies[command] << one.toLatin1();
    else if (word == QLatin1String("garbage") && !arg.isEmpty())
        faults.garbage[arg.toLatin1()] = QByteArray("\x01\xfe#%garbage\x7f", 13);
    else if (word == QLatin1String("late") && SplitAssignment(arg, command, value))
        faults.lateMs[command] = value.toInt(&ok);
    else if (word == QLatin1String("stall"))
        faults.stallInBuffer = arg.toInt(&ok);
    else if (word == QLatin1String("hangup"))
        faults.hangUpInBuffer = arg.toInt(&ok);
    else if (word == QLatin1String("bad-crc"))
        faults.badCrcBuffer = arg.toInt(&ok);
    else if (word == QLatin1String("wrong-totals"))
        faults.wrongTotals = true;
    else if (word == QLatin1String("no-ack"))
        faults.noAck = true;
    else if (word == QLatin1String("lost-ack"))
        faults.lostAck = true;
    else if (word == QLatin1String("high-only"))
        faults.highOnly = true;
    else if (word == QLatin1String("endless"))
        faults.endless = true;
    else if (word == QLatin1String("trickle"))
        faults.trickleMs = arg.toInt(&ok);
    else if (word == QLatin1String("frame-bytes"))
        faults.frameBytes = arg.toInt(&ok);
    else
        ok = false;
    // A bad number has already written 0 into its field before the line is reported, under the
    // same unknown-fault message.
    if (!ok && error)
        *error = QStringLiteral("unknown fault: ") + trimmed;
    return ok;
}

bool ReadFaultScript(const QString& path, UnitFaults& faults, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    while (!file.atEnd()) {
        // Each line is read as Latin-1 and trimmed, so indented comment lines are skipped too.
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Stops at the first bad line; faults set by earlier lines stay applied.
        if (!ParseFaultLine(line, faults, error))
            return false;
    }
    return true;
}
