// The texts of every language, pinned byte for byte.
#include "ui/l10n/applocalizations.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vireo {
namespace {

using Getter = QString (AppLocalizations::*)() const;

// One row of the fixed texts: a getter that takes no argument and the exact text it has to return.
// The member pointer names no language, so the same row type works against whichever
// AppLocalizations it is called on. The text points at a string literal, which lives as long as
// the program, so nothing here needs freeing.
struct GetterCase {
    Getter get;
    const char16_t* text;
};

// Makes the texts for a language code and records a failure naming the code when there are none.
// The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
// A null result is therefore still handed back, and the tests dereference it at once: pass only
// codes that have texts.
std::unique_ptr<AppLocalizations> language(QStringView code) {
    auto texts = makeAppLocalizations(code);
    EXPECT_TRUE(texts) << code.toString().toStdString();
    return texts;
}

// Compares each row's getter with its literal, character for character. Odd spacing is part of
// what is pinned: originalName ends in a space, signInToSavePlaylists has two spaces before
// "playlists", and saveToCloudQuestion has one before its question mark. Tidying such a text in
// the product makes this test fail until the row is changed with it.
TEST(AppLocalizationsTexts, EnglishFixedTexts) {
    // The order of the rows has no meaning, as each one carries both its getter and its text. When
    // a getter is renamed or removed its row stops compiling, so the table cannot silently keep an
    // entry for a text that has gone.
    const GetterCase cases[] = {
        {&AppLocalizations::removeFromHistory, u"Remove from history"},
        {&AppLocalizations::recommendations, u"Recommendations"},
        {&AppLocalizations::similar, u"Similar"},
        {&AppLocalizations::m3uPlaylist, u"M3U playlist"},
        {&AppLocalizations::cancel, u"Cancel"},
        {&AppLocalizations::termsOfUse, u"Terms of use"},
        {&AppLocalizations::settings, u"Settings"},
        {&AppLocalizations::catchup, u"Catchup"},
        {&AppLocalizations::refreshingPlaylist, u"Refreshing playlist..."},
        {&AppLocalizations::removeFromGroup, u"Remove from group"},
        {&AppLocalizations::privacyPolicy, u"Privacy policy"},
        {&AppLocalizations::search, u"Search"},
        {&AppLocalizations::disabled, u"Disabled"},
        {&AppLocalizations::actionCannotBeReverted, u"This action cannot be reverted, please confirm your choice"},
        {&AppLocalizations::addToGroup, u"Add to group"},
        {&AppLocalizations::hide, u"Hide"},
        {&AppLocalizations::otherSources, u"Other sources"},
        {&AppLocalizations::deleteSource, u"Delete source"},
        {&AppLocalizations::nextLabel, u"Next"},
        {&AppLocalizations::nameLabel, u"Name"},
        {&AppLocalizations::pleaseConfirmYourChoice, u"Please confirm your choice"},
        {&AppLocalizations::deleteMyAccount, u"Delete my account"},
        {&AppLocalizations::fastRewindDuration, u"Fast rewind duration"},
        {&AppLocalizations::fastForwardDuration, u"Fast forward duration"},
        {&AppLocalizations::serverUrl, u"Server url"},
        {&AppLocalizations::legal, u"Legal"},
        {&AppLocalizations::refresh, u"Refresh"},
        {&AppLocalizations::refreshNow, u"Refresh now"},
        {&AppLocalizations::deinterlace, u"Deinterlace"},
        {&AppLocalizations::signInToGetTheBest, u"Log into your account and take advantage to the best the app has to offer"},
        {&AppLocalizations::signOut, u"Sign out"},
        {&AppLocalizations::register_, u"Register"},
        {&AppLocalizations::forgottenPassword, u"Forgotten password"},
        {&AppLocalizations::oneStreamCredentials, u"1-Stream credentials"},
        {&AppLocalizations::signInWithApple, u"Sign in with Apple"},
        {&AppLocalizations::signInWithGoogle, u"Sign in with Google"},
        {&AppLocalizations::syncPlaylistWithCloud, u"Sync this playlist with Vireo cloud"},
        {&AppLocalizations::myPlaylists, u"My playlists"},
        {&AppLocalizations::trailer, u"Trailer"},
        {&AppLocalizations::editPlaylist, u"Edit playlist"},
        {&AppLocalizations::timeOffset, u"Time offset"},
        {&AppLocalizations::hiddenElements, u"Hidden elements"},
        {&AppLocalizations::selectAll, u"Select all"},
        {&AppLocalizations::orSeparator, u"Or"},
        {&AppLocalizations::information, u"Information"},
        {&AppLocalizations::loading, u"Loading"},
        {&AppLocalizations::movies, u"Movies"},
        {&AppLocalizations::tvShows, u"Tv shows"},
        {&AppLocalizations::saveToCloudQuestion, u"Do you want to save this playlist in your cloud data ?"},
        {&AppLocalizations::addPlaylistFirst, u"Before you can use the app, you need to add a playlist"},
        {&AppLocalizations::deselectAll, u"Deselect all"},
        {&AppLocalizations::seeAll, u"See all"},
        {&AppLocalizations::crewAndCasting, u"Crew & casting"},
        {&AppLocalizations::signInToSavePlaylists, u"Log in to your account to save & restore  playlists with Vireo cloud"},
        {&AppLocalizations::epgSources, u"Epg sources"},
        {&AppLocalizations::addSource, u"Add a source"},
        {&AppLocalizations::home, u"Home"},
        {&AppLocalizations::trendingTvShows, u"Trending tv shows"},
        {&AppLocalizations::trendingMovies, u"Trending movies"},
        {&AppLocalizations::username, u"Username"},
        {&AppLocalizations::categories, u"Categories"},
        {&AppLocalizations::nextEpisode, u"Next episode"},
        {&AppLocalizations::m3uUrlRule, u"The url must start with http:// or https:// & must contain parameters [username] & [password]"},
        {&AppLocalizations::history, u"History"},
        {&AppLocalizations::port, u"Port"},
        {&AppLocalizations::host, u"Host"},
        {&AppLocalizations::mail, u"Mail"},
        {&AppLocalizations::signIn, u"Sign in"},
        {&AppLocalizations::playerSettings, u"Player settings"},
        {&AppLocalizations::removeSource, u"Remove source"},
        {&AppLocalizations::editSource, u"Edit source"},
        {&AppLocalizations::catchupNotAvailable, u"Catchup not available"},
        {&AppLocalizations::appInfo, u"App info"},
        {&AppLocalizations::deletePlaylist, u"Delete playlist"},
        {&AppLocalizations::updatingApp, u"Updating app"},
        {&AppLocalizations::myDevices, u"My devices"},
        {&AppLocalizations::category, u"Category"},
        {&AppLocalizations::addGroup, u"Add a group"},
        {&AppLocalizations::preferences, u"Preferences"},
        {&AppLocalizations::doNotLeaveApp, u"Please do not leave the application during the operation"},
        {&AppLocalizations::details, u"Details"},
        {&AppLocalizations::live, u"Live"},
        {&AppLocalizations::confirmation, u"Confirmation"},
        {&AppLocalizations::features, u"Features"},
        {&AppLocalizations::seeMore, u"See more"},
        {&AppLocalizations::credits, u"Credits"},
        {&AppLocalizations::xcCredentials, u"XC credentials"},
        {&AppLocalizations::welcome, u"Welcome to Vireo"},
        {&AppLocalizations::yes, u"Yes"},
        {&AppLocalizations::selectGroup, u"Select a group"},
        {&AppLocalizations::recentlyAdded, u"Recently added"},
        {&AppLocalizations::noDescription, u"No description"},
        {&AppLocalizations::password, u"Password"},
        {&AppLocalizations::addPlaylist, u"Add a playlist"},
        {&AppLocalizations::submit, u"Submit"},
        {&AppLocalizations::selectPlaylist, u"Select a playlist"},
        {&AppLocalizations::playlistLoad, u"Playlist load"},
        {&AppLocalizations::playlistReadyToLoad, u"Your playlist is ready to be loaded.\nYou can exclude the content you don't want to load"},
        {&AppLocalizations::legalNotice, u"Thank you for using Vireo\n\nVireo is a player capable of playing your xc and M3U playlists\n\nThe application is designed to be used with own or user-created playlist with legal content\n\nYou are responsible for verifying that your created playlists are legal and that you have all rights to use them."},
        {&AppLocalizations::addToMyList, u"Add to my list"},
        {&AppLocalizations::myAccount, u"My Vireo account"},
        {&AppLocalizations::myList, u"My list"},
        {&AppLocalizations::noProgramFound, u"No program found"},
        {&AppLocalizations::watch, u"Watch"},
        {&AppLocalizations::playlistName, u"Playlist name"},
        {&AppLocalizations::resumeFromBeginning, u"Resume from beginning"},
        {&AppLocalizations::removeFromMyList, u"Remove from my list"},
        {&AppLocalizations::refreshInterval, u"Refresh interval"},
        {&AppLocalizations::maybeLater, u"Maybe later"},
        {&AppLocalizations::recentlyWatched, u"Recently Watched"},
        {&AppLocalizations::liveTvChannels, u"Live TV channels"},
        {&AppLocalizations::liveTv, u"Live TV"},
        {&AppLocalizations::resumeWatching, u"Resume watching"},
        {&AppLocalizations::epg, u"Epg"},
        {&AppLocalizations::more, u"More"},
        {&AppLocalizations::originalName, u"Original name: "},
        {&AppLocalizations::email, u"Email"},
        {&AppLocalizations::saveYourHistory, u"Save your history, watchlist & groups and synchronize it with all your devices"},
        {&AppLocalizations::cloudHeading, u"Cloud synchronisation"},
        {&AppLocalizations::userIdCopied, u"User ID copied"},
        {&AppLocalizations::cloudNotConfigured, u"Cloud sign-in is not configured in this build"},
        {&AppLocalizations::legalPagesMissing, u"This build has no address for the legal pages"},
        {&AppLocalizations::colorHue, u"Hue"},
        {&AppLocalizations::colorOpacity, u"Opacity"},
        {&AppLocalizations::guideUrlRule, u"The address must start with http:// or https:// and name a host"},
        {&AppLocalizations::googleNotConfigured, u"Google sign-in is not configured in this build"},
        {&AppLocalizations::appleNotConfigured, u"Apple sign-in is not configured in this build"},
    };
    // Stops the build when a row is added or dropped without changing this number. It counts rows
    // only: a getter listed twice in place of another would still add up to 127.
    static_assert(std::size(cases) == 127);
    const auto en = language(u"en");
    // The loop uses EXPECT, so one run reports every text that differs and not just the first. The
    // raw pointer is taken with get() because unique_ptr has no ->* operator, and the parentheses
    // around the member access are needed because a call binds tighter than ->*.
    for (const GetterCase& c : cases)
        EXPECT_EQ((en.get()->*c.get)(), QString::fromUtf16(c.text));
}

// Spot checks outside English. Four rows expect the same word as the English table: "Home" in it,
// "Deinterlace" and "Epg" in tr, and "Legal" in pt. The pt row "EPG" differs from English in case
// alone, so it fails if pt falls back to "Epg". The last four rows expect translated words and
// fail if a language answers in English.
TEST(AppLocalizationsTexts, FixedTextsTheOtherLanguagesBorrow) {
    // GetterCase has no room for a language, so this local type adds one per row. The view refers
    // to a literal and stays valid for the whole test.
    struct Case {
        QStringView language;
        Getter get;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"it", &AppLocalizations::home, u"Home"},
        {u"tr", &AppLocalizations::deinterlace, u"Deinterlace"},
        {u"pt", &AppLocalizations::legal, u"Legal"},
        {u"pt", &AppLocalizations::epg, u"EPG"},
        {u"tr", &AppLocalizations::epg, u"Epg"},
        {u"de", &AppLocalizations::cancel, u"Abbrechen"},
        {u"fr", &AppLocalizations::welcome, u"Bienvenue sur Vireo"},
        {u"es", &AppLocalizations::yes, u"Sí"},
        {u"tr", &AppLocalizations::cancel, u"İptal"},
    };
    // Texts are made anew for each row and freed at the end of its turn, which lets the rows mix
    // languages in any order. The call to language() reaches the helper above; the member of the
    // same name is visible only through c.
    for (const Case& c : cases) {
        const auto texts = language(c.language);
        // The language is added to the message because a word such as "Epg" would not tell which
        // row failed.
        EXPECT_EQ((texts.get()->*c.get)(), QString::fromUtf16(c.text)) << c.language.toString().toStdString();
    }
}

// One message with its arguments already filled in, and the text expected from each of the seven
// languages. Unlike the fixed texts, the messages differ in the number and type of their
// arguments, so no single member pointer type fits them all.
struct MessageCase {
    // Appears only in the failure message. It repeats the arguments by hand, so change it together
    // with the call.
    const char* name;
    // Takes the texts by reference, so the same row can be run against one language after another.
    std::function<QString(const AppLocalizations&)> call;
    // de, en, es, fr, it, pt, tr
    std::array<const char16_t*, 7> texts;
};

// Runs ten messages in seven languages, seventy comparisons in all. Leading spaces are pinned
// where they occur: secondsLabel(30) is " 30 Sekunden" in de but "30 seconds" in en. The de text
// of minutesRemaining has an ordinary space followed by a no-break space, written as an escape
// because the two look alike in an editor.
TEST(AppLocalizationsTexts, MessagesInEveryLanguage) {
    // The position in this list picks the expected text in each row, so both must keep the same
    // order. Index 3 is fr, for which daysLabel(7) expects "7 jours"; index 4 is it, which expects
    // " 7 giorni". A row with fewer than seven texts still compiles and leaves null pointers at
    // its end, so fill in all seven.
    const std::array<QStringView, 7> codes{u"de", u"en", u"es", u"fr", u"it", u"pt", u"tr"};
    // Where a message takes two numbers they differ, so swapped arguments show up. The order is
    // not the same everywhere: resumeSeasonEpisode(4, 2) takes the episode first and gives S2E4,
    // while seasonEpisodeShort(3, 12) takes the season first and gives S3E12.
    const MessageCase cases[] = {
        {"minutesRemaining 42", [](const AppLocalizations& l) { return l.minutesRemaining(42); },
         {u"42 \u00a0Minuten verbleiben", u"42 minutes remaining", u"42 minutos restantes", u"42 minutes restantes",
          u"42 minuti restanti", u"42 minutos restantes", u"42 dakika kaldı"}},
        {"resumeSeasonEpisode episode 4 season 2", [](const AppLocalizations& l) { return l.resumeSeasonEpisode(4, 2); },
         {u"Fortsetzen: S2E4", u"Resume: S2E4", u"Reanudar: S2E4", u"Reprendre: S2E4", u"Riprendere: S2E4",
          u"Retomar: S2E4", u"Devam: S2E4"}},
        {"secondsLabel 30", [](const AppLocalizations& l) { return l.secondsLabel(30); },
         {u" 30 Sekunden", u"30 seconds", u" 30 segundos", u"30 secondes", u" 30 secondi", u" 30 segundos",
          u" 30 saniye"}},
        {"platformLabel windows", [](const AppLocalizations& l) { return l.platformLabel(QStringLiteral("windows")); },
         {u"Plattform: windows", u"Platform: windows", u"Plataforma: windows", u"Plateforme: windows",
          u"Piattaforma : windows", u"Plataforma: windows", u"Platform: windows"}},
        {"seasonEpisodeShort 3 12", [](const AppLocalizations& l) { return l.seasonEpisodeShort(3, 12); },
         {u"S3E12", u"S3E12", u"S3E12", u"S3E12", u"S3E12", u"S3E12", u"S3E12"}},
        {"seasonLabel 5", [](const AppLocalizations& l) { return l.seasonLabel(5); },
         {u"Staffel 5", u"Season 5", u"Temporada 5", u"Saison 5", u"Stagione 5", u"Temporada 5", u"Sezon 5"}},
        {"daysLabel 7", [](const AppLocalizations& l) { return l.daysLabel(7); },
         {u" 7 Tage", u"7 days", u" 7 días", u"7 jours", u" 7 giorni", u" 7 dias", u" 7 gün"}},
        {"seasonEpisode 1 10", [](const AppLocalizations& l) { return l.seasonEpisode(1, 10); },
         {u"Staffel 1 Folge 10", u"Season 1 Episode 10", u"Temporada 1 Episodio 10", u"Saison 1 épisode 10",
          u"Stagione 1 Episodio 10", u"Temporada 1 Episódio 10", u"Sezon 1 Bölüm 10"}},
        {"appVersionLabel 2.5.0", [](const AppLocalizations& l) { return l.appVersionLabel(QStringLiteral("2.5.0")); },
         {u"App-Version: 2.5.0", u"App version: 2.5.0", u"Versión de la aplicación: 2.5.0",
          u"Version de l'application: 2.5.0", u"Versione dell'app: 2.5.0", u"Versão do aplicativo: 2.5.0",
          u"Uygulama sürümü: 2.5.0"}},
        {"playlistNotRefreshed Sport 36", [](const AppLocalizations& l) { return l.playlistNotRefreshed(QStringLiteral("Sport"), 36); },
         {u"Die Playlist Sport wurde seit 36 Stunden nicht aktualisiert.\n Möchten Sie es jetzt aktualisieren?",
          u"The playlist Sport hasn't been refreshed since 36 hours.\n Would you like to refresh it now ?",
          u"La lista de reproducción Sport no se ha actualizado desde 36 horas.\n ¿Te gustaría actualizarlo ahora?",
          u"La playlist Sport n'a pas été actualisé depuis 36 heures.\n Souhaitez-vous lancer une actualisation maintenant ?",
          u"La playlist Sport non è stata aggiornata da 36 ore.\n Vuoi aggiornarlo ora?",
          u"A playlist Sport não é atualizada há 36 horas.\n Deseja atualizá-lo agora?",
          u" Sport oynatma listesi, 36 saatten beri yenilenmedi.\n Şimdi yenilemek ister misiniz?"}},
    };
    // Languages are the outer loop, so each set of texts is made once and serves all the messages.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const auto texts = language(codes[i]);
        // A failure names both the message and the language, since several languages share a text:
        // "S3E12" is the same in all seven.
        for (const MessageCase& c : cases)
            EXPECT_EQ(c.call(*texts), QString::fromUtf16(c.texts[i]))
                << c.name << " in " << codes[i].toString().toStdString();
    }
}

// Pins how numbers are written into the messages: bare digits without grouping, and one wording
// whatever the count. Adding plural forms or locale-aware number formatting would break these
// expectations.
TEST(AppLocalizationsTexts, NumbersArePlainDecimalsWithOneWording) {
    const auto en = language(u"en");
    const auto de = language(u"de");
    // One day still reads "days" in en and "Tage" in de, where the leading space stays as well.
    EXPECT_EQ(en->daysLabel(1), u"1 days");
    EXPECT_EQ(de->daysLabel(1), u" 1 Tage");
    // Zero is written out like any other number and gets no wording of its own.
    EXPECT_EQ(en->minutesRemaining(0), u"0 minutes remaining");
    EXPECT_EQ(en->minutesRemaining(125), u"125 minutes remaining");
    // Seven digits would show a thousands separator, as in 1,234,567, if the number went through
    // locale formatting.
    EXPECT_EQ(en->minutesRemaining(1234567), u"1234567 minutes remaining");
    // A negative count is neither clamped to zero nor refused; the minus sign goes into the text.
    EXPECT_EQ(en->minutesRemaining(-5), u"-5 minutes remaining");
    // The same rule for a number in the middle of a sentence that also takes a name: 495000 stays
    // ungrouped.
    EXPECT_EQ(en->playlistNotRefreshed(QStringLiteral("A"), 495000),
              u"The playlist A hasn't been refreshed since 495000 hours.\n Would you like to refresh it now ?");
}

// The name of a playlist can hold anything, including text that looks like a placeholder. It has
// to come out as it went in, whatever is filled in after it.
TEST(AppLocalizationsTexts, TextArgumentsAreInsertedUnchanged) {
    const auto tr = language(u"tr");
    // Holds a named placeholder, a QString::arg marker, a backslash followed by the letter n, and
    // a tag. With chained arg() calls the name would go in first, and the next call would then
    // replace the %1 inside it with 2, leaving the marker meant for the hours unfilled.
    const QString name = QStringLiteral("{hours} %1 \\n <b>");
    // The expected text has both kinds of "\n": the doubled backslash from the name stays two
    // characters, while the one after "yenilenmedi." is a real line break from the message itself.
    EXPECT_EQ(tr->playlistNotRefreshed(name, 2),
              QString::fromUtf16(u" {hours} %1 \\n <b> oynatma listesi, 2 saatten beri yenilenmedi.\n Şimdi yenilemek ister misiniz?"));
    // A null string is inserted as nothing, and the label keeps its colon and its trailing space.
    EXPECT_EQ(tr->platformLabel(QString()), u"Platform: ");
}

// Walks the list of codes the application offers, so a code added there without texts fails here.
// Comparing localeName with the code catches a code that was wired to the texts of another
// language.
TEST(AppLocalizationsTexts, EveryLanguageHasEveryTextAndNamesItself) {
    for (std::u16string_view code : kAppLanguageCodes) {
        const auto texts = language(QStringView(code));
        EXPECT_EQ(texts->localeName(), QStringView(code));
        EXPECT_FALSE(texts->noProgramFound().isEmpty());
    }
    // These two calls go to the factory directly, because language() would record a failure for
    // the null they expect. An unknown language gives null, with no fallback to English.
    EXPECT_EQ(makeAppLocalizations(u"zh"), nullptr);
    // The code is matched whole: pt has texts, but pt_BR gives null. A caller holding a full
    // locale name must cut it down to the language first.
    EXPECT_EQ(makeAppLocalizations(u"pt_BR"), nullptr);
}

} // namespace
} // namespace vireo
