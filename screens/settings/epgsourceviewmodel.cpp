/*
 * Backs two pages for guide sources: one that adds a source and one that shows, edits, downloads
 * and deletes a stored one. Both subscribe to the service's list of sources, the first to learn
 * the ids in use, the second to find its own source by id. Edits go one way round: a setter sends
 * a changed copy to the service, and the page's fields move only when the list comes back through
 * onSources. Download state arrives separately, from the task manager's progress list. The free
 * functions at the top hold the text and address rules used by the pages.
 */
#include "screens/settings/epgsourceviewmodel.h"

#include "core/epg/recordid.h"
#include "ui/dialogs/dialoghost.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

namespace vireo {

using namespace std::chrono;
using days = duration<qint64, std::ratio<86400>>;

// The captured group keeps the separator and the key as typed, and the value is dropped up to the
// next & or #: "?username=a&password=b&x=1" becomes "?username=a&password=••••&x=1". Because ? or
// & must stand right before the key, "oldpassword=b" is left as it is.
QString withPasswordHidden(const QString& address) {
    static const QRegularExpression password(QStringLiteral("([?&]password=)[^&#]*"), QRegularExpression::CaseInsensitiveOption);
    QString shown = address;
    return shown.replace(password, QStringLiteral("\\1••••"));
}

// The sign comes from the whole offset, since the hours alone can lose it: -30 minutes gives 0
// hours and -30 minutes, written "-00:30". For -90 minutes the hours are -1 and the rest is -90 +
// 60 = -30, written "-01:30".
QString formatOffset(microseconds offset) {
    const qint64 hoursSigned = duration_cast<hours>(offset).count(); // truncated towards zero
    const qint64 minutes = duration_cast<std::chrono::minutes>(offset).count() - 60 * hoursSigned;
    return QStringLiteral("%1%2:%3")
        .arg(offset.count() < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(hoursSigned), 2, 10, QLatin1Char('0'))
        .arg(qAbs(minutes), 2, 10, QLatin1Char('0'));
}

// Text without a scheme, such as "guide.example/epg.xml", is refused, as is an address with an
// empty host. StrictMode keeps QUrl from repairing a malformed address and accepting it.
bool isGuideSourceUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// The same list feeds the page's choices and the checks in the setters, so a value that is offered
// is also accepted.
QList<int> guideSourceDayChoices() { return {1, 2, 3, 4, 5, 6, 7}; }

AddEpgSourceViewModel::AddEpgSourceViewModel(std::shared_ptr<EpgService> sources, DialogHost* dialogs, QObject* parent)
    : QObject(parent), m_sources(std::move(sources)), m_dialogs(dialogs) {
    // The ids in use, so a new source never takes the id of a stored one.
    m_subscriptions += m_sources->watchSources()->subscribe(this, [this](const QList<EpgSource>& list) {
        // Each delivery replaces the previous ids, so those of deleted sources become free again.
        m_takenIds.clear();
        for (const EpgSource& s : list) m_takenIds.append(s.id);
    });
}

bool AddEpgSourceViewModel::canSave() const { return !m_name.isEmpty() && isGuideSourceUrl(m_url); }

void AddEpgSourceViewModel::setName(const QString& name) {
    if (name == m_name) return;
    // Taken before the field changes, so that canSaveChanged is emitted only when the answer
    // flips, not on each keystroke.
    const bool could = canSave();
    m_name = name;
    emit nameChanged();
    if (canSave() != could) emit canSaveChanged();
}

void AddEpgSourceViewModel::setUrl(const QString& url) {
    if (url == m_url) return;
    const bool could = canSave();
    m_url = url;
    emit urlChanged();
    if (canSave() != could) emit canSaveChanged();
}

void AddEpgSourceViewModel::save() {
    // The busy check stops a second press from storing the same entry again under another id while
    // the first save is pending.
    if (m_busy || !canSave()) return;
    m_busy = true;
    emit busyChanged();
    EpgSource source;
    source.id = newUniqueRecordId([this](const QString& id) { return m_takenIds.contains(id); });
    source.url = m_url;
    source.name = m_name;
    source.history = days(5);
    source.refreshInterval = days(2);
    source.offset = milliseconds(0);
    source.lastRefresh = 0;
    thenOn(m_sources->saveSource(source), this, [this](const Result<Unit>& result) {
        // Cleared on both outcomes and before saved() or failed(), so after a failure the user can
        // correct the entry and save again.
        m_busy = false;
        emit busyChanged();
        if (result.isSuccess()) {
            emit saved();
            return;
        }
        emit failed(result.error().message());
        // The dialog host is held by a QPointer, which turns null if the host is destroyed before
        // the save ends.
        if (m_dialogs) showFailureDialog(*m_dialogs, result.error());
    });
}

EpgSourceViewModel::EpgSourceViewModel(QString sourceId, std::shared_ptr<EpgService> sources,
                                       std::shared_ptr<TaskManager> tasks, QLocale locale, QObject* parent)
    : QObject(parent), m_sourceId(std::move(sourceId)), m_sources(std::move(sources)), m_tasks(std::move(tasks)),
      m_locale(std::move(locale)) {
    m_subscriptions += m_sources->watchSources()->subscribe(this, [this](const QList<EpgSource>& l) { onSources(l); });
    m_subscriptions += m_tasks->progress()->subscribe(this, [this](const QList<TaskState>& l) { onProgress(l); });
}

// A source that is no longer in the list leaves m_source empty: found() turns false and the
// getters fall back to empty texts and zeros. An unchanged source emits nothing, so edits of other
// sources do not disturb the page.
void EpgSourceViewModel::onSources(const QList<EpgSource>& sources) {
    std::optional<EpgSource> found;
    for (const EpgSource& s : sources) {
        if (s.id == m_sourceId) {
            found = s;
            break;
        }
    }
    if (found == m_source) return;
    m_source = std::move(found);
    emit sourceChanged();
}

// The first task state for this source decides. With no such state, or one that has not failed,
// the reason becomes empty, so a new download clears the message of the last failure.
void EpgSourceViewModel::onProgress(const QList<TaskState>& states) {
    const TaskState* state = nullptr;
    for (const TaskState& s : states) {
        const auto* epg = std::get_if<RefreshEpg>(&s.task);
        if (epg && epg->sourceId == m_sourceId) {
            state = &s;
            break;
        }
    }
    const bool running = state && state->isRunning();
    const QString reason = state && state->isFailed() ? std::get<Failed>(state->status).reason.message() : QString();
    // The reason is updated before the refreshing flag, so a handler of refreshingChanged already
    // reads the outcome of the download that just ended.
    if (reason != m_failureReason) {
        m_failureReason = reason;
        emit failureReasonChanged();
    }
    if (running != m_refreshing) {
        m_refreshing = running;
        emit refreshingChanged();
    }
}

int EpgSourceViewModel::refreshIntervalDays() const {
    // The cast drops part days: a stored 36 hours reads as 1.
    return m_source ? int(duration_cast<days>(m_source->refreshInterval).count()) : 0;
}

int EpgSourceViewModel::historyDays() const {
    return m_source ? int(duration_cast<days>(m_source->history).count()) : 0;
}

QString EpgSourceViewModel::offsetText() const {
    return formatOffset(m_source ? duration_cast<microseconds>(m_source->offset) : microseconds(0));
}

QString EpgSourceViewModel::lastRefreshText() const {
    if (!m_source) return {};
    // lastRefresh counts milliseconds since the epoch; it is turned into local time before the
    // date and time are taken apart, as the date can differ between zones.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(m_source->lastRefresh).toLocalTime();
    return m_locale.toString(at.date(), QLocale::LongFormat) + QLatin1Char(' ') +
           m_locale.toString(at.time(), QStringLiteral("HH:mm"));
}

// Leaves m_source alone and does not wait for the result; the page changes when the service
// delivers the new list.
void EpgSourceViewModel::store(EpgSource source) { m_sources->saveSource(source); }

bool EpgSourceViewModel::setName(const QString& name) {
    if (!m_source || name.isEmpty()) return false;
    EpgSource copy = *m_source;
    copy.name = name;
    store(copy);
    return true;
}

bool EpgSourceViewModel::setUrl(const QString& url) {
    if (!m_source || !isGuideSourceUrl(url)) return false;
    EpgSource copy = *m_source;
    copy.url = url;
    store(copy);
    return true;
}

void EpgSourceViewModel::setRefreshIntervalDays(int value) {
    // Values outside 1 to 7 are ignored without a signal, as are edits made while the source is
    // not found.
    if (!m_source || !guideSourceDayChoices().contains(value)) return;
    EpgSource copy = *m_source;
    copy.refreshInterval = days(value);
    store(copy);
}

void EpgSourceViewModel::setHistoryDays(int value) {
    if (!m_source || !guideSourceDayChoices().contains(value)) return;
    EpgSource copy = *m_source;
    copy.history = days(value);
    store(copy);
}

void EpgSourceViewModel::decreaseOffset() {
    if (!m_source) return;
    EpgSource copy = *m_source;
    // Moves in quarter hours and may cross zero: from "00:00" one step down shows as "-00:15".
    copy.offset -= minutes(15);
    store(copy);
}

void EpgSourceViewModel::increaseOffset() {
    if (!m_source) return;
    EpgSource copy = *m_source;
    copy.offset += minutes(15);
    store(copy);
}

void EpgSourceViewModel::refreshNow() {
    // A second download of the same source while one runs only repeats it.
    if (!m_source || m_refreshing) return;
    m_tasks->enqueue(RefreshEpg::of(m_sourceId, microseconds(0)));
}

void EpgSourceViewModel::remove() {
    m_sources->deleteSource(m_sourceId);
    emit closeRequested();
}

} // namespace vireo
