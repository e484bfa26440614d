#pragma once

#include "screens/details/vodheaderviewmodel.h"
#include "screens/home/homerows.h"
#include "screens/home/vodheadersmodel.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <variant>

namespace vireo {

class HomeStateImpl;

// What a movie or series tile leads to, handed in by the wiring: its details page, and the view
// model of its header in the featured row. A tile without them does nothing.
struct TileDeps {
    std::function<void(const VodItem&)> openDetails;
    VodHeadersModel::MakeHeader makeHeader;
};

// The tiles of one home row. Elements are read from the row's paged list only when a tile asks
// for them, so a row of thousands of items costs only the tiles on screen.
class RowItemsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by HomeRowsModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged FINAL)
    // The kind (CategoryType) of the row's category, -1 for a row of no category.
    Q_PROPERTY(int categoryType READ categoryType CONSTANT FINAL)
    // The pages of a featured row, one header per item; none for any other row.
    Q_PROPERTY(vireo::VodHeadersModel* headers READ headers CONSTANT FINAL)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1, ImageRole, SubtitleRole, ProgressRole, RatingRole, NumberRole,
        ProgrammeRole, StartRole, EndRole, ElapsedRole, KeyRole, SeriesRole, OverviewRole, TypeRole,
        // The picture of a landscape tile (resume, trending): the backdrop, else the cover;
        // ImageRole is a poster's: the cover, else the backdrop.
        WideImageRole
    };
    using Source = std::variant<std::monostate, PagedResultPtr<VodRef>, PagedResultPtr<Channel>, QList<Category>>;

    RowItemsModel(HomeStateImpl* state, HomeRowTexts texts, QObject* parent = nullptr, TileDeps tiles = {});

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return rowCount(); }
    bool loaded() const { return m_loaded; }
    int categoryType() const { return m_categoryType; }
    void setCategoryType(CategoryType type) { m_categoryType = int(type); }
    VodHeadersModel* headers() const { return m_headers; }
    // Makes the row's headers (once, before a view reads the row), kept in step with its items.
    void showHeaders();
    void setSource(Source source, const std::optional<ChannelFilter>& filter = std::nullopt);
    const Source& source() const { return m_source; }
    // Where a row of channels lists them: what its cards hand to the live-TV section and the menus.
    const std::optional<ChannelFilter>& filter() const { return m_filter; }
    // The source is requested at the row's first drawing.
    void setPending(std::function<void()> start) { m_start = std::move(start); }
    // Called by the row's view when it is first drawn: starts a lazy request.
    Q_INVOKABLE void ensureLoaded();
    // A tile's click on a channel: the live-TV section plays it.
    Q_INVOKABLE void playChannel(int index);
    // A click on a movie or series tile: the item's details page.
    Q_INVOKABLE void openDetails(int index) const;
    // What the item menus act on: the channel at an index as the row lists it (a
    // ChannelListItem), invalid for anything else; the kind (CategoryType) and key of a movie or
    // series, empty for anything else.
    Q_INVOKABLE QVariant channelItem(int index) const;
    Q_INVOKABLE QVariantMap vodItem(int index) const;

signals:
    void countChanged();
    void loadedChanged();

private:
    static int sourceLength(const Source& source);
    void updateHeaders();

    HomeStateImpl* m_state;
    HomeRowTexts m_texts;
    Source m_source;
    std::optional<ChannelFilter> m_filter;
    std::function<void()> m_start;
    TileDeps m_tiles;
    VodHeadersModel* m_headers = nullptr;
    int m_categoryType = -1;
    bool m_loaded = false;
};

// The rows of the home, movies or series page, rebuilt from the home state whenever it notifies;
// rows that stay keep their tile models, so a reload changes only what changed.
class HomeRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by HomeModels")
    Q_PROPERTY(Page page READ page CONSTANT FINAL)
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Page { HomePage, MoviesPage, SeriesPage };
    Q_ENUM(Page)
    enum Role { KindRole = Qt::UserRole + 1, TitleRole, ItemsRole, CategoryKeyRole };

    HomeRowsModel(HomeStateImpl* state, HomeRowTexts texts, Page page = HomePage,
                  TileDeps tiles = {}, QObject* parent = nullptr);

    Page page() const { return m_page; }
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Rebuilds at once (tests); otherwise rebuilds run once per turn of the event loop.
    void rebuildNow();

signals:
    void countChanged();

private:
    struct Row {
        QString key;
        QString kind;
        QString title;
        QString categoryKey;
        RowItemsModel* items = nullptr;
    };
    void scheduleRebuild();
    Row makeRow(const HomeRow& row);
    std::shared_ptr<VodCategoryRow> categoryRow(const Category& category);

    QPointer<HomeStateImpl> m_state;
    HomeRowTexts m_texts;
    TileDeps m_tiles;
    Page m_page = HomePage;
    QList<Row> m_rows;
    QHash<QString, std::shared_ptr<VodCategoryRow>> m_categoryRows;
    bool m_rebuildQueued = false;
};

} // namespace vireo
