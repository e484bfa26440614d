#include "core/home/homestate.h"

#include "core/textform.h"

#include <QMetaEnum>

namespace vireo {

QString WindowSize::toString() const {
    return TextForm(u"WindowSize").field(u"width", width).field(u"height", height).done();
}

QString toText(HomeScreenEnum section) {
    const QMetaEnum meta = QMetaEnum::fromType<HomeScreenEnum>();
    return QStringLiteral("HomeScreenEnum.") + QString::fromLatin1(meta.valueToKey(int(section)));
}

} // namespace vireo
