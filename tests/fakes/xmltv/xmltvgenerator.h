#pragma once

#include <QString>
#include <QtGlobal>

namespace vireo::test {

// Writes a deterministic XMLTV guide: `channels` channels, each with `programmesPerChannel`
// programmes of `minutes` minutes from `startSeconds` on, times with a "+0100" offset.
struct XmltvSpec {
    int channels = 10;
    int programmesPerChannel = 10;
    qint64 startSeconds = 1704067200; // 2024-01-01T00:00:00Z
    int minutes = 30;
    bool gzip = false;
    QString channelPrefix = QStringLiteral("Channel."); // channel attribute "Channel.<n>"
};

// The guide key that the import gives channel n of a generated guide.
QString xmltvChannelKey(const XmltvSpec& spec, int channel);

// Writes the file; answers its size in bytes. Throws std::runtime_error on I/O errors.
qint64 writeXmltv(const QString& path, const XmltvSpec& spec);

// Compresses a file with gzip into another.
void gzipFile(const QString& from, const QString& to);

} // namespace vireo::test
