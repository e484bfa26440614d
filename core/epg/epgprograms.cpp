/*
 * Turns stored guide rows into programmes and makes the filler ones for stretches without data,
 * both with times in milliseconds.
 */
#include "core/epg/epgprograms.h"

namespace vireo {

EpgProgram epgProgramFromRealm(const RealmEpg& row, std::chrono::milliseconds offset) {
    EpgProgram program;
    program.epgId = row.epg_id;
    program.title = row.title;
    program.description = row.description;
    program.visual = row.visual;
    // Seconds become milliseconds before the offset is added: 1000 s with an offset of -60000 ms
    // gives 940000.
    program.start = row.start_seconds_utc * 1000 + offset.count();
    program.end = row.end_seconds_utc * 1000 + offset.count();
    return program;
}

EpgProgram epgPlaceholder(qint64 start, qint64 end, const QString& epgId, const QString& text) {
    EpgProgram program;
    program.epgId = epgId;
    program.title = text;
    program.description = text;
    program.start = start;
    program.end = end;
    return program;
}

} // namespace vireo
