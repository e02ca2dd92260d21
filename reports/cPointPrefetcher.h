#pragma once
// Reads the points of a run's tracks ahead of the compiler, on worker
// threads with read-only connections of their own: each worker holds one
// track at a time and at most `workers` tracks wait to be taken, so memory
// follows the longest track, not the period. Each track's points are put in
// the order recorded, with their moments, and its segment distances taken,
// on the worker as well. The tracks are handed out in order; one worker and
// several give the same points.
#include "reports/ReportServices.h"
#include "reports/TrackPoint.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class cPointPrefetcher {
public:
    struct Request {
        QString DatabasePath;
        QString Password;
        std::vector<long> Tracks;
        long StartTime = 0;   // the period's time of day bounds
        long StopTime = 235959;
    };
    cPointPrefetcher(Request request, int workers, ReportDistance distance);
    ~cPointPrefetcher();
    cPointPrefetcher(const cPointPrefetcher&) = delete;
    cPointPrefetcher& operator=(const cPointPrefetcher&) = delete;

    // The points of track number index (in the request's order), waiting
    // for them when needed. False with the reason when they could not be
    // read (a point without date, time, speed or position among them).
    bool Take(size_t index, std::vector<TrackPoint>& points, QString& error);

private:
    struct Slot {
        bool Ready = false;
        bool Ok = false;
        QString Error;
        std::vector<TrackPoint> Points;
    };
    void Work();

    Request m_request;
    ReportDistance m_distance;
    size_t m_window;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Slot> m_slots;
    std::vector<std::vector<TrackPoint>> m_spare;  // emptied point lists to fill again
    size_t m_next = 0;    // next track a worker starts
    size_t m_taken = 0;   // tracks handed out so far
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};

// Segment distances of a track in miles (the map distance rounded half to
// even, divided by 1000) into each point's SegmentMiles; the first point
// gets 0, a segment with an impossible coordinate kImpossibleSegment.
void ComputeSegmentMiles(std::vector<TrackPoint>& points, const ReportDistance& distance);
// Miles between two positions as the compilers count them; kImpossibleSegment
// when either position is impossible.
double MilesBetween(const ReportDistance& distance, double x1, double y1, double x2, double y2);
