// A local Xtream codes server with a generated catalogue, for people and benchmarks:
//   vireo_fake_xtream --port 8080 --channels 2000 --movies 500 --series 200 --categories 20
// then add http://127.0.0.1:8080 with user "user" and password "pass" as a playlist.
#include "tests/fakes/xtream/fakemediafiles.h"
#include "tests/fakes/xtream/fakextreamserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>

// Sets up in a fixed order: options, credentials, clips, listening, catalogue, then the event
// loop. A failure to write the clips or to listen ends the run with 1 before anything is
// announced.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fake Xtream codes server on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption port({QStringLiteral("p"), QStringLiteral("port")}, QStringLiteral("Port (0: any free port)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption channels(QStringLiteral("channels"), QStringLiteral("Live channels."), QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption movies(QStringLiteral("movies"), QStringLiteral("Movies."), QStringLiteral("n"), QStringLiteral("500"));
    const QCommandLineOption series(QStringLiteral("series"), QStringLiteral("Series."), QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption categories(QStringLiteral("categories"), QStringLiteral("Categories per kind."), QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name."), QStringLiteral("name"), QStringLiteral("user"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Password."), QStringLiteral("text"), QStringLiteral("pass"));
    // Has no default value, so isSet() decides between the given folder and one under the system's
    // temporary folder.
    const QCommandLineOption media(QStringLiteral("media"), QStringLiteral("Folder for the generated clips."), QStringLiteral("dir"));
    const QCommandLineOption noMedia(QStringLiteral("no-media"), QStringLiteral("Serve no video (skips ffmpeg)."));
    parser.addOptions({port, channels, movies, series, categories, user, password, media, noMedia});
    // Ends the process itself after --help or an unknown option, so the code below sees only
    // options that parsed.
    parser.process(app);

    // Declared after the application object, so it is destroyed first, while Qt's event handling
    // still exists.
    vireo::test::FakeXtreamServer server;
    server.setCredentials(parser.value(user), parser.value(password));
    // With --no-media neither the media folder nor the live loop is set, and no clips are written.
    if (!parser.isSet(noMedia)) {
        const QString dir = parser.isSet(media)
            ? parser.value(media)
            : QDir::tempPath() + QStringLiteral("/vireo-fake-xtream-media");
        QString error;
        if (!vireo::test::writeFakeMediaFiles(dir, 30, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        server.setMediaDir(dir);
        // The same 30 as the clip length passed to writeFakeMediaFiles. The loop takes its pace
        // from it, so change both together.
        server.setLiveLoop(true, 30);
    }
    // toUShort() gives 0 for text that is no number or exceeds 65535, and 0 asks for any free
    // port: 8080 stays 8080, 70000 becomes 0.
    if (server.start(parser.value(port).toUShort()) == 0) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(port)));
        return 1;
    }
    // Can follow start() because requests are handled on this thread, and none is until exec()
    // runs the event loop.
    server.setCatalogue({parser.value(channels).toInt(), parser.value(movies).toInt(), parser.value(series).toInt(),
                         parser.value(categories).toInt()});
    // Printed after start() because the base URL shows the port really in use, which matters when
    // 0 was asked for.
    std::printf("Fake Xtream server at %s (user \"%s\", password \"%s\")\n", qPrintable(server.baseUrl().toString()),
                qPrintable(server.user()), qPrintable(server.password()));
    // Output to a pipe or file is buffered, and exec() doesn't return while the server runs, so
    // without the flush a script waiting for the address would not see it.
    std::fflush(stdout);
    return app.exec();
}
