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

TrackLibrary& GetTrackLibrary()
{
    return gReplacement ? *gReplacement : SerialLibrary();
}

void SetTrackLibrary(TrackLibrary* replacement)
{
    gReplacement = replacement;
}

#include "moc_TrackLibrary.cpp"
