#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>
#include <memory>
#include <vector>

namespace vireo {

// The toolkit's own translations (texts of its controls and dialogs) for the interface language,
// installed into the application.
class ToolkitTranslations {
public:
    ToolkitTranslations() = default;
    ToolkitTranslations(const ToolkitTranslations&) = delete;
    ToolkitTranslations& operator=(const ToolkitTranslations&) = delete;
    ~ToolkitTranslations();

    // Replaces the installed catalogues by those of languageCode found in the toolkit's
    // translations folder; answers the catalogues installed ("qtbase_de", "qtdeclarative_de").
    QStringList load(const QString& languageCode);

private:
    void removeAll();
    std::vector<std::unique_ptr<QTranslator>> m_installed;
};

} // namespace vireo
