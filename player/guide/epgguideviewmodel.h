#pragma once

#include "player/guide/dayformat.h"
#include "player/guide/programmedetailsviewmodel.h"
#include "player/guide/guidecellsmodel.h"
#include "player/guide/guidedeps.h"
#include "player/guide/guidelayout.h"
#include "ui/routenavigator.h"
#include "ui/rowchanges.h"

#include <QAbstractListModel>
#include <QObject>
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

// The ruler's 30-minute slots: roles "label" ("HH:mm") and "slotWidth" (px); a new grid changes
// the rows in place.
class GuideRulerModel : public RowChangesModel {
    Q_OBJECT
public:
    enum Role { Label = Qt::UserRole + 1, SlotWidth };
    using RowChangesModel::RowChangesModel;
    void setSlots(const QList<RulerSlot>& next);
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_slots.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{Label, "label"}, {SlotWidth, "slotWidth"}}; }

private:
    QList<RulerSlot> m_slots;
};

// The programme guide of one live filter: the grid loaded once, laid out on 4 px a minute, with
// one horizontal offset shared by the ruler and every row (scrollX), which the view brings back
// to the current time whenever it is laid out anew. The day at the left edge is written in the
// interface language. The cells model holds only the cells near the viewport. A programme's
// details open on the guide's own navigator (pages), whose routes the wiring registers.
class EpgGuideViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(bool loading READ loading NOTIFY loaded FINAL)
    Q_PROPERTY(bool empty READ empty NOTIFY loaded FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY loaded FINAL)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY loaded FINAL)
    Q_PROPERTY(double nowOffset READ nowOffset NOTIFY loaded FINAL)
    Q_PROPERTY(double scrollX READ scrollX WRITE setScrollX NOTIFY scrollXChanged FINAL)
    Q_PROPERTY(QString dayText READ dayText NOTIFY dayTextChanged FINAL)
    Q_PROPERTY(QAbstractListModel* rulerSlots READ rulerSlots CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* channels READ channels CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* cells READ cells CONSTANT FINAL)
    Q_PROPERTY(vireo::RouteNavigator* pages READ pages CONSTANT FINAL)

public:
    EpgGuideViewModel(GuideDeps deps, ChannelFilter filter, QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    bool empty() const { return m_grid.programmes.isEmpty(); }
    QString title() const;
    double contentWidth() const { return m_layout.contentWidth(); }
    double contentHeight() const { return m_layout.contentHeight(); }
    double nowOffset() const { return m_nowOffset; }
    double scrollX() const { return m_scrollX; }
    void setScrollX(double x);
    QString dayText() const { return m_dayText; }
    QAbstractListModel* rulerSlots() { return &m_slots; }
    QAbstractListModel* channels() { return &m_channels; }
    QAbstractListModel* cells() { return &m_cells; }
    // The navigator of the guide's card: the view attaches its StackView.
    RouteNavigator* pages() { return &m_pages; }

    // Asks for the grid (once). When it cannot be built, the error dialog shows the message and,
    // once it has closed, the guide asks to be closed.
    Q_INVOKABLE void load();
    // Back to the current time (the offset of when the grid was loaded); nothing before it is.
    Q_INVOKABLE void scrollToNow() {
        if (!m_loading) setScrollX(m_nowOffset);
    }
    // The part of the grid's content that the view shows.
    Q_INVOKABLE void setViewport(double x, double y, double width, double height);
    // Opens the details of the programme of a cell of the cells model on the guide's navigator
    // (Route::ProgrammeDetails); nothing for a cell the model does not hold.
    Q_INVOKABLE void openDetails(int cellIndex);

    const EpgGrid& grid() const { return m_grid; }
    const GuideGridLayout& layout() const { return m_layout; }

signals:
    void loaded();
    void scrollXChanged();
    void dayTextChanged();
    void closeRequested();

private:
    GuideDeps m_deps;
    ChannelFilter m_filter;
    bool m_loading = true;
    bool m_started = false;
    EpgGrid m_grid;
    GuideGridLayout m_layout;
    GuideRulerModel m_slots;
    double m_nowOffset = 0;
    double m_scrollX = 0;
    QString m_dayText;
    DayFormat m_dayFormat;
    GuideChannelsModel m_channels;
    GuideCellsModel m_cells;
    RouteNavigator m_pages{QStringLiteral("guide's navigator")};
};

} // namespace vireo
