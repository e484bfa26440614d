/*
 * Passes a byte stream on to a sink, unpacking it when it starts as gzip and handing it through
 * unchanged otherwise. The first two bytes decide the mode, which then holds for the whole stream.
 * Call feed for each chunk in order and finish after the last one, since only finish can tell that
 * the input stopped too early.
 */
#include "sources/xmltv/inflatingreader.h"

#include "core/apperror.h"

#include <zlib.h>

namespace vireo {

struct InflatingReader::Z {
    z_stream stream{};
    // Reused for every piece of output, so the sink must be done with the bytes when it returns.
    QByteArray out = QByteArray(64 * 1024, Qt::Uninitialized);
    // Keeps inflateEnd away from a stream that inflateInit2 never set up.
    bool initialised = false;
    ~Z() {
        if (initialised) inflateEnd(&stream);
    }
};

InflatingReader::InflatingReader(Sink sink) : m_sink(std::move(sink)) {}
InflatingReader::~InflatingReader() = default;

void InflatingReader::feed(const char* data, qsizetype size) {
    if (size <= 0) return;
    m_bytesIn += size;
    if (m_mode == Mode::Unknown) {
        // A first chunk of one byte is kept and the next one supplies the missing byte, so the
        // split of the input does not matter.
        const qsizetype need = 2 - m_head.size();
        m_head.append(data, std::min(need, size));
        if (m_head.size() < 2) return;
        start(m_head.constData(), m_head.size());
        data += need;
        size -= need;
        m_head.clear();
        if (size <= 0) return;
    }
    if (m_mode == Mode::Plain)
        m_sink(data, size);
    else
        inflateChunk(data, size);
}

void InflatingReader::start(const char* head, qsizetype size) {
    const bool gzip = static_cast<unsigned char>(head[0]) == 0x1F && static_cast<unsigned char>(head[1]) == 0x8B;
    if (!gzip) {
        m_mode = Mode::Plain;
        m_sink(head, size);
        return;
    }
    m_mode = Mode::Gzip;
    m_z = std::make_unique<Z>();
    // Adding 16 makes zlib expect a gzip header and trailer instead of its own format.
    if (inflateInit2(&m_z->stream, 16 + MAX_WBITS) != Z_OK)
        throw AppError(QStringLiteral("Cannot start gzip decompression"));
    m_z->initialised = true;
    // The two bytes belong to the gzip header, so inflate must see them first.
    inflateChunk(head, size);
}

void InflatingReader::inflateChunk(const char* data, qsizetype size) {
    z_stream& zs = m_z->stream;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = static_cast<uInt>(size);
    bool outputFull = false;
    // A full output buffer can mean that zlib still holds output after all input is used, so the
    // loop goes round again.
    while (zs.avail_in > 0 || outputFull) {
        if (m_streamEnded) {
            if (zs.avail_in == 0) break;
            // Another gzip member follows (concatenated files).
            inflateReset(&zs);
            m_streamEnded = false;
        }
        zs.next_out = reinterpret_cast<Bytef*>(m_z->out.data());
        zs.avail_out = static_cast<uInt>(m_z->out.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            throw AppError(QStringLiteral("Corrupt gzip data: ")
                           + QString::fromLatin1(zs.msg ? zs.msg : "inflate failed"));
        }
        const qsizetype produced = m_z->out.size() - static_cast<qsizetype>(zs.avail_out);
        if (produced > 0) m_sink(m_z->out.constData(), produced);
        outputFull = zs.avail_out == 0;
        if (rc == Z_STREAM_END) m_streamEnded = true;
        // No progress is possible, as when the last output filled the buffer exactly; the next
        // chunk continues from here.
        if (rc == Z_BUF_ERROR && produced == 0) break;
    }
}

void InflatingReader::finish() {
    if (m_mode == Mode::Unknown)
        throw AppError(QStringLiteral("Guide file too short: %1 bytes").arg(m_bytesIn));
    // The flag stays set between calls after a member's end, and is cleared only when more bytes
    // follow.
    if (m_mode == Mode::Gzip && !m_streamEnded)
        throw AppError(QStringLiteral("Unexpected end of gzip data"));
}

} // namespace vireo
