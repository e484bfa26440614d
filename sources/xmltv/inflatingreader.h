#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

namespace vireo {

// Passes bytes on unchanged, or inflated when the stream starts with the gzip magic bytes
// 0x1F 0x8B. Fed in chunks of any size; holds only one output buffer.
class InflatingReader {
public:
    using Sink = std::function<void(const char* data, qsizetype size)>;
    explicit InflatingReader(Sink sink);
    ~InflatingReader();
    InflatingReader(const InflatingReader&) = delete;
    InflatingReader& operator=(const InflatingReader&) = delete;

    // Throws AppError on corrupt compressed data.
    void feed(const char* data, qsizetype size);
    // End of input. Throws AppError when fewer than two bytes came or a compressed stream broke off.
    void finish();

    bool isCompressed() const { return m_mode == Mode::Gzip; }
    qint64 bytesIn() const { return m_bytesIn; }

private:
    enum class Mode { Unknown, Plain, Gzip };
    void start(const char* head, qsizetype size);
    void inflateChunk(const char* data, qsizetype size);

    struct Z;
    Sink m_sink;
    Mode m_mode = Mode::Unknown;
    QByteArray m_head;
    std::unique_ptr<Z> m_z;
    bool m_streamEnded = false;
    qint64 m_bytesIn = 0;
};

} // namespace vireo
