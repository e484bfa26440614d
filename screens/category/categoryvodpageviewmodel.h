#pragma once

#include "core/records/content.h"
#include "core/vod/vodservice.h"
#include "screens/category/categoryvodmodel.h"
#include "ui/contentkind.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace vireo {

// The page of all movies or series of one category: its name and a grid over the category's
// items, newest change first. A failed load (and any live category) leaves the grid empty.
class CategoryVodPageViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    // The kind of its items, for their menus.
    Q_PROPERTY(vireo::ContentKind::Value type READ type CONSTANT FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(vireo::CategoryVodModel* items READ items CONSTANT FINAL)

public:
    struct Deps {
        std::shared_ptr<MovieService> movies;
        std::shared_ptr<SeriesService> series;
        // Opens the page of a movie or series.
        std::function<void(const VodItem&)> openDetails;
    };

    CategoryVodPageViewModel(Category category, Deps deps, QObject* parent = nullptr);

    QString title() const { return m_category.name; }
    ContentKind::Value type() const { return ContentKind::of(m_category.type); }
    bool loading() const { return m_loading; }
    CategoryVodModel* items() { return &m_items; }
    const Category& category() const { return m_category; }

    // Reads the category's items again; an answer to an earlier load is dropped.
    Q_INVOKABLE void load();
    // A tile's press: the item's page.
    Q_INVOKABLE void open(int index);

signals:
    void loadingChanged();
    // A load has ended and its items are shown (none when it failed).
    void loaded();

private:
    template <typename T>
    void take(quint64 generation, const Result<PagedResultPtr<T>>& result);
    void setLoading(bool loading);

    Category m_category;
    Deps m_deps;
    CategoryVodModel m_items;
    quint64 m_generation = 0;
    bool m_loading = false;
};

} // namespace vireo
