#include "sources/providers/listdownload.h"

#include "core/apperror.h"
#include "sources/providers/providerhttp.h"

#include <QMutex>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <deque>
#include <vector>

namespace vireo {

namespace {

// What the cutting thread is handed at a time, at the least (the end of the answer aside), and
// the size of a batch that the reading threads take.
constexpr qint64 kQueuedBytes = 256 * 1024;
constexpr qsizetype kBatchBytes = 256 * 1024;
// What may wait to be cut: beyond it the network thread holds the rest of the body back, so an
// answer that comes faster than it is cut never piles up here.
constexpr qint64 kMaxPendingBytes = 8 * 1024 * 1024;
// The same for the text of batches cut and not yet joined: their parts (the records read from
// them) wait to be joined, so a join that falls behind holds the body back too.
constexpr qint64 kMaxUnjoinedBytes = 4 * 1024 * 1024;
// An answer in UTF-8 whose text has left the frame of a list can never be read as one; it is kept
// for the whole reading's exact error only up to this size, and a longer one ends the transfer.
constexpr qint64 kBrokenKeptBytes = 16 * 1024 * 1024;

bool isJsonSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The threads that cut and read list answers: two at most, so that the network and the store
// writers keep theirs, and the records of a list are made in two heaps rather than one per core
// (more threads read faster on a quiet machine but raise the peak memory well past the whole
// body's parse).
QThreadPool& listThreads() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(QThread::idealThreadCount() > 1 ? 2 : 1);
        return p;
    }();
    return *pool;
}

qint64 contentLength(const HttpHeaders& headers) {
    for (const auto& [name, value] : headers)
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) return value.trimmed().toLongLong();
    return 0;
}

// Between the network thread, which queues what arrives, the pool thread that cuts it into
// batches, the pool threads that read them and the one that joins their parts.
struct ListSink : std::enable_shared_from_this<ListSink> {
    struct Piece {
        QByteArray bytes;
        int status = 0;    // when above 0: an answer with this status begins (again after a redirect)
        qint64 length = 0; // with the status: the length the answer announces (0: none)
        QByteArray contentType; // with the status
    };

    explicit ListSink(ListReading reading) : reading(std::move(reading)) {}

    // On the network thread.
    void queue(Piece piece, bool end = false) {
        QMutexLocker lock(&mutex);
        queuedBytes += piece.bytes.size();
        pendingBytes += piece.bytes.size();
        if (!piece.bytes.isEmpty() || piece.status > 0) queued.push_back(std::move(piece));
        ended = ended || end;
        if (draining || (!ended && queuedBytes < kQueuedBytes)) return;
        draining = true;
        listThreads().start([self = shared_from_this()] { self->drain(); });
    }

    // On a pool thread, one at a time: cuts what is queued; at the end, the last batch.
    void drain() {
        for (;;) {
            std::deque<Piece> pieces;
            {
                QMutexLocker lock(&mutex);
                if (queued.empty()) {
                    if (ended) break;
                    draining = false;
                    return;
                }
                pieces.swap(queued);
                queuedBytes = 0;
            }
            for (Piece& piece : pieces) {
                cut(piece);
                const qint64 size = piece.bytes.size();
                piece.bytes = QByteArray();
                std::function<void()> readOn;
                {
                    QMutexLocker lock(&mutex);
                    pendingBytes -= size;
                    readOn = readOnIfFree();
                }
                if (readOn) readOn();
            }
        }
        framed = cutting() && cutter && cutter->finish();
        {
            QMutexLocker lock(&mutex);
            cutDone = true;
        }
        advance();
    }

    bool cutting() const { return status >= 200 && status <= 299; }

    void cut(const Piece& piece) {
        if (dropped) return;
        if (piece.status > 0) {
            // A second answer (after a redirect) is only read whole.
            if (cutter) {
                QMutexLocker lock(&mutex);
                wholeOnly = true;
            }
            status = piece.status;
            length = piece.length;
            utf8Named = namesUtf8(piece.contentType);
            cutter.emplace(kBatchBytes, [this](JsonListBatch batch) { hand(std::move(batch)); });
        }
        if (!cutter) cutter.emplace(kBatchBytes, [this](JsonListBatch batch) { hand(std::move(batch)); });
        if (!cutting()) return;
        cutBytes += piece.bytes.size();
        cutter->append(piece.bytes.constData(), piece.bytes.size());
        if (utf8Named && cutter->frameBroken()) {
            noteBroken(cutter->faultAt());
            if (cutter->keptBytes() > kBrokenKeptBytes) {
                // Junk (a live stream, a large page): what came so far is let go; the network
                // thread ends the transfer.
                cutter.reset();
                dropped = true;
            }
        }
    }

    // Either thread: the answer has left the frame of a list at this byte.
    void noteBroken(qint64 at) {
        QMutexLocker lock(&mutex);
        if (brokenAt < 0) brokenAt = at;
    }
    // The error a transfer past kBrokenKeptBytes of a broken answer ends with; empty while none.
    QString stopError() {
        QMutexLocker lock(&mutex);
        if (brokenAt < 0 || received <= kBrokenKeptBytes) return {};
        return QStringLiteral("FormatException: invalid JSON (the answer is not a list of objects; unexpected text at byte %1)")
            .arg(brokenAt);
    }

    // On the network thread: counts what an answer brings, and finds at once an answer in UTF-8
    // whose first byte cannot begin a list (most junk does so).
    void count(const QByteArray& chunk) {
        if (!firstSeen && arrivingUtf8 && arrivingStatus >= 200 && arrivingStatus <= 299) {
            for (qsizetype i = 0; i < chunk.size() && !firstSeen; ++i) {
                if (isJsonSpace(chunk[i])) continue;
                firstSeen = true;
                if (chunk[i] != '[') noteBroken(received + i);
            }
        }
        QMutexLocker lock(&mutex);
        received += chunk.size();
    }
    void arriving(int status, const QByteArray& contentType) {
        arrivingStatus = status;
        arrivingUtf8 = namesUtf8(contentType);
        firstSeen = false;
        QMutexLocker lock(&mutex);
        received = 0;
        brokenAt = -1;
    }

    // On the cutting thread: a batch goes to a reading thread.
    void hand(JsonListBatch batch) {
        size_t index = 0;
        {
            QMutexLocker lock(&mutex);
            if (wholeOnly) return;
            index = parts.size();
            parts.emplace_back();
            partBytes.push_back(batch.text.size());
            unjoinedBytes += batch.text.size();
            ++reading_;
            // The elements the whole list should hold, at the rate of those cut so far; never more
            // than twice those, whatever length the answer announced.
            cutElements += qsizetype(batch.elements.size());
            if (length > 0 && cutBytes > 0)
                expected = qsizetype(std::min(double(cutElements) * double(length) / double(cutBytes), 2.0 * double(cutElements)));
        }
        listThreads().start([self = shared_from_this(), batch = std::move(batch), index] {
            self->read(batch, index);
        });
    }

    // On a reading thread.
    void read(const JsonListBatch& batch, size_t index) {
        std::optional<std::any> part;
        std::exception_ptr error;
        try {
            part = reading.readBatch(batch);
        } catch (...) {
            error = std::current_exception();
        }
        {
            QMutexLocker lock(&mutex);
            if (error) {
                if (!failure || index < failureAt) failure = error, failureAt = index;
            } else if (!part) {
                faulty = true;
            } else {
                parts[index] = std::move(part);
            }
            --reading_;
        }
        advance();
    }

    // Joins the parts that are next in order (one thread at a time); completes once everything
    // is cut, read and joined.
    void advance() {
        QMutexLocker lock(&mutex);
        if (joining || completed) return;
        joining = true;
        while (!faulty && !failure && !wholeOnly && joined < parts.size() && parts[joined]) {
            std::any part = std::move(*parts[joined]);
            parts[joined].reset();
            const qint64 partSize = partBytes[joined];
            ++joined;
            const qsizetype hint = expected;
            lock.unlock();
            std::exception_ptr error;
            try {
                reading.join(part, hint);
            } catch (...) {
                error = std::current_exception();
            }
            lock.relock();
            unjoinedBytes -= partSize;
            if (error && !failure) failure = error, failureAt = joined - 1;
        }
        joining = false;
        completed = cutDone && reading_ == 0;
        const std::function<void()> readOn = readOnIfFree();
        lock.unlock();
        if (readOn) readOn();
        if (completed) complete();
    }

    // Once, on the thread that ends the last piece of work.
    void complete() {
        try {
            transfer.waitForFinished(); // rethrows the failure of the transfer
            const HttpResponse answer = transfer.result();
            (void)providerBody(answer); // throws the error of the status
            if (const QString stop = stopError(); !stop.isEmpty()) throw AppError(stop);
            parts.clear();
            if (failure && framed) std::rethrow_exception(failure);
            if (failure || faulty || wholeOnly || !framed || !namesUtf8(answer.contentType()) || !cutter) {
                reading.restart();
                std::any whole = reading.readBody(decodeBody(cutter ? cutter->takeText() : QByteArray(), answer.contentType()));
                reading.join(whole, 0);
            }
            cutter.reset();
            promise.finish();
        } catch (...) {
            cutter.reset();
            parts.clear();
            reading.restart();
            promise.setException(std::current_exception());
            promise.finish();
        }
    }

    ListReading reading;
    QPromise<void> promise;
    QFuture<HttpResponse> transfer;

    QMutex mutex;
    std::deque<Piece> queued;
    qint64 queuedBytes = 0;
    bool draining = false, ended = false;
    // The batches' parts in order until joined, and how their reading goes.
    std::vector<std::optional<std::any>> parts;
    size_t joined = 0;
    qsizetype reading_ = 0; // batches handed on and not read yet
    qsizetype cutElements = 0, expected = 0;
    bool cutDone = false, joining = false, completed = false;
    bool faulty = false, wholeOnly = false;
    // On the network thread, before each chunk: whether the cutting or the joining is too far
    // behind. Parts are joined no longer once one failed: the body is then read again whole.
    bool joinsBehind() const { return !faulty && !failure && !wholeOnly && unjoinedBytes >= kMaxUnjoinedBytes; }
    bool held() {
        QMutexLocker lock(&mutex);
        holding = pendingBytes >= kMaxPendingBytes || joinsBehind();
        return holding;
    }
    // Under the lock: what lets the network thread read on once both have caught up, or nothing.
    std::function<void()> readOnIfFree() {
        const bool joinsFar = !faulty && !failure && !wholeOnly && unjoinedBytes >= kMaxUnjoinedBytes / 2;
        if (!holding || pendingBytes >= kMaxPendingBytes / 2 || joinsFar) return {};
        holding = false;
        return resume;
    }

    // Bytes handed on and not yet cut; whether the network thread holds the body back, and what
    // makes it read on.
    qint64 pendingBytes = 0;
    // The text of the batches handed on and not yet joined, and of each batch.
    qint64 unjoinedBytes = 0;
    std::vector<qint64> partBytes;
    bool holding = false;
    std::function<void()> resume;
    // Where the answer left the frame of a list (-1: not yet), and the bytes it has brought.
    qint64 brokenAt = -1, received = 0;
    std::exception_ptr failure;
    size_t failureAt = 0;

    // The cutting thread's own (and the completing thread's, once the cutting is done).
    std::optional<JsonListCutter> cutter;
    int status = 200;
    qint64 length = 0, cutBytes = 0;
    bool framed = false, utf8Named = true, dropped = false;
    // The network thread's own.
    int arrivingStatus = 0;
    bool arrivingUtf8 = true, firstSeen = false;
};

} // namespace

QFuture<void> providerReadList(const QUrl& url, const HttpHeaders& headers, ListReading reading, BodyLimit limit) {
    auto sink = std::make_shared<ListSink>(std::move(reading));
    sink->promise.start();
    QFuture<void> done = sink->promise.future();

    HttpRequest request = HttpRequest::get(url, headers);
    request.limit = std::move(limit);
    // Both on the network thread, in order, before the answer completes.
    request.onStatus = [sink](int status, const HttpHeaders& answer) {
        QByteArray type;
        for (const auto& [name, value] : answer)
            if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) type = value;
        sink->arriving(status, type);
        sink->queue({QByteArray(), status, contentLength(answer), type});
    };
    request.held = [sink] { return sink->held(); };
    request.onResumable = [sink](std::function<void()> resume) {
        QMutexLocker lock(&sink->mutex);
        sink->resume = std::move(resume);
    };
    request.onChunk = [sink](const QByteArray& chunk) {
        sink->count(chunk);
        if (QString stop = sink->stopError(); !stop.isEmpty()) return stop;
        sink->queue({chunk});
        return QString();
    };
    sink->transfer = sendRequest(std::move(request));
    sink->transfer.then(QtFuture::Launch::Sync, [sink](QFuture<HttpResponse> transfer) {
        // A transfer that failed (a limit, the network) fails the list soon: its taker is not
        // told to begin meanwhile.
        bool whole = true;
        try {
            transfer.waitForFinished();
        } catch (...) {
            whole = false;
        }
        if (whole && sink->reading.arrived) sink->reading.arrived();
        sink->queue({}, true);
    });
    return done;
}

} // namespace vireo
