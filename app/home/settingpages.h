#pragma once

#include "core/home/homestate.h"
#include "screens/settings/settingsviewmodel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace vireo {

class PlayerController;
class ServiceLocator;
class SidePanelNavigator;

// The names of the side panel's pages that are not routes of its navigator: the account page
// and the sign-in screen.
inline constexpr const char* kAccountSettingPath = "/my_account";
inline constexpr const char* kSignInSettingPath = "/register";

// What the side panel asks of the home frame, and its pages that are not routes of its navigator
// (SidePanelNavigator) yet, by name: which view each shows.
class SettingPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Not default-constructible on purpose: QML must take the instance from create().
    SettingPages(bool withScreenPages, QObject* parent);
    static SettingPages* create(QQmlEngine*, QJSEngine*);
    static SettingPages& instance();

    // The view of a page (a QML file); replaces an earlier one.
    void registerPage(const QString& path, const QUrl& view);
    Q_INVOKABLE QUrl pageFor(const QString& path) const;
    // Asks the side panel to push the page on top of its navigator.
    void push(const QString& path) { emit pushRequested(path); }
    // Asks the home frame for the add-playlist wizard / the playlist picker (from the panel).
    Q_INVOKABLE void showAddPlaylistWizard() { emit addPlaylistRequested(); }
    Q_INVOKABLE void openPlaylistPicker() { emit playlistPickerRequested(); }

signals:
    void pushRequested(const QString& path);
    void addPlaylistRequested();
    void playlistPickerRequested();

private:
    QHash<QString, QUrl> m_pages;
};

// The routes of the side panel's navigator: the settings menu, whose account row and "Add a
// playlist" the home frame carries out, and the pages it opens. Called once by the wiring.
void registerSidePanelPages(SidePanelNavigator& navigator, ServiceLocator& registry, LegalPages legal = LegalPages::fromBuild());

// What the home frame does besides drawing: stops playback when the user leaves the live-TV
// section.
class HomeFrameHooks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by HomeFrame")
public:
    HomeFrameHooks(HomeState* state, std::function<void()> stopPlayback, QObject* parent = nullptr);
    // Installs the hooks (after the frame's first frame); once.
    Q_INVOKABLE void start();

private:
    QPointer<HomeState> m_state;
    std::function<void()> m_stopPlayback;
    std::optional<HomeScreenEnum> m_lastSection;
    bool m_started = false;
};

} // namespace vireo
