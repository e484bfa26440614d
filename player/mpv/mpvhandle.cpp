/*
 * Wraps libmpv's C calls in Qt types: texts go in as UTF-8, results come back as copies, and an
 * error code becomes an AppError. Memory that libmpv allocates for a result is freed here after
 * copying, so callers never hold libmpv data.
 */
#include "player/mpv/mpvhandle.h"

#include "core/apperror.h"

#include <QVariantMap>
#include <mpv/client.h>
#include <vector>

namespace vireo {

void throwMpvError(int code, const QString& what) {
    throw AppError(what + QStringLiteral(" failed: ") + QString::fromUtf8(mpv_error_string(code)));
}

// Only negative codes are errors in libmpv; 0 and above is success.
static void check(int code, const QString& what) {
    if (code < 0) throwMpvError(code, what);
}

// If this throws, the destructor does not run, so it never sees a null handle.
MpvHandle::MpvHandle() : m_handle(mpv_create()) {
    if (!m_handle) throw AppError(QStringLiteral("Could not create the media engine"));
}

// Ends the core and waits for it, so the last holder to let go may block here.
MpvHandle::~MpvHandle() { mpv_terminate_destroy(m_handle); }

void MpvHandle::setOption(const QString& name, const QString& value) {
    // The temporary UTF-8 buffers live until the whole call expression ends, long enough for
    // libmpv to read them.
    check(mpv_set_option_string(m_handle, name.toUtf8().constData(), value.toUtf8().constData()),
          QStringLiteral("Option ") + name);
}

void MpvHandle::setPropertyString(const QString& name, const QString& value) {
    check(mpv_set_property_string(m_handle, name.toUtf8().constData(), value.toUtf8().constData()),
          QStringLiteral("Setting ") + name);
}

void MpvHandle::setPropertyInt64(const QString& name, qint64 value) {
    int64_t v = value;
    check(mpv_set_property(m_handle, name.toUtf8().constData(), MPV_FORMAT_INT64, &v), QStringLiteral("Setting ") + name);
}

void MpvHandle::setPropertyDouble(const QString& name, double value) {
    check(mpv_set_property(m_handle, name.toUtf8().constData(), MPV_FORMAT_DOUBLE, &value),
          QStringLiteral("Setting ") + name);
}

// The nodes only point into the buffers in bytes, so these, the items and the list must all
// outlive the set call. An empty list is valid and clears the property.
void MpvHandle::setPropertyStringList(const QString& name, const QStringList& values) {
    std::vector<QByteArray> bytes;
    for (const auto& v : values) bytes.push_back(v.toUtf8());
    std::vector<mpv_node> items(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        items[i].format = MPV_FORMAT_STRING;
        // The node field is not const, but libmpv only reads it when setting.
        items[i].u.string = const_cast<char*>(bytes[i].constData());
    }
    mpv_node_list list{int(items.size()), items.data(), nullptr};
    mpv_node node;
    node.format = MPV_FORMAT_NODE_ARRAY;
    node.u.list = &list;
    check(mpv_set_property(m_handle, name.toUtf8().constData(), MPV_FORMAT_NODE, &node),
          QStringLiteral("Setting ") + name);
}

bool MpvHandle::getFlag(const QString& name) {
    int flag = 0;
    check(mpv_get_property(m_handle, name.toUtf8().constData(), MPV_FORMAT_FLAG, &flag), QStringLiteral("Reading ") + name);
    return flag != 0;
}

QVariant MpvHandle::getNode(const QString& name) {
    mpv_node node;
    check(mpv_get_property(m_handle, name.toUtf8().constData(), MPV_FORMAT_NODE, &node), QStringLiteral("Reading ") + name);
    QVariant v = nodeToVariant(&node);
    // Reached only on success: when the read fails, check throws first and there is nothing to
    // free.
    mpv_free_node_contents(&node);
    return v;
}

QString MpvHandle::getString(const QString& name) {
    char* s = nullptr;
    check(mpv_get_property(m_handle, name.toUtf8().constData(), MPV_FORMAT_STRING, &s), QStringLiteral("Reading ") + name);
    QString out = QString::fromUtf8(s);
    mpv_free(s);
    return out;
}

// libmpv parses the whole line, splitting it at spaces, so arguments such as addresses go through
// command instead.
void MpvHandle::commandString(const QString& command) {
    check(mpv_command_string(m_handle, command.toUtf8().constData()), QStringLiteral("Command ") + command);
}

// Passes each argument separately, so spaces and quotes need no escaping.
QVariant MpvHandle::command(const QStringList& args) {
    std::vector<QByteArray> bytes;
    for (const auto& a : args) bytes.push_back(a.toUtf8());
    std::vector<const char*> argv;
    for (const auto& b : bytes) argv.push_back(b.constData());
    // libmpv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    mpv_node result;
    check(mpv_command_ret(m_handle, argv.data(), &result), QStringLiteral("Command ") + args.value(0));
    QVariant v = nodeToVariant(&result);
    mpv_free_node_contents(&result);
    return v;
}

// Copies the whole tree by calling itself for lists and maps, so the result stays valid after the
// node is freed.
QVariant nodeToVariant(const mpv_node* node) {
    switch (node->format) {
    case MPV_FORMAT_STRING: return QString::fromUtf8(node->u.string);
    case MPV_FORMAT_FLAG: return bool(node->u.flag);
    case MPV_FORMAT_INT64: return qint64(node->u.int64);
    case MPV_FORMAT_DOUBLE: return node->u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        for (int i = 0; i < node->u.list->num; ++i) list.append(nodeToVariant(&node->u.list->values[i]));
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node->u.list->num; ++i)
            map.insert(QString::fromUtf8(node->u.list->keys[i]), nodeToVariant(&node->u.list->values[i]));
        return map;
    }
    // Covers a node without a value and formats not handled above, such as byte arrays.
    default: return {};
    }
}

} // namespace vireo
