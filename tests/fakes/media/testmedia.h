#pragma once

#include <QString>

namespace vireo::test {

// Short clips made with ffmpeg on first use and cached in one temporary folder per process.
// Each answers the path of the file (for HLS the playlist); an empty path when ffmpeg failed.
// Every clip with video shows SMPTE colour bars (320 x 240, 25 fps) over a 440 Hz tone.
class TestMedia {
public:
    static QString folder();
    static QString hls();       // hls/index.m3u8 with 1 s segments, 4 s
    static QString mpegTs();    // clip.ts, 4 s
    static QString tracksMkv(); // tracks.mkv: audio eng "Main" + ger "Kommentar", subtitle eng "English Forced", 5 s
    static QString audioOnly(); // audio.m4a, 3 s
    static QString rotated();   // rotated.mp4, shown turned by 90 degrees, 2 s
    static QString longTs();    // long.ts, 30 s, for resume positions
    // Runs ffmpeg with args; true on success.
    static bool ffmpeg(const QStringList& args);
};

} // namespace vireo::test
