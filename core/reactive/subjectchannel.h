#pragma once

#include <QMetaType>
#include <QObject>
#include <memory>

namespace vireo {

// A pushed value, type-erased for the signal that carries it.
struct SubjectPayload {
    std::shared_ptr<const void> value;
};

// The signal behind a subject. Qt's connections give the delivery rules: direct when the pusher
// runs on the listener's thread, queued otherwise, and nothing after the listener's context is gone.
class SubjectChannel : public QObject {
    Q_OBJECT
public:
    SubjectChannel();
signals:
    void pushed(const vireo::SubjectPayload& payload);
};

} // namespace vireo

Q_DECLARE_METATYPE(vireo::SubjectPayload)
