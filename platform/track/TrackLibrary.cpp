#include "platform/track/TrackLibrary.h"

#include "platform/track/cTrack.h"

#include <memory>

namespace {

TrackLibrary* gReplacement = nullptr;

cTrack& SerialLibrary()
{
    // Made on first use and kept for the life of the process, as a loaded
    // library would be.
    static cTrack* library = new cTrack;
    return *library;
}

}  // namespace

std::optional<qint64> MemoryUsedOfReply(const QByteArray& reply)
{
    bool ok = false;
    const qint64 pointer = reply.toLongLong(&ok, 16);
    // Past twelve digits no unit answers: the number would not fit.
    if (!ok || reply.size() < 6 || reply.size() > 12 || pointer < 0x10000)
        return std::nullopt;
    return pointer - 0x10000;
}

TrackLibrary& GetTrackLibrary()
{
    return gReplacement ? *gReplacement : SerialLibrary();
}

void SetTrackLibrary(TrackLibrary* replacement)
{
    gReplacement = replacement;
}

#include "moc_TrackLibrary.cpp"
