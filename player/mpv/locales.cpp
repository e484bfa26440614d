/*
 * Parses the language table into a hash and keeps one such hash for the whole process. Loading
 * returns the table or a failure and does not store it; the caller passes a good one to
 * setAppLocales.
 */
#include "player/mpv/locales.h"

#include <QFile>
#include <simdjson.h>

namespace vireo {

QString localesAssetPath() { return QStringLiteral(":/assets/locales.json"); }

Result<LocalesTable> loadLocalesAsset(const QString& path) {
    return runCatchingSync([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Cannot read the language table ") + path + QStringLiteral(": ") + file.errorString());
        const QByteArray bytes = file.readAll();
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        // A parse error and a valid document of another kind, such as an array, end in the same
        // failure.
        if (parser.parse(bytes.constData(), size_t(bytes.size())).get(root) != simdjson::SUCCESS || !root.is_object())
            throw AppError(QStringLiteral("The language table ") + path + QStringLiteral(" is not a JSON object"));
        LocalesTable table;
        for (auto [key, value] : root.get_object()) {
            std::string_view code;
            // An entry without a "639-1" text is skipped, so one incomplete language does not fail
            // the load.
            if (value["639-1"].get_string().get(code) == simdjson::SUCCESS)
                table.insert(QString::fromUtf8(key.data(), qsizetype(key.size())),
                             QString::fromUtf8(code.data(), qsizetype(code.size())));
        }
        return table;
    });
}

static LocalesTable& storage() {
    static LocalesTable table;
    return table;
}

// The reference points to the shared table itself, so a later setAppLocales changes what its
// holder sees.
const LocalesTable& appLocales() { return storage(); }
void setAppLocales(LocalesTable table) { storage() = std::move(table); }

} // namespace vireo
