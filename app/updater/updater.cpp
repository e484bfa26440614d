/*
 * Drives an update from the version check to the start of the installer, with m_status as the
 * state that decides what is possible next. The first known application version triggers check, a
 * newer release leads to Available, and startDownload takes it to ReadyToInstall and launches the
 * installer. Failures of these steps go through fail, which leads to the Error status and its
 * retry chip. The release found by check is kept, since the download needs its version, size and
 * digest.
 */
#include "app/updater/updater.h"

#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QTimer>

namespace vireo {

// deps is moved from here, so the client is built from m_deps; this needs m_deps to be declared
// before m_client.
Updater::Updater(Deps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_client(m_deps.network, m_deps.source) {
    if (!m_deps.runner) m_deps.runner = std::make_shared<SystemProcessRunner>();
}

void Updater::setStatus(UpdateStatus::Value status) {
    m_status = status;
    emit statusChanged();
}

void Updater::fail(const QString& message) {
    // Set before the status, so that listeners of statusChanged already find the text.
    m_errorText = message;
    setStatus(UpdateStatus::Error);
}

void Updater::setCurrentVersion(const QString& version) {
    const bool first = m_currentVersion.isEmpty();
    m_currentVersion = version;
    emit currentVersionChanged();
    // Only the step from no version to a version starts a check; later changes just notify.
    if (first && !version.isEmpty()) check();
}

void Updater::check() {
    // Keeps a second request from running beside the first, and keeps a check from replacing
    // m_release during a download.
    if (m_status == UpdateStatus::Checking || m_status == UpdateStatus::Downloading) return;
    if (!m_deps.source.isConfigured()) {
        // Said once; the chip stays away.
        if (m_status != UpdateStatus::NotConfigured)
            appLogger().info(QStringLiteral("Updates are off in this build (it names no release source)"));
        setStatus(UpdateStatus::NotConfigured);
        return;
    }
    m_errorText.clear();
    setStatus(UpdateStatus::Checking);
    thenOn(m_client.fetchLatestRelease(), this, [this](const Result<LatestRelease>& result) {
        if (result.isFailure()) {
            fail(result.error().message());
            return;
        }
        m_release = result.value();
        // A release without a tag, or a current version that is not plain, counts as up to date.
        // The plain check has to come before compareVersions, which requires that form.
        const bool newer = m_release.version && isPlainVersion(m_currentVersion)
                           && compareVersions(*m_release.version, m_currentVersion) > 0;
        if (!newer) {
            setStatus(UpdateStatus::UpToDate);
            return;
        }
        m_latestVersion = *m_release.version;
        m_changelog = m_release.changelog.value_or(QString());
        setStatus(m_changelog.isEmpty() ? UpdateStatus::Available : UpdateStatus::AvailableWithChangelog);
    });
}

void Updater::dismiss() {
    if (m_status == UpdateStatus::Available || m_status == UpdateStatus::AvailableWithChangelog)
        setStatus(UpdateStatus::Dismissed);
}

void Updater::startDownload() {
    if (m_status != UpdateStatus::Available && m_status != UpdateStatus::AvailableWithChangelog) return;
    m_progress = -1;
    emit progressChanged();
    setStatus(UpdateStatus::Downloading);
    // The reply calls progress and can outlive this object, hence the guarded pointer instead of a
    // plain this.
    QPointer<Updater> self(this);
    auto progress = [self](qint64 received, qint64 total) {
        if (!self) return;
        // 512 of 2048 bytes gives 0.25; an unknown total gives -1.
        self->m_progress = total > 0 ? std::clamp(double(received) / double(total), 0.0, 1.0) : -1;
        emit self->progressChanged();
    };
    thenOn(m_client.downloadInstaller(m_latestVersion, m_release, m_deps.installerPath, progress), this,
           [this](const Result<QString>& result) {
               if (result.isFailure()) {
                   fail(result.error().message());
                   return;
               }
               m_progress = 1;
               emit progressChanged();
               // Must come before the launch: a failed launch sets Error, which a later
               // ReadyToInstall would overwrite.
               setStatus(UpdateStatus::ReadyToInstall);
               launchInstaller(); // opened as soon as the download completes
           });
}

void Updater::pressChip() {
    switch (chip().action) {
    case ChipAction::OpenUpdateDialog: emit updateDialogRequested(); break;
    case ChipAction::LaunchInstaller: launchInstaller(); break;
    // Starts again from the release request, also after a failed download or launch.
    case ChipAction::Retry: check(); break;
    case ChipAction::None: break;
    }
}

// The future finishes on failure as well, so success shows only in the status. On success it
// finishes after launchDelay.
QFuture<void> Updater::launchInstaller() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const QString program = QFileInfo(m_deps.installerPath).absoluteFilePath();
    if (!QFileInfo::exists(program) || !m_deps.runner->startDetached(program, {})) {
        appLogger().error(QStringLiteral("Cannot start the installer ") + program);
        fail(QStringLiteral("Cannot start the installer"));
        promise->finish();
        return promise->future();
    }
    QTimer::singleShot(m_deps.launchDelay, this, [promise] { promise->finish(); });
    return promise->future();
}

} // namespace vireo
