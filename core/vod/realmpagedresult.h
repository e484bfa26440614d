#pragma once

#include "core/records/paged.h"

#include <QList>
#include <functional>
#include <memory>

namespace vireo {

// Over rows frozen when a query ran: the element at an index is mapped from its row anew at
// every read (nothing is cached), so a long list costs only the rows that are shown.
template <typename Row, typename T>
class RealmPagedResult final : public PagedResult<T> {
public:
    using Mapper = std::function<T(const Row&)>;
    RealmPagedResult(std::shared_ptr<const QList<Row>> rows, Mapper mapper)
        : m_rows(std::move(rows)), m_mapper(std::move(mapper)) {}

    qsizetype length() const override { return m_rows->size(); }
    T at(qsizetype index) const override { return m_mapper(m_rows->at(index)); }

private:
    std::shared_ptr<const QList<Row>> m_rows;
    Mapper m_mapper;
};

} // namespace vireo
