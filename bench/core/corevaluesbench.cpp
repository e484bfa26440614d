// Content keys and log redaction against the raw text work of the same items, in this run.
//   vireo_bench_core_values [--quick]
//   key_ms: ContentId::key + ContentId::parse of every id; raw_key_ms: concatenating and splitting
//   the same texts by hand. redact_ms: redactSecrets over stream addresses; raw_scan_ms: one
//   QString::contains pass over the same texts.
#include "core/records/ids.h"
#include "core/redact.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>

using namespace vireo;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int count = quick ? 50'000 : 500'000;

    QList<ContentId> ids;
    ids.reserve(count);
    for (int i = 0; i < count; ++i) ids.append(ContentId{QStringLiteral("XC_3f2a9c1d"), IntExternalId{100000 + i}});

    QElapsedTimer timer;
    timer.start();
    qint64 check = 0;
    for (const auto& id : ids) check += ContentId::parse(id.key()).externalId.intValue();
    const double keyMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    qint64 rawCheck = 0;
    for (const auto& id : ids) {
        const QString key = id.playlistId + QLatin1Char('#') + QString::number(id.externalId.intValue());
        rawCheck += QStringView(key).mid(key.indexOf(QLatin1Char('#')) + 1).toLongLong();
    }
    const double rawKeyMs = timer.nsecsElapsed() / 1e6;

    QStringList lines;
    const int lineCount = count / 10;
    for (int i = 0; i < lineCount; ++i)
        lines.append(QStringLiteral("Open http://provider.example:8080/live/user%1/pass%1/%1.ts?token=abc%1 with agent Vireo/1.0").arg(i));
    timer.restart();
    qsizetype redactedChars = 0;
    for (const auto& line : lines) redactedChars += redactSecrets(line).size();
    const double redactMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    qsizetype scanned = 0;
    for (const auto& line : lines) scanned += line.contains(QStringLiteral("/live/")) ? line.size() : 0;
    const double rawScanMs = timer.nsecsElapsed() / 1e6;

    if (check != rawCheck || redactedChars == 0 || scanned == 0) {
        std::fprintf(stderr, "mismatch\n");
        return 1;
    }
    std::printf("ids: %d\nkey_ms: %.1f\nraw_key_ms: %.1f\nlines: %d\nredact_ms: %.1f\nraw_scan_ms: %.1f\n", count, keyMs,
                rawKeyMs, lineCount, redactMs, rawScanMs);
    std::printf("redact_us_per_line: %.2f\n", redactMs * 1000 / lineCount);
    std::printf("ratio: %.2f\n", keyMs / rawKeyMs);
    return 0;
}
