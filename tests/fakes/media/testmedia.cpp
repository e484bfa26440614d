/*
 * Builds test clips by running ffmpeg on generated pictures and tones. Each clip method hands a
 * file name and a recipe to cached(), which runs the recipe only if the file is not there yet. One
 * mutex is held for the whole of that, so parallel callers wait for the first to finish and then
 * get the same file. A recipe must therefore not ask for another cached clip, as it would wait for
 * its own lock.
 */
#include "tests/fakes/media/testmedia.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>

namespace vireo::test {

namespace {
QMutex& lock() {
    static QMutex mutex;
    return mutex;
}

// Gives two ffmpeg inputs in a fixed order: 0 is the picture, 1 the tone. The -map arguments in
// tracksMkv() count on it.
QStringList bars(int seconds) {
    return {"-f", "lavfi", "-i", QStringLiteral("smptebars=size=320x240:rate=25:duration=%1").arg(seconds),
            "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds)};
}

// A key frame at least every 25 frames is one per second at 25 fps, which lets hls() cut its
// segments at 1 s.
const QStringList kVideoCodec{"-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p"};
const QStringList kAudioCodec{"-c:a", "aac", "-b:a", "64k"};

// Makes name once with make(path); answers the path or empty.
QString cached(const QString& name, const std::function<bool(const QString&)>& make) {
    QMutexLocker locker(&lock());
    const QString path = TestMedia::folder() + QLatin1Char('/') + name;
    if (QFile::exists(path)) return path;
    // The name may hold a subfolder, as in hls/index.m3u8, which must exist before ffmpeg writes
    // into it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return make(path) && QFile::exists(path) ? path : QString();
}
} // namespace

QString TestMedia::folder() {
    // Lives until the process ends, when its destructor removes the folder with all clips.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vireo-media-XXXXXX"));
    return dir.path();
}

bool TestMedia::ffmpeg(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    // Also false when ffmpeg could not be started, so a machine without it gets empty paths.
    if (!process.waitForFinished(60000)) return false;
    if (process.exitCode() != 0) qWarning("ffmpeg failed: %s", process.readAllStandardError().constData());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString TestMedia::hls() {
    return cached(QStringLiteral("hls/index.m3u8"), [](const QString& path) {
        const QString dir = QFileInfo(path).absolutePath();
        // A list size of 0 keeps every segment in the playlist instead of just the latest ones.
        return ffmpeg(bars(4) + kVideoCodec + kAudioCodec +
                      QStringList{"-f", "hls", "-hls_time", "1", "-hls_list_size", "0", "-hls_segment_filename",
                                  dir + "/seg%03d.ts", path});
    });
}

QString TestMedia::mpegTs() {
    return cached(QStringLiteral("clip.ts"),
                  [](const QString& path) { return ffmpeg(bars(4) + kVideoCodec + kAudioCodec + QStringList{path}); });
}

QString TestMedia::longTs() {
    return cached(QStringLiteral("long.ts"),
                  [](const QString& path) { return ffmpeg(bars(30) + kVideoCodec + kAudioCodec + QStringList{path}); });
}

QString TestMedia::tracksMkv() {
    return cached(QStringLiteral("tracks.mkv"), [](const QString& path) {
        const QString srt = folder() + QStringLiteral("/tracks.srt");
        QFile file(srt);
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write("1\n00:00:00,000 --> 00:00:05,000\nHello\n\n");
        file.close();
        // Inputs 2 and 3 follow the two from bars(): a second tone and the subtitle file. Without
        // the explicit maps ffmpeg would choose a single audio stream.
        return ffmpeg(bars(5) +
                      QStringList{"-f", "lavfi", "-i", "sine=frequency=880:sample_rate=48000:duration=5", "-i", srt,
                                  "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s"} +
                      kVideoCodec + kAudioCodec +
                      QStringList{"-c:s", "srt",
                                  "-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=Main",
                                  "-metadata:s:a:1", "language=ger", "-metadata:s:a:1", "title=Kommentar",
                                  "-metadata:s:s:0", "language=eng", "-metadata:s:s:0", "title=English Forced", path});
    });
}

QString TestMedia::audioOnly() {
    return cached(QStringLiteral("audio.m4a"), [](const QString& path) {
        return ffmpeg(QStringList{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3"} + kAudioCodec +
                      QStringList{"-movflags", "+faststart", path});
    });
}

// Writes a 90 degree display matrix into the first track header of an MP4 file
// (ffmpeg 5.1 writes no rotation of its own).
static bool rotateFirstTrack(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray data = file.readAll();
    // The recipe in rotated() uses faststart, which puts the headers before the media data, so the
    // first match is the track header. Its four size bytes come before the name.
    const qsizetype tkhd = data.indexOf("tkhd");
    if (tkhd < 4 || data.at(tkhd + 4) != 0) return false; // version 0 header expected
    // In a version 0 header the matrix starts 48 bytes after the start of the box, hence the step
    // back over the size field.
    const qsizetype matrix = tkhd - 4 + 48;
    const quint32 values[9] = {0, 0x00010000, 0, 0xFFFF0000, 0, 0, 0, 0, 0x40000000};
    // Stores each value with its highest byte first: 0x00010000 becomes 00 01 00 00. The length
    // stays the same, so the file can be overwritten in place.
    for (int i = 0; i < 9; ++i)
        for (int b = 0; b < 4; ++b) data[matrix + i * 4 + b] = char((values[i] >> (24 - 8 * b)) & 0xff);
    file.seek(0);
    return file.write(data) == data.size();
}

QString TestMedia::rotated() {
    return cached(QStringLiteral("rotated.mp4"), [](const QString& path) {
        const QStringList video{"-f", "lavfi", "-i", "smptebars=size=320x240:rate=25:duration=2"};
        return ffmpeg(video + kVideoCodec + QStringList{"-movflags", "+faststart", path}) && rotateFirstTrack(path);
    });
}

} // namespace vireo::test
