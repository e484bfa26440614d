/*
 * Makes media for the fakes: video clips through the ffmpeg program, which must be on the path,
 * and PNG pictures drawn in memory. Only the transport stream is encoded; the MP4 and HLS versions
 * are copied from it, so it has to exist first.
 */
#include "tests/fakes/xtream/fakemediafiles.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QStringList>

namespace vireo::test {

namespace {

// Blocks for up to two minutes. Error output is merged into the normal output so that readAll()
// brings ffmpeg's own message; if the program cannot start, errorString() tells why.
bool runFfmpeg(const QStringList& args, QString* error) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                   QStringLiteral("error"), QStringLiteral("-y")} + args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error) *error = QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}

} // namespace

bool writeFakeMediaFiles(const QString& dir, int seconds, QString* error) {
    // Creates dir as well, since it is the parent of "hls".
    QDir().mkpath(dir + QStringLiteral("/hls"));
    const QString len = QString::number(seconds);
    // A key frame every 25 frames at 25 frames a second means one each second, which lets the HLS
    // copy cut its 2-second segments without encoding again.
    const QStringList input = {
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc=size=640x360:rate=25:duration=") + len,
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("sine=frequency=440:sample_rate=48000:duration=") + len,
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
        QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("64k")};
    const QString ts = dir + QStringLiteral("/clip.ts");
    const QString mp4 = dir + QStringLiteral("/clip.mp4");
    const QString hls = dir + QStringLiteral("/hls/index.m3u8");
    // Only the file's presence counts, so a new value of seconds has no effect on clips already
    // there.
    if (!QFile::exists(ts) && !runFfmpeg(input + QStringList{QStringLiteral("-f"), QStringLiteral("mpegts"), ts}, error))
        return false;
    // Here faststart moves the index to the front, so a player can begin before it has the whole
    // file.
    if (!QFile::exists(mp4) &&
        !runFfmpeg({QStringLiteral("-i"), ts, QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-movflags"),
                    QStringLiteral("+faststart"), mp4},
                   error))
        return false;
    // A list size of 0 keeps every segment in the playlist. The playlist alone stands for the
    // whole set when checking what exists.
    if (!QFile::exists(hls) &&
        !runFfmpeg({QStringLiteral("-i"), ts, QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
                    QStringLiteral("hls"), QStringLiteral("-hls_time"), QStringLiteral("2"),
                    QStringLiteral("-hls_list_size"), QStringLiteral("0"), QStringLiteral("-hls_playlist_type"),
                    QStringLiteral("vod"), QStringLiteral("-hls_segment_filename"),
                    dir + QStringLiteral("/hls/segment%03d.ts"), hls},
                   error))
        return false;
    return true;
}

QByteArray fakeArtworkPng(const QString& name, QSize size) {
    const uint hash = qHash(name);
    QImage image(size, QImage::Format_RGB32);
    // The hue must stay within 0 to 359, so a hash of 725 gives 5. Two names may share a hue.
    const QColor base = QColor::fromHsv(int(hash % 360), 140, 200);
    image.fill(base);
    const QRgb band = base.darker(160).rgb();
    // Draws diagonal bands, 24 pixels out of every 96: the point (10, 10) sums to 20 and is dark,
    // (50, 10) sums to 60 and keeps the base colour.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if ((x + y) % 96 < 24) image.setPixel(x, y, band);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace vireo::test
