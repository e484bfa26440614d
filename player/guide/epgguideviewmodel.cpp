#include "player/guide/epgguideviewmodel.h"

#include "player/guide/programmedetailsviewmodel.h"

#include <cmath>

namespace vireo {

void GuideChannelsModel::setGrid(const EpgGrid* grid) {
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

EpgGuideViewModel::EpgGuideViewModel(GuideContext context, ChannelFilter filter, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_filter(std::move(filter)),
      m_dayFormat(m_context.languageCode, DayFormat::Zone::Local), m_channels(this),
      m_cells(m_context.now, this) {}

QString EpgGuideViewModel::title() const { return filterDisplayName(m_filter, m_context.names).value_or(QString()); }

void EpgGuideViewModel::load() {
    if (m_started) return;
    m_started = true;
    fold(m_context.guide->buildGrid(m_filter), this,
         [this](const AppError& error) {
             if (!m_context.showFailure) {
                 emit closeRequested();
                 return;
             }
             thenOn(m_context.showFailure(error), this, [this] { emit closeRequested(); });
         },
         [this](const EpgGrid& grid) {
             m_grid = grid;
             m_layout = GuideGridLayout(m_grid);
             m_slots.clear();
             for (const RulerSlot& slot : rulerSlots(m_grid.start, m_grid.end))
                 m_slots.append(QVariantMap{{QStringLiteral("label"), guide::clockText(slot.start)},
                                            {QStringLiteral("width"), guide::widthOf(slot.end - slot.start)}});
             m_nowOffset = guide::widthOf(m_context.now() - m_grid.start);
             m_channels.setGrid(&m_grid);
             m_cells.setGrid(&m_grid, &m_layout);
             m_loading = false;
             emit loaded();
         });
}

void EpgGuideViewModel::setScrollX(double x) {
    if (x == m_scrollX && !m_dayText.isEmpty()) return;
    m_scrollX = x;
    emit scrollXChanged();
    // The day at the left edge of the time area.
    const qint64 atEdge = m_grid.start + qint64(std::llround(x / guide::kPxPerMinute * 1000.0)) * 60;
    const QString day = m_dayFormat.format(atEdge);
    if (day != m_dayText) {
        m_dayText = day;
        emit dayTextChanged();
    }
}

void EpgGuideViewModel::setViewport(double x, double y, double width, double height) {
    m_cells.setViewport(x, y, width, height);
}

ProgrammeDetailsViewModel* EpgGuideViewModel::details(int cellIndex) {
    const auto [row, cell] = m_cells.cellAt(cellIndex);
    if (row < 0) return nullptr;
    const EpgGridRow& r = m_grid.programmes[row];
    return new ProgrammeDetailsViewModel(r.channel, r.programmes[cell], m_context.now, m_context.openCatchUp);
}

} // namespace vireo
