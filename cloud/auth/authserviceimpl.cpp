/*
 * Keeps the signed-in cloud session in memory and in the secret store, and gives out its ID
 * tokens. The email, Google and Apple routes all end in startSession, which looks up the profile,
 * stores the session and publishes it through setSession. Reading the account or a token first
 * waits for m_loaded, the read of the stored session begun in the constructor. m_mutex guards the
 * session and the record of what was last published, and is released before listeners or the
 * secret store are called.
 */
#include "cloud/auth/authserviceimpl.h"

#include "cloud/stomp/stompclient.h"
#include "core/log.h"
#include "core/platform/urllauncher.h"
#include "core/sync/syncdocuments.h"
#include "core/threading/threadcontext.h"
#include "sources/onestream/secretstore.h"

#include <QDateTime>
#include <QPromise>
#include <QUuid>
#include <QtConcurrent>

namespace vireo {

using Json = nlohmann::json;

// The stored form leaves out the ID token and its expiry. A session restored at start therefore
// has an empty token and expiry 0, and the first token request refreshes it.
struct AuthServiceImpl::Session {
    QString uid;
    std::optional<QString> email;
    QStringList providerIds;
    QString refreshToken;
    QString idToken;     // in memory only
    qint64 expiresAtMs = 0;

    Account account() const { return Account{uid, email, providerLabel(providerIds)}; }

    QString toStored() const {
        Json providers = Json::array();
        for (const auto& p : providerIds) providers.push_back(p.toStdString());
        Json j = {{"uid", uid.toStdString()}, {"providers", providers}, {"refreshToken", refreshToken.toStdString()}};
        if (email) j["email"] = email->toStdString();
        return QString::fromStdString(j.dump());
    }
    // Text that does not parse, or lacks uid, refreshToken or providers, gives no session instead
    // of an error. So does an empty uid or refresh token; only the email may be absent.
    static std::optional<Session> fromStored(const QString& text) {
        try {
            const Json j = sync::parseJson(text.toUtf8());
            Session s;
            s.uid = QString::fromStdString(j.at("uid").get<std::string>());
            s.refreshToken = QString::fromStdString(j.at("refreshToken").get<std::string>());
            if (j.contains("email")) s.email = QString::fromStdString(j.at("email").get<std::string>());
            for (const auto& p : j.at("providers")) s.providerIds << QString::fromStdString(p.get<std::string>());
            if (s.uid.isEmpty() || s.refreshToken.isEmpty()) return std::nullopt;
            return s;
        } catch (...) {
            return std::nullopt;
        }
    }
};

namespace {
template <typename T>
QFuture<T> failed(const QString& message) {
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(AppError(message)));
}
} // namespace

AuthServiceImpl::AuthServiceImpl(FirebaseEndpoints endpoints, std::shared_ptr<SecretStore> secrets,
                                 std::shared_ptr<GoogleSignIn> google, AppleSignInSetup apple)
    : m_client(std::move(endpoints)), m_secrets(std::move(secrets)), m_google(std::move(google)), m_apple(std::move(apple)) {
    m_loaded = m_secrets->read(QString::fromLatin1(kSessionKey))
                   .then([this](const std::optional<QString>& text) {
                       const std::optional<Session> stored = text ? Session::fromStored(*text) : std::nullopt;
                       QMutexLocker lock(&m_mutex);
                       // The lock is released before setSession because that method takes the same
                       // mutex itself.
                       if (!m_lastKnown) { // a sign-in made meanwhile wins
                           lock.unlock();
                           setSession(stored);
                       }
                   })
                   .onFailed([this] {
                       QMutexLocker lock(&m_mutex);
                       if (!m_lastKnown) {
                           lock.unlock();
                           setSession(std::nullopt); // an unreadable keyring: signed out
                       }
                   });
}

// The startup read's continuations use this object, so it must not go away before they have run.
AuthServiceImpl::~AuthServiceImpl() { m_loaded.waitForFinished(); }

// Returns a copy, so callers can work with it after the lock is released while another thread
// replaces the session.
std::optional<AuthServiceImpl::Session> AuthServiceImpl::session() const {
    QMutexLocker lock(&m_mutex);
    if (!m_session) return std::nullopt;
    return *m_session;
}

// Replaces the session each time, but tells listeners only when the uid differs from the last one.
// With "a" published, a new session for "a" just swaps the tokens, while "b" or no session is
// pushed. m_lastKnown separates "nothing published yet" from "signed out", as m_lastUid is empty
// in both; without it a start with no stored session would publish nothing.
void AuthServiceImpl::setSession(std::optional<Session> session) {
    QMutexLocker lock(&m_mutex);
    m_session = session ? std::make_unique<Session>(*session) : nullptr;
    const std::optional<QString> uid = session ? std::optional<QString>(session->uid) : std::nullopt;
    if (m_lastKnown && m_lastUid == uid) return; // the same user again: no change
    m_lastKnown = true;
    m_lastUid = uid;
    // Listeners run without the lock, so they may call back into this service.
    lock.unlock();
    m_changes.push(session ? std::optional<Account>(session->account()) : std::nullopt);
}

QFuture<std::optional<Account>> AuthServiceImpl::currentAccount() {
    return QFuture<void>(m_loaded).then([this] {
        auto s = session();
        return s ? std::optional<Account>(s->account()) : std::nullopt;
    });
}

QFuture<IdTokenResult> AuthServiceImpl::idTokenResult(bool forceRefresh) {
    return QFuture<void>(m_loaded)
        .then([this, forceRefresh]() -> QFuture<IdTokenResult> {
            auto s = session();
            if (!s) return failed<IdTokenResult>(QString::fromLatin1(kNotSignedInError));
            // A cached token is reused only with more than a minute left, so it does not run out
            // on its way to the server. With expiry at 1,000,000 ms it is still used at 939,999
            // and refreshed from 940,000 on.
            if (!forceRefresh && !s->idToken.isEmpty() && s->expiresAtMs > QDateTime::currentMSecsSinceEpoch() + 60000)
                return QtFuture::makeReadyFuture(IdTokenResult{s->idToken, idTokenClaims(s->idToken)});
            const QString uid = s->uid;
            return m_client.refresh(s->refreshToken).then([this, uid](const FirebaseSession& fresh) {
                QString stored;
                {
                    QMutexLocker lock(&m_mutex);
                    // The user may have signed out or changed while the refresh was under way. The
                    // new tokens are then not put into the session, though the caller still
                    // receives the one it asked for.
                    if (m_session && m_session->uid == uid) {
                        m_session->idToken = fresh.idToken;
                        m_session->expiresAtMs = fresh.expiresAtMs;
                        // The service may replace the refresh token. Only a new, non-empty one is
                        // saved; the text is built under the lock and written after it, and stays
                        // empty when there is nothing to write.
                        if (!fresh.refreshToken.isEmpty() && fresh.refreshToken != m_session->refreshToken) {
                            m_session->refreshToken = fresh.refreshToken;
                            stored = m_session->toStored();
                        }
                    }
                }
                if (!stored.isEmpty()) (void)m_secrets->write(QString::fromLatin1(kSessionKey), stored);
                if (fresh.idToken.isEmpty()) throw AppError(QStringLiteral("The authentication service gave no ID token"));
                return IdTokenResult{fresh.idToken, idTokenClaims(fresh.idToken)};
            });
        })
        .unwrap();
}

QFuture<QString> AuthServiceImpl::idToken() {
    return idTokenResult(false).then([](const IdTokenResult& r) { return r.token; });
}

// Each step needs the one before: the lookup uses the fresh ID token, and the session becomes
// current only after it has been written. A failure in the lookup or the write fails the sign-in
// and leaves the previous session in place.
QFuture<Account> AuthServiceImpl::startSession(QFuture<FirebaseSession> signedIn) {
    return signedIn
        .then([this](const FirebaseSession& fresh) {
            return m_client.lookup(fresh.idToken).then([fresh](const FirebaseProfile& profile) {
                Session s;
                s.uid = fresh.uid;
                s.email = profile.email;
                s.providerIds = profile.providerIds;
                s.refreshToken = fresh.refreshToken;
                s.idToken = fresh.idToken;
                s.expiresAtMs = fresh.expiresAtMs;
                return s;
            });
        })
        .unwrap()
        .then([this](const Session& s) {
            return m_secrets->write(QString::fromLatin1(kSessionKey), s.toStored()).then([this, s] {
                {
                    QMutexLocker lock(&m_mutex);
                    // m_lastUid is left alone here, so setSession still sees a first sign-in as a
                    // change and publishes it.
                    m_lastKnown = true; // the stored session read at start no longer counts
                }
                setSession(s);
                return s.account();
            });
        })
        .unwrap();
}

FutureResult<Account> AuthServiceImpl::signIn(const SignInMethod& method) {
    if (!m_client.endpoints().isConfigured())
        return QtFuture::makeReadyFuture(Failure<Account>(AppError(QString::fromLatin1(kCloudNotConfiguredError))));
    return runCatchingAsync([this, method]() -> QFuture<Account> {
        if (const auto* email = std::get_if<EmailPasswordSignIn>(&method))
            return startSession(m_client.signInWithPassword(email->email, email->password));
        if (std::holds_alternative<NativeSignIn>(method)) {
            if (!m_google) return failed<Account>(QString::fromLatin1(kGoogleNotConfiguredError));
            return m_google->signIn()
                .then([this](const GoogleTokens& tokens) {
                    return startSession(m_client.signInWithIdp(QStringLiteral("google.com"), tokens.idToken, tokens.accessToken));
                })
                .unwrap();
        }
        // std::get relies on Apple being the only alternative left; a new sign-in method needs its
        // own branch above, or this throws.
        return signInWithAppleBrowser(std::get<AppleBrowserSignIn>(method).canceller);
    });
}

// Turns the message received for the browser sign-in into a session. A body that cannot be read
// becomes a failed future rather than an exception thrown at the caller. The message's code goes
// where the Google route passes its access token.
QFuture<Account> AuthServiceImpl::appleCredentialSignIn(const QByteArray& body) {
    sync::AppleSignInMessage message;
    try {
        message = sync::AppleSignInMessage::fromJson(sync::parseJson(body));
    } catch (...) {
        return QtFuture::makeExceptionalFuture<Account>(std::current_exception());
    }
    return startSession(m_client.signInWithIdp(QStringLiteral("apple.com"), message.idToken, message.code));
}

// Opens the sign-in page in the browser and waits on a STOMP topic carrying the same random id;
// the first non-empty message there holds the credentials. The page and the socket share the host
// of syncBase, and setPath replaces any path it had. An http base gives ws, any other scheme wss.
QFuture<Account> AuthServiceImpl::signInWithAppleBrowser(const std::shared_ptr<SignInCanceller>& canceller) {
    if (!m_apple.syncBase.isValid() || m_apple.syncBase.host().isEmpty() || !m_apple.browser)
        return failed<Account>(QString::fromLatin1(kAppleNotConfiguredError));
    // A full 128-bit random id: the topic must not be guessable by another client.
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    QUrl page = m_apple.syncBase;
    page.setPath(QStringLiteral("/auth/apple/") + id);
    m_apple.browser->openExternal(page);

    QUrl socketUrl = m_apple.syncBase;
    socketUrl.setScheme(m_apple.syncBase.scheme() == u"http" ? QStringLiteral("ws") : QStringLiteral("wss"));
    socketUrl.setPath(QStringLiteral("/websocket"));

    // The state shared by the socket callbacks, the canceller and the returned future. The
    // callbacks hold it weakly, because it owns the client that owns them, and a strong reference
    // would keep both alive.
    struct Wait {
        QPromise<QByteArray> promise;
        std::unique_ptr<StompClient> client;
        StompClient::Unsubscribe unsubscribe;
        bool done = false;
        // May run more than once, as on a cancel: both members are emptied on the first call. The
        // client is deleted later through the event loop, so that one of its own callbacks may
        // still be on the stack.
        void end() {
            if (unsubscribe) std::exchange(unsubscribe, {})();
            if (client) {
                client->deactivate();
                client.release()->deleteLater();
            }
        }
        // The first outcome wins; a second message, or a cancel after the body has arrived, is
        // ignored. No body means cancelled, and the future is marked so before it finishes.
        void finish(std::optional<QByteArray> body) {
            if (done) return;
            done = true;
            if (body) promise.addResult(*body);
            else promise.future().cancel();
            promise.finish();
        }
    };
    auto wait = std::make_shared<Wait>();
    wait->promise.start();
    const QByteArray topic = "/topic/auth/apple/" + id.toLatin1();
    StompConfig config;
    config.url = socketUrl;
    config.reconnectDelay = m_apple.stompReconnect;
    config.heartbeatOutgoing = std::chrono::milliseconds(5000);
    config.heartbeatIncoming = std::chrono::milliseconds(5000);
    std::weak_ptr<Wait> weak = wait;
    // Runs again after a reconnect, so the old subscription is dropped before a new one is made.
    // Otherwise a message could arrive through a stale one.
    config.onConnect = [weak, topic](const StompFrame&) {
        auto w = weak.lock();
        if (!w || !w->client) return;
        if (w->unsubscribe) std::exchange(w->unsubscribe, {})();
        w->unsubscribe = w->client->subscribe(topic, [weak](const StompFrame& frame) {
            auto w = weak.lock();
            if (w && !frame.body.isEmpty()) w->finish(frame.body);
        });
    };
    wait->client = std::make_unique<StompClient>(config);
    QObject* context = threadContext();
    if (canceller) {
        // cancel() may come from any thread, so the work is passed to the thread that began the
        // sign-in and owns the client. If the wait is already gone, nothing happens.
        canceller->setAction([weak, context] {
            QMetaObject::invokeMethod(context, [weak] {
                if (auto w = weak.lock()) {
                    w->end();
                    w->finish(std::nullopt);
                }
            });
        });
    }
    // Activated only once the client is stored in wait and the canceller is set, because onConnect
    // gives up when it finds no client.
    wait->client->activate();

    // The socket is closed before the credentials are exchanged, as one message is enough. A
    // cancelled wait is turned into an AppError, so the caller gets a failure with kCancelledError
    // instead of a cancelled future.
    return mapFuture(wait->promise.future(), context, [this, wait](const QByteArray& body) {
               wait->end();
               return appleCredentialSignIn(body);
           })
        .onCanceled(context, [wait]() -> Account {
            wait->end();
            throw AppError(QString::fromLatin1(kCancelledError));
        })
        .onFailed(context, [wait](const std::exception_ptr& error) -> Account {
            wait->end();
            std::rethrow_exception(error);
        });
}

// Removes the stored session first and publishes the signed-out state only after that. If the
// removal fails, the user stays signed in, rather than appearing signed out and coming back at the
// next start.
QFuture<void> AuthServiceImpl::forgetSession() {
    return m_secrets->remove(QString::fromLatin1(kSessionKey)).then([this] { setSession(std::nullopt); });
}

FutureResult<Unit> AuthServiceImpl::signOut() {
    return runCatchingAsync([this] {
        if (m_google) {
            try {
                m_google->signOut();
            } catch (...) {
                // The cloud sign-out goes on.
            }
        }
        return forgetSession();
    });
}

// The service deletes the account before the local session is dropped, since the request needs
// that session's ID token, refreshed if it is about to expire. If the token or the deletion fails,
// forgetSession is not reached and the user stays signed in.
FutureResult<Unit> AuthServiceImpl::deleteAccount() {
    return runCatchingAsync([this]() -> QFuture<void> {
        return QFuture<void>(m_loaded)
            .then([this]() -> QFuture<void> {
                if (!session()) return QtFuture::makeReadyFuture();
                return idToken()
                    .then([this](const QString& token) { return m_client.deleteAccount(token); })
                    .unwrap()
                    .then([this] { return forgetSession(); })
                    .unwrap();
            })
            .unwrap();
    });
}

} // namespace vireo
