#include "Data/CleanupAssets.h"

#include "Data/DataUi.h"
#include "File/FileTools.h"
#include "Utils/Logger.h"

#include <QCoreApplication>
#include <QFile>

namespace Xol {

QString cleanup_file_path(const HashedMiniAsset& asset, const QString& folder)
{
    return folder + QStringLiteral("/Cleanups/") + asset.hash_id + QStringLiteral(".3dedit");
}

bool cleanup_file_confined(const QString& path, const QString& folder)
{
    if (path_inside(path, folder))
        return true;
    LOG_ERROR("The cleanup file leads out of the data folder: {}", path.toStdString());
    return false;
}

void AppDataCleanupAsset::remove_files(const QString& folder)
{
    const QString path = cleanup_file_path(*this, folder);
    if (cleanup_file_confined(path, folder))
        QFile::remove(path);
}

HashedMiniAssetPtr AppDataCleanupAssetMap::create_asset(const QJsonObject&)
{
    return std::make_shared<AppDataCleanupAsset>();
}

bool AppDataCleanupAssetMap::is_deletable(QWidget* parent)
{
    YesNoQuestion question;
    question.parent = parent;
    question.title = QCoreApplication::translate("AppDataCleanupAssetMap", "Delete Cleanup");
    question.text = QCoreApplication::translate("AppDataCleanupAssetMap", "Do you really want to delete?");
    question.warning = true;
    question.default_yes = false;
    return user_prompt().ask_yes_no(question);
}

}  // namespace Xol
