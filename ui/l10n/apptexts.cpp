/*
 * Holds the texts of the current interface language and switches them while the application runs.
 * Every source of languages ends in choose(), which loads the new texts and has the known QML
 * engines evaluate their bindings again.
 */
#include "ui/l10n/apptexts.h"

#include "core/apperror.h"
#include "ui/l10n/applocalizationsdelegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJSEngine>
#include <QLocale>
#include <QQmlEngine>

namespace vireo {

namespace {

// The scope constructed last; destroying an older one leaves it in place.
AppTexts* s_current = nullptr;

} // namespace

const AppLocalizations& AppLocalizations::of() {
    AppTexts* scope = AppTexts::current();
    if (!scope)
        throw AppError(QStringLiteral("AppLocalizations::of called without a localisation scope"));
    return scope->texts();
}

AppTexts::AppTexts(QObject* parent)
    : AppTexts([] { return QLocale::system().uiLanguages(); }, parent) {}

// The source is called once for the first choice, then kept for later changes of the system's
// locale.
AppTexts::AppTexts(LanguageSource source, QObject* parent) : AppTexts(source(), parent) {
    m_systemLanguages = std::move(source);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

AppTexts::AppTexts(const QStringList& preferredLanguages, QObject* parent) : QObject(parent) {
    choose(preferredLanguages);
    s_current = this;
}

AppTexts::~AppTexts() {
    if (s_current == this)
        s_current = nullptr;
}

AppTexts* AppTexts::current() {
    return s_current;
}

// Each engine that asks is noted once for retranslation. C++ ownership keeps an engine from
// deleting a scope that others share.
AppTexts* AppTexts::create(QQmlEngine* engine, QJSEngine*) {
    AppTexts* scope = s_current ? s_current : new AppTexts(engine);
    QJSEngine::setObjectOwnership(scope, QJSEngine::CppOwnership);
    if (!scope->m_engines.contains(engine))
        scope->m_engines.append(engine);
    return scope;
}

// Dropping the source ends the following of the system: a later LocaleChange no longer overrides
// this choice.
void AppTexts::setPreferredLanguages(const QStringList& preferredLanguages) {
    m_systemLanguages = nullptr;
    choose(preferredLanguages);
}

bool AppTexts::eventFilter(QObject* watched, QEvent* event) {
    if (m_systemLanguages && watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
        choose(m_systemLanguages());
    return QObject::eventFilter(watched, event);
}

// The first call finds no texts and always loads. Texts and catalogues are replaced before
// retranslate(), since the bindings it runs read them.
void AppTexts::choose(const QStringList& preferredLanguages) {
    const UiLocale locale = resolveAppLocale(preferredLanguages);
    if (m_texts && locale == m_locale)
        return;
    m_locale = locale;
    m_texts = appLocalizationsDelegate.load(locale);
    m_catalogues = m_translations.load(locale.languageCode);
    for (const QPointer<QQmlEngine>& engine : std::as_const(m_engines))
        if (engine)
            engine->retranslate();
    emit languageChanged();
}

} // namespace vireo
