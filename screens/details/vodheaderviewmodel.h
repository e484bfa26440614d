#pragma once

#include "core/vod/vodservice.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace vireo {

// One page of the featured carousel: the item's large header. It shows the item without its
// pictures until start() (called once the carousel's first frame is drawn) reads the stored
// item: one with the movie database's details shows as it is; otherwise it shows without
// pictures while the movie database is asked, then with what that answers (the given item when
// it fails). Answers arriving after the header is gone change nothing.
class VodHeaderViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the featured row")
    Q_PROPERTY(QString title READ title NOTIFY shownChanged FINAL)
    Q_PROPERTY(QString backdrop READ backdrop NOTIFY shownChanged FINAL)
    Q_PROPERTY(QString logo READ logo NOTIFY shownChanged FINAL)
    Q_PROPERTY(QString text READ text NOTIFY shownChanged FINAL)
    Q_PROPERTY(bool finished READ finished NOTIFY shownChanged FINAL)

public:
    struct Deps {
        std::shared_ptr<MovieService> movies;
        std::shared_ptr<SeriesService> series;
        // The details page of the item.
        std::function<void(const VodItem&)> openDetails;
    };

    VodHeaderViewModel(Deps deps, const VodItem& item, QObject* parent = nullptr);

    const VodItem& shown() const { return m_shown; }
    QString title() const;
    // The first non-empty of backdrop and cover, large.
    QString backdrop() const;
    QString logo() const;
    // The first non-empty of tagline and overview.
    QString text() const;
    // The last value of the item has come.
    bool finished() const { return m_finished; }

    // Starts following the stored and the movie database's item; later calls do nothing.
    Q_INVOKABLE void start();
    Q_INVOKABLE void open();

signals:
    // The item shown and whether it is the last value.
    void shownChanged();

private:
    template <typename T> void follow(VodService<T>& service, const T& given);
    void show(VodItem item, bool last);

    Deps m_deps;
    VodItem m_item;
    VodItem m_shown;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace vireo
