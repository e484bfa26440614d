/*
 * Feeds the picker's rows and the top bar's badge from the stored playlists and the home state.
 * The service's stream delivers whole lists, which are merged into the rows by id. Which playlist
 * is current is not stored here: both models ask the home state at each read and pass its
 * currentPlaylistChanged on to their views. A pick goes back through selectPlaylist(), so the
 * marks follow from that same signal.
 */
#include "screens/home/playlistpicker.h"

#include "screens/home/homestateimpl.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace vireo {

QString firstCharacter(const QString& name) {
    if (name.isEmpty()) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    // The boundary counts UTF-16 units: "Abc" gives 1, an emoji stored as a surrogate pair gives
    // 2. The finder returns -1 when it has no boundary, and the fallback of 1 keeps the result
    // non-empty.
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1);
}

PlaylistPickerViewModel::PlaylistPickerViewModel(std::shared_ptr<PlaylistService> playlists,
                                                 std::shared_ptr<HomePreferences> preferences, HomeStateImpl* state,
                                                 QObject* parent)
    : RowChangesModel(parent), m_preferences(std::move(preferences)), m_state(state) {
    m_stream = playlists->watchAll();
    if (m_stream) m_subscriptions += m_stream->subscribe(this, [this](const QList<PlaylistInfo>& all) { update(all); });
    if (m_state)
        connect(m_state, &HomeStateImpl::currentPlaylistChanged, this, [this] {
            // The signal does not tell which row lost the mark, so CurrentRole is announced for
            // the whole range, 0 to 2 with three rows. An empty list has no last row to name.
            if (!m_playlists.isEmpty()) emit dataChanged(index(0), index(int(m_playlists.size()) - 1), {CurrentRole});
        });
}

void PlaylistPickerViewModel::update(const QList<PlaylistInfo>& playlists) {
    const qsizetype before = m_playlists.size();
    replaceRows(m_playlists, playlists, [](const PlaylistInfo& p) { return p.id; });
    // One playlist removed and another added in the same update leaves the size equal, and count
    // is then not announced.
    if (m_playlists.size() != before) emit countChanged();
}

int PlaylistPickerViewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_playlists.size()); }

QHash<int, QByteArray> PlaylistPickerViewModel::roleNames() const {
    return {{IdRole, "playlistId"}, {NameRole, "name"}, {HostRole, "host"},
            {InitialRole, "initial"}, {ColorRole, "tileColor"}, {CurrentRole, "current"}};
}

QVariant PlaylistPickerViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_playlists.size()) return {};
    const PlaylistInfo& p = m_playlists[index.row()];
    switch (role) {
    case IdRole: return p.id;
    case NameRole: return p.name;
    case HostRole: return QUrl(p.providerData.url).host();
    case InitialRole: return firstCharacter(p.name);
    // fromRgba keeps the alpha byte, which the plain QColor(QRgb) constructor ignores.
    case ColorRole: return m_preferences ? QColor::fromRgba(m_preferences->playlistColor(p.id)) : QColor();
    case CurrentRole: return m_state && m_state->currentPlaylistId() == p.id;
    default: return {};
    }
}

void PlaylistPickerViewModel::select(int index) {
    if (index < 0 || index >= m_playlists.size() || !m_state) return;
    m_state->selectPlaylist(m_playlists[index]);
}

CurrentPlaylistBadgeModel::CurrentPlaylistBadgeModel(HomeStateImpl* state, std::shared_ptr<HomePreferences> preferences,
                                                     QObject* parent)
    : QObject(parent), m_state(state), m_preferences(std::move(preferences)) {
    if (m_state) connect(m_state, &HomeStateImpl::currentPlaylistChanged, this, &CurrentPlaylistBadgeModel::currentPlaylistChanged);
}

bool CurrentPlaylistBadgeModel::hasPlaylist() const { return m_state && m_state->currentPlaylist().has_value(); }

QString CurrentPlaylistBadgeModel::text() const {
    const QString first = hasPlaylist() ? firstCharacter(m_state->currentPlaylistName()) : QString();
    // Upper-casing follows the default locale and may lengthen the text: "ß" becomes "SS".
    return first.isEmpty() ? QStringLiteral("+") : QLocale().toUpper(first);
}

QColor CurrentPlaylistBadgeModel::color() const {
    if (!hasPlaylist() || !m_preferences) return {};
    return QColor::fromRgba(m_preferences->playlistColor(m_state->currentPlaylistId()));
}

} // namespace vireo
