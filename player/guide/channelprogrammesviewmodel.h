#pragma once

#include "player/guide/dayformat.h"
#include "player/guide/guidedeps.h"
#include "ui/rowchanges.h"

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The programmes of one day of ChannelProgrammesViewModel; another day or channel changes the
// rows in place.
class ProgrammeListModel : public RowChangesModel {
    Q_OBJECT
public:
    enum Role { Title = Qt::UserRole + 1, Times, Description, Running, Catchup };
    using RowChangesModel::RowChangesModel;
    void set(Channel channel, QList<EpgProgram> programmes, std::function<qint64()> now, QString noDescription);
    const QList<EpgProgram>& programmes() const { return m_programmes; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    Channel m_channel;
    QList<EpgProgram> m_programmes;
    std::function<qint64()> m_now;
    QString m_noDescription;
};

// The programmes of one channel, one day at a time: days keyed by the UTC date of each start in
// the "MMMEd" form of the interface language, in the order they first occur. The list opens at
// the programme on air: its day is selected and its row is the one the view shows first. An
// answer for a channel the view no longer shows is dropped.
class ChannelProgrammesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the live-TV screen")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(QStringList days READ days NOTIFY daysChanged FINAL)
    Q_PROPERTY(int selectedDay READ selectedDay WRITE setSelectedDay NOTIFY selectedDayChanged FINAL)
    Q_PROPERTY(QAbstractListModel* programmes READ programmes CONSTANT FINAL)
    Q_PROPERTY(int airingRow READ airingRow NOTIFY listShown FINAL)

public:
    ChannelProgrammesViewModel(GuideDeps deps, QString noDescription, QObject* parent = nullptr);

    // Loads the channel's programmes unless it is the one loaded.
    void setChannel(const Channel& channel);
    const std::optional<Channel>& channel() const { return m_channel; }

    bool loading() const { return m_loading; }
    QStringList days() const { return m_dayKeys; }
    int selectedDay() const { return m_selectedDay; }
    void setSelectedDay(int day);
    QAbstractListModel* programmes() { return &m_list; }
    // The row of the selected day to show first: the programme on air, else the first that has
    // not ended; -1 when the day has none of them.
    int airingRow() const { return m_airingRow; }

    // Opens the details of a programme of the selected day (GuideDeps::openProgramme).
    Q_INVOKABLE void openDetails(int row);

signals:
    void loadingChanged();
    void daysChanged();
    void selectedDayChanged();
    // The list of the selected day was (re)filled.
    void listShown();

private:
    void showDay();
    // The day of the programme on air, else of the first that has not ended, else the first day.
    int airingDay() const;

    GuideDeps m_deps;
    QString m_noDescription;
    DayFormat m_dayFormat;
    std::optional<Channel> m_channel;
    quint64 m_generation = 0;
    bool m_loading = false;
    QStringList m_dayKeys;
    QList<QList<EpgProgram>> m_dayLists;
    int m_selectedDay = -1;
    int m_airingRow = -1;
    ProgrammeListModel m_list;
};

// Groups programmes under the day key of each start, keeping the list's order inside each group
// and the order in which the keys first occur.
std::pair<QStringList, QList<QList<EpgProgram>>> groupByDay(const QList<EpgProgram>& programmes, const DayFormat& format);

} // namespace vireo
