#pragma once

#include "core/epg/epgservice.h"
#include "core/reactive/subscription.h"
#include "core/records/playlist.h"
#include "sources/tasks/taskmanager.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

namespace vireo {

class DialogHost;

// The text of a guide offset: "-" when negative, then hours and minutes as two digits each
// ("00:00", "01:30", "-00:30"); no plus sign.
QString formatOffset(std::chrono::microseconds offset);
// A guide address the user may store: http or https with a host.
bool isGuideSourceUrl(const QString& text);
// The address with the value of each password parameter of its query hidden ("••••").
QString withPasswordHidden(const QString& address);
// The days offered for a source's refresh interval and history.
QList<int> guideSourceDayChoices();

// The page that adds a guide source from a name and an address.
class AddEpgSourceViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged FINAL)

public:
    AddEpgSourceViewModel(std::shared_ptr<EpgService> sources, DialogHost* dialogs, QObject* parent = nullptr);

    QString name() const { return m_name; }
    QString url() const { return m_url; }
    bool busy() const { return m_busy; }
    // A name that is not empty and an address that isGuideSourceUrl accepts (neither trimmed).
    bool canSave() const;
    void setName(const QString& name);
    void setUrl(const QString& url);

    // Stores a new source (history 5 days, refresh every 2 days, no offset, never refreshed);
    // emits saved() on success, shows the failure dialog otherwise.
    Q_INVOKABLE void save();

signals:
    void nameChanged();
    void urlChanged();
    void busyChanged();
    void canSaveChanged();
    void saved();
    // The failure dialog was asked for (tests).
    void failed(const QString& message);

private:
    std::shared_ptr<EpgService> m_sources;
    QPointer<DialogHost> m_dialogs;
    QString m_name;
    QString m_url;
    bool m_busy = false;
    QStringList m_takenIds;
    SubscriptionList m_subscriptions;
};

// The page of one guide source: its fields, edits, a download on demand with its outcome, and
// deletion. Follows the stored source and the source's download task.
class EpgSourceViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    // The stored source's fields, all following each change of it.
    Q_PROPERTY(bool found READ found NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString name READ name NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString url READ url NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString shownUrl READ shownUrl NOTIFY sourceChanged FINAL)
    Q_PROPERTY(int refreshIntervalDays READ refreshIntervalDays NOTIFY sourceChanged FINAL)
    Q_PROPERTY(int historyDays READ historyDays NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString offsetText READ offsetText NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString lastRefreshText READ lastRefreshText NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString failureReason READ failureReason NOTIFY failureReasonChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)
    Q_PROPERTY(QList<int> dayChoices READ dayChoices CONSTANT FINAL)

public:
    // Dates are written in locale (the interface language's).
    EpgSourceViewModel(QString sourceId, std::shared_ptr<EpgService> sources, std::shared_ptr<TaskManager> tasks,
                       QLocale locale = QLocale(), QObject* parent = nullptr);

    bool found() const { return m_source.has_value(); }
    QString name() const { return m_source ? m_source->name : QString(); }
    QString url() const { return m_source ? m_source->url : QString(); }
    // The address as the page shows it: the value of a password parameter hidden (a provider's
    // guide address carries the account's password).
    QString shownUrl() const { return withPasswordHidden(url()); }
    int refreshIntervalDays() const;
    int historyDays() const;
    QString offsetText() const;
    // The date and time of the last download in local time, in the page's locale.
    QString lastRefreshText() const;
    QString failureReason() const { return m_failureReason; }
    bool refreshing() const { return m_refreshing; }
    static QList<int> dayChoices() { return guideSourceDayChoices(); }

    // Edits store a copy with one field replaced; the page follows the stored list. Empty texts
    // and addresses that isGuideSourceUrl rejects change nothing (false).
    Q_INVOKABLE bool setName(const QString& name);
    Q_INVOKABLE bool setUrl(const QString& url);
    Q_INVOKABLE void setRefreshIntervalDays(int days);
    Q_INVOKABLE void setHistoryDays(int days);
    Q_INVOKABLE void decreaseOffset();
    Q_INVOKABLE void increaseOffset();
    // Starts a download of the source; nothing while one runs.
    Q_INVOKABLE void refreshNow();
    // Deletes the source (not awaited) and emits closeRequested.
    Q_INVOKABLE void remove();

signals:
    void sourceChanged();
    void failureReasonChanged();
    void refreshingChanged();
    void closeRequested();

private:
    void onSources(const QList<EpgSource>& sources);
    void onProgress(const QList<TaskState>& states);
    void store(EpgSource source);

    QString m_sourceId;
    std::shared_ptr<EpgService> m_sources;
    std::shared_ptr<TaskManager> m_tasks;
    QLocale m_locale;
    std::optional<EpgSource> m_source;
    bool m_refreshing = false;
    QString m_failureReason;
    SubscriptionList m_subscriptions;
};

} // namespace vireo
