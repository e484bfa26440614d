#pragma once

// The pages of the openers' route tests: written into a temporary folder, and routes to them whose
// view model the test keeps an eye on.
#include "ui/routenavigator.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo::test {

struct RoutePages {
    // A page that does not compile, as name.
    void writeBroken(const QString& name) {
        write(name, "import QtQuick\nItem { required property QtObject viewModel; width: undefinedName( }\n");
    }
    void write(const QString& name, const QByteArray& text) {
        ASSERT_TRUE(dir.isValid());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }
    // A factory of the page in the file whose view model, named after the route's argument
    // "name", is the one made points to from then on.
    PageFactory watched(const QString& file) {
        return [this, file](const QVariantMap& arguments) {
            auto model = std::make_unique<QObject>();
            model->setObjectName(arguments.value(QStringLiteral("name")).toString());
            made = model.get();
            return RoutePage{url(file), std::move(model)};
        };
    }

    QTemporaryDir dir;
    QPointer<QObject> made;
};

} // namespace vireo::test
