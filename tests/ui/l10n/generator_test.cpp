// The table check that stops the build: missing texts and wrong placeholders are errors.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CheckRun {
    int exitCode;
    QString errors;
};

// Runs the generator script on a table written to a temporary file, which is removed on return.
// EXPECT is used because ASSERT needs a function that returns void; after a failed start the
// function therefore still goes on to its return.
CheckRun check(const QString& table) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.json"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(table.toUtf8());
    // Closing flushes the text to the file; the script could otherwise read a table cut short.
    file.close();
    QProcess process;
    process.start(QStringLiteral(VIREO_PYTHON), {QStringLiteral(VIREO_L10N_GENERATOR), QStringLiteral("--check"), path});
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

QString table(const QString& texts, const QString& messages) {
    // Both arguments are members without outer braces. The two-argument form of arg fills %1 and
    // %2 in one pass, so a %2 inside texts would stay as it is.
    return QStringLiteral(R"({"languages": ["de", "en"], "texts": {%1}, "messages": {%2}})").arg(texts, messages);
}

// The valid halves of a table. A case below usually replaces one and keeps the other, so the
// reported fault is the one put in.
const QString kText = QStringLiteral(R"("home": {"de": "Startseite", "en": "Home"})");
const QString kMessage =
    QStringLiteral(R"("daysLabel": {"params": ["int days"], "de": " {days} Tage", "en": "{days} days"})");

TEST(TextTableCheck, ASoundTablePasses) {
    EXPECT_EQ(check(table(kText, kMessage)).exitCode, 0);
    // The project's own table goes through the same check, so a fault in it fails here with the
    // script's message.
    QFile real(QStringLiteral(VIREO_L10N_TABLE));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const CheckRun run = check(QString::fromUtf8(real.readAll()));
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
}

TEST(TextTableCheck, FaultsStopTheBuild) {
    struct Case {
        const char* fault;
        QString table;
        const char* error;
    };
    // Two cases look alike: "a key used twice" has one key in both texts and messages, while "a
    // duplicate member" repeats it within one object, where Python's JSON reader would by default
    // silently keep the last value. In the placeholder cases, {tage} is undeclared because params
    // names days, and "Tage" alone loses the number.
    const Case cases[] = {
        {"a language lacks a text", table(R"("home": {"en": "Home"})", kMessage),
         "text 'home': language 'de' has no text"},
        {"a language lacks a message",
         table(kText, R"("daysLabel": {"params": ["int days"], "en": "{days} days"})"),
         "message 'daysLabel': language 'de' has no text"},
        {"an unknown language", table(R"("home": {"de": "Startseite", "en": "Home", "fr": "Accueil"})", kMessage),
         "text 'home': unknown language 'fr'"},
        {"an empty text", table(R"("home": {"de": "", "en": "Home"})", kMessage),
         "text 'home': the 'de' text is empty"},
        {"an undeclared placeholder",
         table(kText, R"("daysLabel": {"params": ["int days"], "de": " {tage} Tage", "en": "{days} days"})"),
         "message 'daysLabel' (de): undeclared placeholder {tage}"},
        {"a missing placeholder",
         table(kText, R"("daysLabel": {"params": ["int days"], "de": "Tage", "en": "{days} days"})"),
         "message 'daysLabel' (de): placeholder {days} is missing"},
        {"an unmatched brace",
         table(kText, R"("daysLabel": {"params": ["int days"], "de": "{days} Tage}", "en": "{days} days"})"),
         "message 'daysLabel' (de): unmatched brace"},
        {"a placeholder in a fixed text", table(R"("home": {"de": "Start {x}", "en": "Home"})", kMessage),
         "text 'home' (de): a fixed text has no placeholders"},
        {"an unknown parameter type",
         table(kText, R"("daysLabel": {"params": ["float days"], "de": " {days} Tage", "en": "{days} days"})"),
         "message 'daysLabel': bad parameter 'float days'"},
        {"a message without parameters", table(kText, R"("daysLabel": {"de": "Tage", "en": "days"})"),
         "message 'daysLabel': 'params' must list its placeholders"},
        {"a key used twice", table(kText, R"("home": {"params": ["int days"], "de": "{days}", "en": "{days}"})"),
         "message 'home': the key is used twice"},
        {"a duplicate member", table(kText + ", " + kText, kMessage), "duplicate key 'home'"},
        {"a key that is no identifier", table(R"("Home page": {"de": "Start", "en": "Home"})", kMessage),
         "a key is a lowerCamelCase identifier"},
        {"broken JSON", QStringLiteral(R"({"languages": ["de")"), "not valid JSON"},
    };
    for (const Case& c : cases) {
        const CheckRun run = check(c.table);
        // An uncaught Python exception also exits with 1, so the message is compared as well to
        // show that the fault itself was found.
        EXPECT_EQ(run.exitCode, 1) << c.fault;
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.error))) << c.fault << ": " << run.errors.toStdString();
    }
}

} // namespace
