#pragma once

#include "core/records/enums.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The kinds of content as the views name them (ContentKind.Movies), one for each CategoryType.
namespace ContentKind {
Q_NAMESPACE
QML_NAMED_ELEMENT(ContentKind)
enum Value {
    Live = int(CategoryType::live),
    Movies = int(CategoryType::movies),
    Series = int(CategoryType::series),
};
Q_ENUM_NS(Value)

inline Value of(CategoryType type) { return Value(int(type)); }
// Live for a value that names no kind.
inline CategoryType categoryType(Value kind) {
    return kind == Movies ? CategoryType::movies : kind == Series ? CategoryType::series : CategoryType::live;
}
} // namespace ContentKind

} // namespace vireo
