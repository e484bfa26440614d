#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace vireo::test {

// Writes a short test-pattern clip with a tone into dir with ffmpeg: "clip.ts" (MPEG-TS),
// "clip.mp4" and an HLS copy "hls/index.m3u8" with its segments. Existing files are kept.
// Answers false (with the reason in error) when ffmpeg fails.
bool writeFakeMediaFiles(const QString& dir, int seconds = 4, QString* error = nullptr);

// A PNG picture of that size for a fake's artwork, in a colour of the name's own and in two tones,
// so that a cropped or squeezed picture shows.
QByteArray fakeArtworkPng(const QString& name, QSize size);

} // namespace vireo::test
