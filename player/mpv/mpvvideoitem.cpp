#include "player/mpv/mpvvideoitem.h"

#include "core/log.h"
#include "player/mpv/mpvplayercontroller.h"

#include <QHash>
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

// The render context of a player, shared by the items of one window that show its picture (one
// context per player, made in the window's OpenGL context): made by the first of them and freed,
// on the render thread, by the last that goes, so that the engine keeps its video output while the
// picture moves from one item to another (a small player and the full-screen page over it).
class SharedRender {
public:
    // The render of the output in the current OpenGL context: the one standing, or a new one (not
    // valid when it cannot be made); null while a render of another context holds the output.
    static std::shared_ptr<SharedRender> join(const MpvHandlePtr& handle, const std::shared_ptr<MpvVideoOutput>& output,
                                              const std::shared_ptr<MpvVideoItem::UpdateTarget>& target) {
        static QMutex mutex;
        static QHash<MpvVideoOutput*, std::weak_ptr<SharedRender>> renders;
        QMutexLocker lock(&mutex);
        std::shared_ptr<SharedRender> render = renders.value(output.get()).lock();
        if (render) {
            if (render->m_gl != QOpenGLContext::currentContext()) return nullptr; // another window's
        } else {
            if (!output->claim()) return nullptr; // still held by one going away
            render = std::shared_ptr<SharedRender>(new SharedRender(handle, output));
            if (!render->isValid()) return render;
            renders.insert(output.get(), render);
        }
        render->addTarget(target);
        return render;
    }

    ~SharedRender() {
        if (!m_context) return;
        mpv_render_context_free(m_context);
        m_output->release();
    }

    bool isValid() const { return m_context != nullptr; }

    void leave(const std::shared_ptr<MpvVideoItem::UpdateTarget>& target) {
        QMutexLocker lock(&m_targetsMutex);
        m_targets.removeAll(target);
    }

    // Draws the current picture into the framebuffer; the first picture of a stream is reported.
    void render(QOpenGLFramebufferObject* target) {
        const bool frame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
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
    SharedRender(MpvHandlePtr handle, std::shared_ptr<MpvVideoOutput> output)
        : m_handle(std::move(handle)), m_output(std::move(output)), m_gl(QOpenGLContext::currentContext()) {
        mpv_opengl_init_params gl{&procAddress, nullptr};
        int advanced = 1;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (int code = mpv_render_context_create(&m_context, m_handle->get(), params); code < 0) {
            itemLog().error(QStringLiteral("Cannot render the video: ") + QString::fromUtf8(mpv_error_string(code)));
            m_context = nullptr;
            m_output->release();
            return;
        }
        mpv_render_context_set_update_callback(
            m_context, [](void* render) { static_cast<SharedRender*>(render)->scheduleAll(); }, this);
        m_output->setAttached(true);
    }

    void addTarget(const std::shared_ptr<MpvVideoItem::UpdateTarget>& target) {
        QMutexLocker lock(&m_targetsMutex);
        if (!m_targets.contains(target)) m_targets.append(target);
    }
    // From the engine's thread: every item showing the picture draws again.
    void scheduleAll() {
        QMutexLocker lock(&m_targetsMutex);
        for (const auto& target : m_targets) target->schedule();
    }

    MpvHandlePtr m_handle; // outlives the context
    std::shared_ptr<MpvVideoOutput> m_output;
    QOpenGLContext* m_gl = nullptr;
    mpv_render_context* m_context = nullptr;
    QMutex m_targetsMutex;
    QList<std::shared_ptr<MpvVideoItem::UpdateTarget>> m_targets;
};

class MpvRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit MpvRenderer(std::shared_ptr<MpvVideoItem::UpdateTarget> target) : m_target(std::move(target)) {}

    ~MpvRenderer() override {
        // On the render thread: the last renderer of the picture frees its context.
        if (m_render) m_render->leave(m_target);
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        return new QOpenGLFramebufferObject(size, format);
    }

    void synchronize(QQuickFramebufferObject* item) override {
        if (m_handle) return;
        auto* player = static_cast<MpvVideoItem*>(item)->player();
        if (!player || !player->isReady()) return;
        m_handle = player->engine().handle();
        m_output = player->engine().videoOutput();
    }

    void render() override {
        if (!m_render && m_handle && !m_failed) {
            m_render = SharedRender::join(m_handle, m_output, m_target);
            if (m_render && !m_render->isValid()) {
                m_render.reset();
                m_failed = true;
            }
        }
        if (m_render) m_render->render(framebufferObject());
    }

private:
    std::shared_ptr<MpvVideoItem::UpdateTarget> m_target;
    MpvHandlePtr m_handle;
    std::shared_ptr<MpvVideoOutput> m_output;
    std::shared_ptr<SharedRender> m_render;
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
