/*
 * Loads Qt's own message catalogues for one language and holds the installed translators, so a new
 * load first takes out those of the load before.
 */
#include "ui/l10n/toolkittranslations.h"

#include "core/log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>

namespace vireo {

ToolkitTranslations::~ToolkitTranslations() {
    removeAll();
}

void ToolkitTranslations::removeAll() {
    // The application keeps plain pointers to its translators, so they are taken out before
    // clear() frees them.
    for (const auto& translator : m_installed)
        QCoreApplication::removeTranslator(translator.get());
    m_installed.clear();
}

QStringList ToolkitTranslations::load(const QString& languageCode) {
    removeAll();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale locale(languageCode);
    QStringList loaded;
    for (const char* catalogue : {"qtbase", "qtdeclarative"}) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"), folder))
            continue; // not every language has every catalogue
        QCoreApplication::installTranslator(translator.get());
        // The name comes from the file found, since loading by locale can fall back to a more
        // general one: "de_AT" may give "qtbase_de".
        loaded.append(QFileInfo(translator->filePath()).completeBaseName());
        m_installed.push_back(std::move(translator));
    }
    if (loaded.isEmpty())
        Logger(QStringLiteral("AppLocalizations"))
            .warning(QStringLiteral("No toolkit translations for ") + languageCode + QStringLiteral(" in ") + folder);
    return loaded;
}

} // namespace vireo
