#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace vireo {

// One STOMP 1.2 frame.
struct StompFrame {
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    QByteArray command;
    Headers headers; // in order; a repeated header's first value counts
    QByteArray body;

    std::optional<QByteArray> header(const QByteArray& name) const;
    // The frame's bytes: headers escaped (CONNECT and CONNECTED excepted), a content-length
    // when there is a body, and the closing NUL.
    QByteArray encode() const;
    bool operator==(const StompFrame&) const = default;
};

// Splits a byte stream into frames; lone end-of-lines between frames are heart-beats.
class StompFrameReader {
public:
    // Adds bytes and answers the frames they complete. Throws AppError on a malformed frame
    // (the reader is then unusable until reset()).
    QList<StompFrame> feed(const QByteArray& bytes);
    void reset() { m_buffer.clear(); }

private:
    QByteArray m_buffer;
};

} // namespace vireo
