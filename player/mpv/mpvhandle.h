#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

struct mpv_handle;
struct mpv_node;

namespace vireo {

// Owns one libmpv core; destroyed when the last holder (engine, render context) lets go.
class MpvHandle {
public:
    MpvHandle();
    ~MpvHandle();
    MpvHandle(const MpvHandle&) = delete;
    MpvHandle& operator=(const MpvHandle&) = delete;

    mpv_handle* get() const { return m_handle; }

    // Each throws AppError naming the call and libmpv's error text.
    void setOption(const QString& name, const QString& value);
    void setPropertyString(const QString& name, const QString& value);
    void setPropertyInt64(const QString& name, qint64 value);
    void setPropertyDouble(const QString& name, double value);
    void setPropertyStringList(const QString& name, const QStringList& values);
    bool getFlag(const QString& name);
    QVariant getNode(const QString& name);
    QString getString(const QString& name);
    void commandString(const QString& command);
    QVariant command(const QStringList& args);

private:
    mpv_handle* m_handle = nullptr;
};

using MpvHandlePtr = std::shared_ptr<MpvHandle>;

// A libmpv node as QVariant (maps, lists, texts, numbers, flags; none is an invalid QVariant).
QVariant nodeToVariant(const mpv_node* node);
// The AppError thrown for a libmpv error code.
[[noreturn]] void throwMpvError(int code, const QString& what);

} // namespace vireo
