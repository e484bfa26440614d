#include "player/mpv/mpvvideoitem.h"

#include "core/log.h"
#include "player/mpv/mpvplayercontroller.h"

#include <QMutex>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <mpv/render_gl.h>

namespace vireo {

struct MpvVideoItem::UpdateTarget {
    QMutex mutex;
    MpvVideoItem* item = nullptr;

    void schedule() {
        QMutexLocker lock(&mutex);
        if (item) QMetaObject::invokeMethod(item, &QQuickItem::update, Qt::QueuedConnection);
    }
};

namespace {
const Logger& itemLog() {
    static const Logger logger(QStringLiteral("MpvVideoItem"));
    return logger;
}

void* procAddress(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

class MpvRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit MpvRenderer(std::shared_ptr<MpvVideoItem::UpdateTarget> target) : m_target(std::move(target)) {}

    ~MpvRenderer() override {
        // Freed here, on the render thread, while the handle is still held.
        if (m_context) {
            mpv_render_context_free(m_context);
            m_output->release();
        }
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        return new QOpenGLFramebufferObject(size, format);
    }

    void synchronize(QQuickFramebufferObject* item) override {
        if (m_handle || m_failed) return;
        auto* player = static_cast<MpvVideoItem*>(item)->player();
        if (!player || !player->isReady()) return;
        m_handle = player->engine().handle();
        m_output = player->engine().videoOutput();
    }

    void render() override {
        if (!m_context && m_handle && !m_failed) createContext();
        if (!m_context) return;
        const bool frame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        QOpenGLFramebufferObject* target = framebufferObject();
        mpv_opengl_fbo fbo{int(target->handle()), target->width(), target->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
        QQuickOpenGLUtils::resetOpenGLState();
        if (frame) m_output->frameRendered();
    }

private:
    void createContext() {
        if (!m_output->claim()) return; // another item shows the picture; this one waits for it to go
        mpv_opengl_init_params gl{&procAddress, nullptr};
        int advanced = 1;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (int code = mpv_render_context_create(&m_context, m_handle->get(), params); code < 0) {
            itemLog().error(QStringLiteral("Cannot render the video: ") + QString::fromUtf8(mpv_error_string(code)));
            m_context = nullptr;
            m_failed = true;
            m_output->release();
            return;
        }
        mpv_render_context_set_update_callback(
            m_context, [](void* target) { static_cast<MpvVideoItem::UpdateTarget*>(target)->schedule(); }, m_target.get());
        m_output->setAttached(true);
    }

    std::shared_ptr<MpvVideoItem::UpdateTarget> m_target;
    MpvHandlePtr m_handle;
    std::shared_ptr<MpvVideoOutput> m_output;
    mpv_render_context* m_context = nullptr;
    bool m_failed = false;
};
} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem* parent)
    : QQuickFramebufferObject(parent), m_target(std::make_shared<UpdateTarget>()) {
    m_target->item = this;
}

MpvVideoItem::~MpvVideoItem() {
    QMutexLocker lock(&m_target->mutex);
    m_target->item = nullptr;
}

QQuickFramebufferObject::Renderer* MpvVideoItem::createRenderer() const { return new MpvRenderer(m_target); }

void MpvVideoItem::setPlayer(MpvPlayerController* player) {
    if (m_player == player) return;
    if (m_player) disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_output) disconnect(m_output.get(), nullptr, this, nullptr);
    m_output = player ? player->engine().videoOutput() : nullptr;
    if (player) {
        connect(player, &MpvPlayerController::ready, this, &QQuickItem::update);
        // The item that showed the picture went: this one may take it over.
        connect(m_output.get(), &MpvVideoOutput::released, this, &QQuickItem::update, Qt::QueuedConnection);
    }
    emit playerChanged();
    update();
}

} // namespace vireo
