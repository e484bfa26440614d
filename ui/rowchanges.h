#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <functional>
#include <optional>

namespace vireo {

// A list model whose rows change in place: a new list is turned into removals, moves and
// insertions of the rows whose key came, went or moved, and changes of the rows whose value
// differs, so that a view keeps its place and the items of the rows that stayed.
class RowChangesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Beyond this many removals, moves and insertions a new list is better laid out anew.
    static constexpr qsizetype kMostSteps = 256;

    // Turns rows into next in place, matching rows by keyOf(row); rows of equal key whose value
    // differs emit dataChanged with roles (all when empty). False, leaving rows as they are, when
    // that takes more than kMostSteps steps.
    template <typename T, typename KeyOf>
    bool changeRows(QList<T>& rows, const QList<T>& next, KeyOf keyOf, const QList<int>& roles = {});
    // changeRows, else the whole list replaced in one reset.
    template <typename T, typename KeyOf>
    void replaceRows(QList<T>& rows, const QList<T>& next, KeyOf keyOf, const QList<int>& roles = {}) {
        if (changeRows(rows, next, keyOf, roles)) return;
        beginResetModel();
        rows = next;
        endResetModel();
    }
    // One dataChanged per run of neighbouring rows; rows ascending.
    void emitRowsChanged(const QList<int>& rows, const QList<int>& roles = {}) {
        for (qsizetype i = 0; i < rows.size();) {
            qsizetype last = i;
            while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) ++last;
            emit dataChanged(index(rows[i]), index(rows[last]), roles);
            i = last + 1;
        }
    }

private:
    struct Step {
        enum Kind { remove, move, insert } kind;
        int from; // remove and insert: the first row; move: the row that moves
        int to;   // remove and insert: the last row; move: the row it goes to
    };

    // The steps that turn the keys now into next, in order; none when they are too many.
    template <typename Key>
    static std::optional<QList<Step>> stepsBetween(QList<Key> now, const QList<Key>& next);
};

// A list model over a list of records, each row one record: a new list changes the rows in place
// by each record's key, as RowChangesModel does. Its roles are given in order, each a name and what
// it shows of a record; the first is Qt::UserRole + 1.
template <typename T>
class RecordListModel : public RowChangesModel {
public:
    struct Role {
        QByteArray name;
        std::function<QVariant(const T&)> of;
    };
    explicit RecordListModel(QList<Role> roles, QObject* parent = nullptr) : RowChangesModel(parent), m_roles(std::move(roles)) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        const qsizetype at = role - (Qt::UserRole + 1);
        if (!index.isValid() || index.row() >= m_rows.size() || at < 0 || at >= m_roles.size()) return {};
        return m_roles[at].of(m_rows[index.row()]);
    }
    QHash<int, QByteArray> roleNames() const override {
        QHash<int, QByteArray> names;
        for (qsizetype i = 0; i < m_roles.size(); ++i) names.insert(Qt::UserRole + 1 + int(i), m_roles[i].name);
        return names;
    }
    const QList<T>& rows() const { return m_rows; }

protected:
    template <typename KeyOf>
    void setRows(const QList<T>& next, KeyOf keyOf, const QList<int>& roles = {}) {
        replaceRows(m_rows, next, keyOf, roles);
    }

private:
    QList<Role> m_roles;
    QList<T> m_rows;
};

template <typename Key>
std::optional<QList<RowChangesModel::Step>> RowChangesModel::stepsBetween(QList<Key> now, const QList<Key>& next) {
    const QSet<Key> wanted(next.begin(), next.end());
    QList<Step> steps;
    for (qsizetype i = now.size() - 1; i >= 0;) {
        if (wanted.contains(now[i])) {
            --i;
            continue;
        }
        const qsizetype last = i;
        while (i >= 0 && !wanted.contains(now[i])) --i;
        steps.append({Step::remove, int(i + 1), int(last)});
        now.remove(i + 1, last - i);
        if (steps.size() > kMostSteps) return std::nullopt;
    }
    QSet<Key> present(now.begin(), now.end());
    for (qsizetype i = 0; i < next.size();) {
        if (i < now.size() && now[i] == next[i]) {
            ++i;
            continue;
        }
        if (!present.contains(next[i])) {
            // A run of new keys comes in at once.
            present.insert(next[i]);
            qsizetype end = i + 1;
            for (; end < next.size() && !present.contains(next[end]); ++end) present.insert(next[end]);
            steps.append({Step::insert, int(i), int(end - 1)});
            now.insert(i, end - i, Key());
            for (qsizetype k = i; k < end; ++k) now[k] = next[k];
            i = end;
        } else if (const qsizetype at = now.indexOf(next[i], i + 1); at >= 0) {
            steps.append({Step::move, int(at), int(i)});
            now.move(at, i);
            ++i;
        } else { // a key that next holds more than once
            steps.append({Step::insert, int(i), int(i)});
            now.insert(i, next[i]);
            ++i;
        }
        if (steps.size() > kMostSteps) return std::nullopt;
    }
    if (now.size() > next.size()) steps.append({Step::remove, int(next.size()), int(now.size() - 1)});
    return steps;
}

template <typename T, typename KeyOf>
bool RowChangesModel::changeRows(QList<T>& rows, const QList<T>& next, KeyOf keyOf, const QList<int>& roles) {
    using Key = std::decay_t<decltype(keyOf(next.first()))>;
    QList<Key> nowKeys, nextKeys;
    nowKeys.reserve(rows.size());
    nextKeys.reserve(next.size());
    for (const T& row : rows) nowKeys.append(keyOf(row));
    for (const T& row : next) nextKeys.append(keyOf(row));
    const std::optional<QList<Step>> steps = stepsBetween(std::move(nowKeys), nextKeys);
    if (!steps) return false;
    for (const Step& step : *steps) {
        switch (step.kind) {
        case Step::remove:
            beginRemoveRows({}, step.from, step.to);
            rows.remove(step.from, step.to - step.from + 1);
            endRemoveRows();
            break;
        case Step::move:
            beginMoveRows({}, step.from, step.from, {}, step.to);
            rows.move(step.from, step.to);
            endMoveRows();
            break;
        case Step::insert:
            beginInsertRows({}, step.from, step.to);
            rows.insert(step.from, step.to - step.from + 1, T{});
            for (int k = step.from; k <= step.to; ++k) rows[k] = next[k];
            endInsertRows();
            break;
        }
    }
    QList<int> changed;
    for (qsizetype i = 0; i < next.size(); ++i)
        if (!(rows[i] == next[i])) {
            rows[i] = next[i];
            changed.append(int(i));
        }
    emitRowsChanged(changed, roles);
    return true;
}

} // namespace vireo
