#pragma once

#include "core/home/homestate.h"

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

// The fixed pages of the side panel, in the order of their table.
enum class SimpleSettingPage { root, appInfo, myAccount, registerAccount, addEpgSource, history, playerSettings, credits };

// The route name of a page of the side panel: "/", "/app_info", … ; "/playlist" and "/epg_source"
// are the pages of one playlist or one guide source.
QString settingPagePath(SimpleSettingPage page);
inline constexpr const char* kPlaylistSettingPath = "/playlist";
inline constexpr const char* kEpgSourceSettingPath = "/epg_source";

// The side panel's route table: which view each route shows. A screen area adds its pages with
// registerPage() when the application starts; a route without a page is not offered.
class SettingPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Not default-constructible on purpose: QML must take the instance from create().
    SettingPages(bool withScreenPages, QObject* parent);
    static SettingPages* create(QQmlEngine*, QJSEngine*);
    static SettingPages& instance();

    // The view of a route (a QML file); replaces an earlier one.
    void registerPage(const QString& path, const QUrl& view);
    Q_INVOKABLE QUrl pageFor(const QString& path) const;
    Q_INVOKABLE bool hasPage(const QString& path) const { return !pageFor(path).isEmpty(); }
    Q_INVOKABLE QString pathOf(int simplePage) const { return settingPagePath(SimpleSettingPage(simplePage)); }
    // Asks the home frame to open the side panel on the route (from outside the panel).
    Q_INVOKABLE void open(const QString& path, const QVariantMap& properties = {});
    // Asks the home frame for the add-playlist wizard / the playlist picker (from the panel).
    Q_INVOKABLE void showAddPlaylistWizard() { emit addPlaylistRequested(); }
    Q_INVOKABLE void openPlaylistPicker() { emit playlistPickerRequested(); }
    // Asks the home frame to close the side panel (the settings menu's close button).
    Q_INVOKABLE void closePanel() { emit closeRequested(); }

signals:
    void openRequested(const QString& path, const QVariantMap& properties);
    void addPlaylistRequested();
    void playlistPickerRequested();
    void closeRequested();

private:
    QHash<QString, QUrl> m_pages;
};

// Registers the pages of the screens in the route table; called once by the wiring at start-up.
void registerScreenPages(SettingPages& pages);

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
