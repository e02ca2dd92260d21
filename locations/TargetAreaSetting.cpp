/*
 * Maps between the deviation scale's steps, their entry texts and their degree texts, and stores a
 * chosen step's degrees under GPS/GPSTargetAreaDeviation. SetGlobalsBySystemInfo runs only after a
 * successful write, so a failed write leaves the value in force unchanged.
 */
#include "locations/TargetAreaSetting.h"

#include "core/COM_Mapping.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"

int TargetStepForDeviation(double deviation)
{
    for (int i = 0; i < kDeviationStepCount; ++i)
        if (QString::fromLatin1(DeviationScaleStep(i).degreesText).toDouble() == deviation) return i;
    return -1;
}

QString TargetDegreesForEntry(const QString& entryText)
{
    for (int i = 0; i < kDeviationStepCount; ++i)
        if (entryText == QString::fromLatin1(DeviationScaleStep(i).text))
            return QString::fromLatin1(DeviationScaleStep(i).degreesText);
    return QStringLiteral("0.0007");
}

QString StoreTargetDeviation(const QString& entryText)
{
    const QString error = PutOneIniKey(QStringLiteral("GPS"), QStringLiteral("GPSTargetAreaDeviation"),
                                       TargetDegreesForEntry(entryText));
    if (!error.isEmpty()) return error;
    SetGlobalsBySystemInfo();
    return QString();
}
