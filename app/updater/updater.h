#pragma once

#include "app/updater/processrunner.h"
#include "app/updater/releaseclient.h"
#include "app/updater/updatechip.h"
#include "ui/registrysingleton.h"

#include <QFuture>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace vireo {

// The update component: checks the latest release, offers it, downloads the installer with
// progress, verifies it and opens it. The chip and the dialog in the top bar read it.
class Updater : public QObject, public RegistrySingleton<Updater> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The state of the check and download, with what it found; all of it changes with the status.
    Q_PROPERTY(vireo::UpdateStatus::Value status READ status NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString currentVersion READ currentVersion NOTIFY currentVersionChanged FINAL)
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString changelog READ changelog NOTIFY statusChanged FINAL)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged FINAL)
    Q_PROPERTY(bool chipVisible READ chipVisible NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString chipLabel READ chipLabel NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString chipIcon READ chipIcon NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString chipTooltip READ chipTooltip NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString dialogTitle READ dialogTitle CONSTANT FINAL)
    Q_PROPERTY(QString dialogMessage READ dialogMessage CONSTANT FINAL)
    Q_PROPERTY(QString dialogNewVersion READ dialogNewVersion NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString dialogChangelogHeading READ dialogChangelogHeading CONSTANT FINAL)
    Q_PROPERTY(QString dialogLater READ dialogLater CONSTANT FINAL)
    Q_PROPERTY(QString dialogUpdateNow READ dialogUpdateNow CONSTANT FINAL)

public:
    struct Deps {
        ReleaseSource source;
        QNetworkAccessManager* network = nullptr;
        std::shared_ptr<ProcessRunner> runner;
        QString installerPath; // where the installer is kept ("Update.exe" in the data folder)
        std::chrono::milliseconds launchDelay{2000};
    };

    explicit Updater(Deps deps, QObject* parent = nullptr);

    UpdateStatus::Value status() const { return m_status; }
    QString currentVersion() const { return m_currentVersion; }
    QString latestVersion() const { return m_latestVersion; }
    QString changelog() const { return m_changelog; }
    double progress() const { return m_progress; } // 0..1, -1 while the size is unknown
    QString errorText() const { return m_errorText; }
    UpdateChipView chip() const { return buildUpdateChip(m_latestVersion, m_status); }
    bool chipVisible() const { return chip().visible; }
    QString chipLabel() const { return chip().label; }
    QString chipIcon() const { return chip().icon; }
    QString chipTooltip() const { return chip().tooltip; }
    QString dialogTitle() const { return QString::fromUtf8(UpdateDialogText::title); }
    QString dialogMessage() const { return QString::fromUtf8(UpdateDialogText::message); }
    QString dialogNewVersion() const { return QString::fromUtf8(UpdateDialogText::newVersionPrefix) + m_latestVersion; }
    QString dialogChangelogHeading() const { return QString::fromUtf8(UpdateDialogText::changelogHeading); }
    QString dialogLater() const { return QString::fromUtf8(UpdateDialogText::later); }
    QString dialogUpdateNow() const { return QString::fromUtf8(UpdateDialogText::updateNow); }

    // The running version; the first call starts the release check.
    void setCurrentVersion(const QString& version);

    Q_INVOKABLE void check();
    Q_INVOKABLE void dismiss();       // "Later"
    Q_INVOKABLE void startDownload(); // "Update Now"
    Q_INVOKABLE void pressChip();
    // Starts the downloaded installer without waiting for it; completes after the launch delay.
    QFuture<void> launchInstaller();
    Q_INVOKABLE void install() { launchInstaller(); }

signals:
    void statusChanged();
    void currentVersionChanged();
    void progressChanged();
    void updateDialogRequested();

private:
    void setStatus(UpdateStatus::Value status);
    void fail(const QString& message);

    Deps m_deps;
    ReleaseClient m_client;
    UpdateStatus::Value m_status = UpdateStatus::Idle;
    QString m_currentVersion;
    QString m_latestVersion;
    QString m_changelog;
    LatestRelease m_release;
    double m_progress = -1;
    QString m_errorText;
};

} // namespace vireo
