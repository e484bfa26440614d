#pragma once

#include "player/guide/dayformat.h"
#include "player/guide/programmedetailsviewmodel.h"
#include "player/guide/guidecellsmodel.h"
#include "player/guide/guidecontext.h"
#include "player/guide/guidelayout.h"

#include <QAbstractListModel>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The channel cells of the guide, one per row; a grid's rows are inserted after the rows of the
// grid before it are removed.
class GuideChannelsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { Name = Qt::UserRole + 1, Logo };
    using QAbstractListModel::QAbstractListModel;
    void setGrid(const EpgGrid* grid);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const EpgGrid* m_grid = nullptr;
    int m_rows = 0;
};

// The programme guide of one live filter: the grid loaded once, laid out on 4 px a minute, with
// one horizontal offset shared by the ruler and every row (scrollX), which the view brings back
// to the current time whenever it is laid out anew. The day at the left edge is written in the
// interface language. The cells model holds only the cells near the viewport.
class EpgGuideViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the live-TV screen")
    Q_PROPERTY(bool loading READ loading NOTIFY loaded FINAL)
    Q_PROPERTY(bool empty READ empty NOTIFY loaded FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY loaded FINAL)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY loaded FINAL)
    Q_PROPERTY(double nowOffset READ nowOffset NOTIFY loaded FINAL)
    Q_PROPERTY(double scrollX READ scrollX WRITE setScrollX NOTIFY scrollXChanged FINAL)
    Q_PROPERTY(QString dayText READ dayText NOTIFY dayTextChanged FINAL)
    // [{label: "HH:mm", width: px}] per 30-minute slot.
    Q_PROPERTY(QVariantList rulerSlots READ rulerSlotsList NOTIFY loaded FINAL)
    Q_PROPERTY(QAbstractListModel* channels READ channels CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* cells READ cells CONSTANT FINAL)

public:
    EpgGuideViewModel(GuideContext context, ChannelFilter filter, QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    bool empty() const { return m_grid.programmes.isEmpty(); }
    QString title() const;
    double contentWidth() const { return m_layout.contentWidth(); }
    double contentHeight() const { return m_layout.contentHeight(); }
    double nowOffset() const { return m_nowOffset; }
    double scrollX() const { return m_scrollX; }
    void setScrollX(double x);
    QString dayText() const { return m_dayText; }
    QVariantList rulerSlotsList() const { return m_slots; }
    QAbstractListModel* channels() { return &m_channels; }
    QAbstractListModel* cells() { return &m_cells; }

    // Asks for the grid (once). When it cannot be built, the error dialog shows the message and,
    // once it has closed, the guide asks to be closed.
    Q_INVOKABLE void load();
    // Back to the current time (the offset of when the grid was loaded); nothing before it is.
    Q_INVOKABLE void scrollToNow() {
        if (!m_loading) setScrollX(m_nowOffset);
    }
    // The part of the grid's content that the view shows.
    Q_INVOKABLE void setViewport(double x, double y, double width, double height);
    // The details of the programme of a cell of the cells model; owned by the caller.
    Q_INVOKABLE vireo::ProgrammeDetailsViewModel* details(int cellIndex);

    const EpgGrid& grid() const { return m_grid; }
    const GuideGridLayout& layout() const { return m_layout; }

signals:
    void loaded();
    void scrollXChanged();
    void dayTextChanged();
    void closeRequested();

private:
    GuideContext m_context;
    ChannelFilter m_filter;
    bool m_loading = true;
    bool m_started = false;
    EpgGrid m_grid;
    GuideGridLayout m_layout;
    QVariantList m_slots;
    double m_nowOffset = 0;
    double m_scrollX = 0;
    QString m_dayText;
    DayFormat m_dayFormat;
    GuideChannelsModel m_channels;
    GuideCellsModel m_cells;
};

} // namespace vireo
