#pragma once

#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/home/homestate.h"
#include "core/reactive/subscription.h"
#include "core/vod/vodservice.h"
#include "screens/settings/rowlistmodel.h"
#include "ui/contentkind.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vireo {

// One category, channel, movie or series with its switch: on while it is visible.
struct VisibilityRow {
    ContentId id;
    QString name;
    bool visible = true;
    bool operator==(const VisibilityRow&) const = default;
};

class VisibilityListModel : public vireo::RowListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its view model")
public:
    enum Role { NameRole = Qt::UserRole + 1, VisibleRole };
    using RowListModel::RowListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{NameRole, "name"}, {VisibleRole, "shown"}}; }
    const QList<VisibilityRow>& rows() const { return m_rows; }
    void replace(const QList<VisibilityRow>& rows) { replaceRows(*this, m_rows, rows); }

private:
    QList<VisibilityRow> m_rows;
};

// Hides and shows the categories of one kind of one playlist. Reloads whenever the home state
// reports a visibility change (every category change pushes one).
class CategoryVisibilityViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(vireo::ContentKind::Value kind READ kind CONSTANT FINAL)
    Q_PROPERTY(bool allVisibleNext READ allVisibleNext NOTIFY allVisibleNextChanged FINAL)
    Q_PROPERTY(vireo::VisibilityListModel* categories READ categories CONSTANT FINAL)

public:
    CategoryVisibilityViewModel(QString playlistId, CategoryType kind, std::shared_ptr<CategoryService> categories,
                                HomeState& home, QObject* parent = nullptr);

    ContentKind::Value kind() const { return ContentKind::of(m_kind); }
    // What the bulk action does next: true shows every category, false hides them all.
    bool allVisibleNext() const { return m_allVisibleNext; }
    VisibilityListModel* categories() { return &m_rows; }

    Q_INVOKABLE void setVisible(int row, bool visible);
    Q_INVOKABLE void toggleAll();
    void load();

signals:
    void allVisibleNextChanged();
    void loaded();

private:
    QString m_playlistId;
    CategoryType m_kind;
    std::shared_ptr<CategoryService> m_service;
    bool m_allVisibleNext = true;
    VisibilityListModel m_rows;
    quint64 m_generation = 0;
    SubscriptionList m_subscriptions;
};

// Hides and shows the channels, movies or series of one chosen category. The home lists learn
// of the changes once, when the page closes.
class ContentVisibilityViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(vireo::ContentKind::Value kind READ kind CONSTANT FINAL)
    Q_PROPERTY(QStringList categoryNames READ categoryNames NOTIFY categoriesChanged FINAL)
    Q_PROPERTY(int selectedCategory READ selectedCategory NOTIFY selectedCategoryChanged FINAL)
    Q_PROPERTY(vireo::VisibilityListModel* items READ items CONSTANT FINAL)

public:
    struct Deps {
        std::shared_ptr<CategoryService> categories;
        std::shared_ptr<ChannelService> channels;
        std::shared_ptr<MovieService> movies;
        std::shared_ptr<SeriesService> series;
        HomeState* home = nullptr; // told when the page closes; its visibility changes reload the page
    };

    ContentVisibilityViewModel(Deps deps, QString playlistId, CategoryType kind, QObject* parent = nullptr);
    // Tells the home state the kind changed, so its lists reload once for everything done here.
    ~ContentVisibilityViewModel() override;

    ContentKind::Value kind() const { return ContentKind::of(m_kind); }
    QStringList categoryNames() const;
    // The index of the selected category, -1 for none.
    int selectedCategory() const { return m_selected; }
    VisibilityListModel* items() { return &m_rows; }

    Q_INVOKABLE void selectCategory(int index);
    // Stores the item's visibility, then reloads the category.
    Q_INVOKABLE void setVisible(int row, bool visible);
    void loadCategories();

signals:
    void categoriesChanged();
    void selectedCategoryChanged();
    void loaded();

private:
    void loadItems(int index);

    QString m_playlistId;
    CategoryType m_kind;
    std::shared_ptr<CategoryService> m_categoryService;
    std::shared_ptr<ChannelService> m_channels;
    std::shared_ptr<MovieService> m_movies;
    std::shared_ptr<SeriesService> m_series;
    QPointer<HomeState> m_home;
    QList<Category> m_categories;
    int m_selected = -1;
    VisibilityListModel m_rows;
    quint64 m_generation = 0;
    SubscriptionList m_subscriptions;
};

} // namespace vireo
