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

// What the side panel asks of the home frame.
class SettingPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Not default-constructible on purpose: QML must take the instance from create().
    explicit SettingPages(QObject* parent);
    static SettingPages* create(QQmlEngine*, QJSEngine*);
    static SettingPages& instance();

    // Asks the home frame for the add-playlist wizard / the playlist picker (from the panel).
    Q_INVOKABLE void showAddPlaylistWizard() { emit addPlaylistRequested(); }
    Q_INVOKABLE void openPlaylistPicker() { emit playlistPickerRequested(); }

signals:
    void addPlaylistRequested();
    void playlistPickerRequested();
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
