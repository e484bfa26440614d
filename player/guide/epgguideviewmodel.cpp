/*
 * Loads one programme grid and derives the guide page's state from it: layout, ruler slots,
 * channel rows and the offset of the current time. The channel and cell models keep pointers to
 * m_grid and m_layout, so those members must be filled before the models receive them. Afterwards
 * the view drives the rest, through the viewport, the scroll offset and the cells it opens.
 */
#include "player/guide/epgguideviewmodel.h"

#include "player/guide/guidecards.h"

#include <cmath>

namespace vireo {

void GuideChannelsModel::setGrid(const EpgGrid* grid) {
    // m_rows is kept apart from the grid so that rowCount() changes only between the begin and end
    // calls, as Qt's views require. An empty grid skips them, since a last row of -1 would be no
    // valid range.
    if (m_rows > 0) {
        beginRemoveRows({}, 0, m_rows - 1);
        m_rows = 0;
        endRemoveRows();
    }
    m_grid = grid;
    if (const int rows = grid ? int(grid->programmes.size()) : 0; rows > 0) {
        beginInsertRows({}, 0, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
}

int GuideChannelsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant GuideChannelsModel::data(const QModelIndex& index, int role) const {
    if (!m_grid || !index.isValid() || index.row() >= m_rows) return {};
    const Channel& c = m_grid->programmes[index.row()].channel;
    if (role == Name) return c.name;
    if (role == Logo) return c.icon.value_or(QString());
    return {};
}

QHash<int, QByteArray> GuideChannelsModel::roleNames() const { return {{Name, "name"}, {Logo, "logo"}}; }

void GuideRulerModel::setSlots(const QList<RulerSlot>& next) {
    // Each slot's start is its key; starts are distinct within a list made by rulerSlots().
    replaceRows(m_slots, next, [](const RulerSlot& slot) { return slot.start; });
}

QVariant GuideRulerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_slots.size()) return {};
    const RulerSlot& slot = m_slots[index.row()];
    if (role == Label) return guide::clockText(slot.start);
    // A full 30-minute slot is 120 px wide; a last slot of 10 minutes is 40 px.
    if (role == SlotWidth) return guide::widthOf(slot.end - slot.start);
    return {};
}

EpgGuideViewModel::EpgGuideViewModel(GuideDeps deps, ChannelFilter filter, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_filter(std::move(filter)),
      m_dayFormat(m_deps.languageCode, DayFormat::Zone::Local), m_channels(this),
      m_cells(m_deps.now, this) {
    m_slots.setParent(this);
    m_pages.setParent(this);
}

QString EpgGuideViewModel::title() const { return filterDisplayName(m_filter, m_deps.names).value_or(QString()); }

void EpgGuideViewModel::load() {
    if (m_started) return;
    // Set before the request and never reset, so a second call does nothing, whether the first is
    // pending, done or failed.
    m_started = true;
    // The failure handler comes first, the success handler second. After a failure m_loading stays
    // true, which keeps scrollToNow() without effect.
    fold(m_deps.guide->buildGrid(m_filter), this,
         [this](const AppError& error) {
             if (!m_deps.showFailure) {
                 emit closeRequested();
                 return;
             }
             thenOn(m_deps.showFailure(error), this, [this] { emit closeRequested(); });
         },
         [this](const EpgGrid& grid) {
             m_grid = grid;
             // The layout is built from the member copy, and the models get the members'
             // addresses, because the callback's argument need not outlive the call. loaded() is
             // emitted last, so bindings read finished values.
             m_layout = GuideGridLayout(m_grid);
             m_slots.setSlots(vireo::rulerSlots(m_grid.start, m_grid.end));
             // Whole minutes only: 95 minutes and 40 seconds after the grid start gives 380 px.
             m_nowOffset = guide::widthOf(m_deps.now() - m_grid.start);
             m_channels.setGrid(&m_grid);
             m_cells.setGrid(&m_grid, &m_layout);
             m_loading = false;
             emit loaded();
         });
}

void EpgGuideViewModel::setScrollX(double x) {
    // The first call must pass even for x = 0, the initial offset, because the day text is still
    // empty then.
    if (x == m_scrollX && !m_dayText.isEmpty()) return;
    m_scrollX = x;
    emit scrollXChanged();
    // The day at the left edge of the time area.
    const qint64 atEdge = m_grid.start + qint64(std::llround(x / guide::kPxPerMinute * 1000.0)) * 60;
    // At 4 px a minute, an offset of 5760 px is 1440 minutes, so atEdge lies 24 hours after the
    // grid start.
    const QString day = m_dayFormat.format(atEdge);
    if (day != m_dayText) {
        m_dayText = day;
        emit dayTextChanged();
    }
}

void EpgGuideViewModel::setViewport(double x, double y, double width, double height) {
    m_cells.setViewport(x, y, width, height);
}

void EpgGuideViewModel::openDetails(int cellIndex) {
    const auto [row, cell] = m_cells.cellAt(cellIndex);
    // cellAt() answers row -1 for an index outside the model, so the grid is not indexed with it.
    if (row < 0) return;
    const EpgGridRow& r = m_grid.programmes[row];
    m_pages.open(Route::ProgrammeDetails, programmeArguments(r.channel, r.programmes[cell]));
}

} // namespace vireo
