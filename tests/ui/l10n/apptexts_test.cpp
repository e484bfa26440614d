// The localisation scope: language changes, the toolkit's translations and the QML singleton.
#include "core/apperror.h"
#include "ui/l10n/apptexts.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vireo {
namespace {

// Asks the translators installed on the application for a text of Qt's own; with none that knows
// it, translate returns the source text "Cancel".
QString toolkitCancel() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(AppTextsTest, ChoosesTheLanguageAndFollowsChanges) {
    AppTexts scope(QStringList{"pt-BR", "en"});
    EXPECT_EQ(scope.localeName(), u"pt");
    EXPECT_EQ(scope.home(), u"Início");
    // The leading space belongs to the Portuguese text; the English one has none.
    EXPECT_EQ(scope.daysLabel(2), u" 2 dias");

    QSignalSpy changed(&scope, &AppTexts::languageChanged);
    scope.setPreferredLanguages({"de-AT"});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(scope.localeName(), u"de");
    EXPECT_EQ(scope.property("home").toString(), u"Startseite");

    scope.setPreferredLanguages({"de"});
    scope.setPreferredLanguages({"zh"}); // unsupported: German again, nothing changes
    EXPECT_EQ(changed.count(), 1);

    // zh is passed over and tr taken; the call gives a single signal although the list has two
    // entries.
    scope.setPreferredLanguages({"zh", "tr"});
    EXPECT_EQ(changed.count(), 2);
    // register is a C++ keyword, so this text is read by its property name.
    EXPECT_EQ(scope.property("register").toString(), u"Kayıt ol");
}

TEST(AppTextsTest, LoadsTheToolkitTranslationsOfTheLanguage) {
    // Taken before the scope exists, so the last line can show that the scope's destructor took
    // its translators out again.
    const QString english = toolkitCancel();
    {
        AppTexts scope(QStringList{"de"});
        EXPECT_EQ(scope.toolkitCatalogues(), (QStringList{"qtbase_de", "qtdeclarative_de"}));
        EXPECT_EQ(toolkitCancel(), u"Abbrechen");
        scope.setPreferredLanguages({"fr"});
        EXPECT_EQ(toolkitCancel(), u"Annuler");
        // A catalogue's name need not match the locale: Portuguese of Portugal also gets the pt_BR
        // files. For Italian, further down, the qtbase catalogue is the only one loaded.
        scope.setPreferredLanguages({"pt_PT"});
        EXPECT_EQ(scope.toolkitCatalogues(), (QStringList{"qtbase_pt_BR", "qtdeclarative_pt_BR"}));
        scope.setPreferredLanguages({"it"});
        EXPECT_EQ(scope.toolkitCatalogues(), (QStringList{"qtbase_it"}));
    }
    EXPECT_EQ(toolkitCancel(), english);
}

TEST(AppTextsTest, OfAnswersTheCurrentScopeAndFailsWithoutOne) {
    // Holds only if no scope of an earlier test is still alive, since current is reached without
    // an object and shared by the whole process.
    EXPECT_EQ(AppTexts::current(), nullptr);
    EXPECT_THROW(AppLocalizations::of(), AppError);
    {
        AppTexts scope(QStringList{"es"});
        EXPECT_EQ(AppTexts::current(), &scope);
        EXPECT_EQ(AppLocalizations::of().search(), u"Buscar");
    }
    EXPECT_EQ(AppTexts::current(), nullptr);
}

TEST(AppTextsTest, QmlReadsTheTextsAndSeesLanguageChanges) {
    AppTexts scope(QStringList{"en"});
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // Calling a method gives a binding nothing to follow, so days first reads localeName through
    // the comma operator; the change of that property makes daysLabel run again. resume has no
    // such read and is checked before the switch only.
    component.setData(R"(
        import QtQml
        import Vireo.Ui.L10n
        QtObject {
            property string title: AppLocalizations.home
            property string signUp: AppLocalizations.register
            property string days: AppLocalizations.localeName, AppLocalizations.daysLabel(3)
            property string resume: AppLocalizations.resumeSeasonEpisode(4, 2)
        }
    )", QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("title").toString(), u"Home");
    EXPECT_EQ(object->property("signUp").toString(), u"Register");
    EXPECT_EQ(object->property("days").toString(), u"3 days");
    // The episode is the first argument and the season the second: (4, 2) gives S2E4.
    EXPECT_EQ(object->property("resume").toString(), u"Resume: S2E4");

    scope.setPreferredLanguages({"fr_FR"});
    EXPECT_EQ(object->property("title").toString(), u"Accueil");
    EXPECT_EQ(object->property("days").toString(), u"3 jours");
}

TEST(AppTextsTest, ToolkitControlsSpeakTheLanguage) {
    AppTexts scope(QStringList{"tr_TR"});
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        DialogButtonBox { standardButtons: DialogButtonBox.Cancel | DialogButtonBox.Ok }
    )", QUrl());
    std::unique_ptr<QObject> box(component.create());
    ASSERT_TRUE(box) << component.errorString().toStdString();
    // Evaluated in the box's own context, where DialogButtonBox and standardButton resolve as they
    // would in its QML.
    QQmlExpression cancelText(engine.contextForObject(box.get()), box.get(),
                              QStringLiteral("standardButton(DialogButtonBox.Cancel).text"));
    EXPECT_EQ(cancelText.evaluate().toString(), u"İptal");
}

TEST(AppTextsTest, FollowsTheSystemWhenItsLanguagesChange) {
    QStringList system{"it-IT", "en"};
    // The lambda captures system by reference, so assigning a new list below changes what the
    // scope reads at its next query.
    AppTexts scope([&system] { return system; }, nullptr);
    EXPECT_EQ(scope.localeName(), u"it");

    QSignalSpy changed(&scope, &AppTexts::languageChanged);
    system = {"es-MX"};
    QEvent localeChange(QEvent::LocaleChange);
    // sendEvent delivers before it returns, so the signal count can be checked without running the
    // event loop.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &localeChange);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(scope.localeName(), u"es");

    scope.setPreferredLanguages({"fr"}); // a given list ends following the system
    system = {"de"};
    QCoreApplication::sendEvent(QCoreApplication::instance(), &localeChange);
    EXPECT_EQ(scope.localeName(), u"fr");
}

// A text equal to its English text is a word the language shares with English, not a gap.
TEST(AppTextsTest, TextsEqualToEnglishAreSharedWords) {
    // Property names whose text is the same in both languages. The sets are compared whole, so an
    // unlisted match fails, as does a listed word that has since been translated.
    const std::map<QString, std::set<QString>> shared = {
        {"de", {"nameLabel", "trailer", "information", "port", "host", "details", "live"}},
        {"es", {"legal", "host"}},
        {"fr", {"information", "port", "confirmation"}},
        {"it", {"trailer", "home", "host", "password", "email"}},
        {"pt", {"legal", "trailer", "host"}},
        {"tr", {"deinterlace", "port", "epg"}},
    };
    AppTexts english(QStringList{"en"});
    const QMetaObject* meta = english.metaObject();
    int texts = 0;
    for (const auto& [code, words] : shared) {
        AppTexts scope(QStringList{code});
        std::set<QString> same;
        // Starting at propertyOffset leaves out inherited properties such as QObject's objectName,
        // which would be empty and fail the check.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            const QString text = p.read(&scope).toString();
            EXPECT_FALSE(text.isEmpty()) << p.name();
            if (text == p.read(&english).toString() && QLatin1String(p.name()) != "localeName")
                same.insert(QString::fromLatin1(p.name()));
        }
        EXPECT_EQ(same, words) << code.toStdString();
        // One of the properties is localeName, which is no text: 128 properties make 127 texts. A
        // text added to the table needs the number below raised.
        texts = meta->propertyCount() - meta->propertyOffset() - 1;
    }
    EXPECT_EQ(texts, 127);
}

} // namespace
} // namespace vireo
