// The main window's Help menu (the support site's contact and user-manual pages through a
// replaceable URL opener) and the records of the two sketch panels.
#include "main/MainWindow.h"

#include "Utils/Logger.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace Xol {

namespace {

// The program's support site; the topic goes into the query.
const char* const kWiringSupportSite = "https://support.tessarel.example/help";

MainWindow::UrlOpener& wiringUrlOpener()
{
    static MainWindow::UrlOpener hook = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return hook;
}

}  // namespace

void MainWindow::setUrlOpenerHook(UrlOpener hook)
{
    wiringUrlOpener() = hook ? std::move(hook) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QUrl MainWindow::supportPageUrl(const QString& topic)
{
    QUrl url(QString::fromLatin1(kWiringSupportSite));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("topic"), topic);
    url.setQuery(query);
    return url;
}

void MainWindow::openSupportPage(const QString& topic)
{
    // Nothing is reported when no browser takes the address.
    wiringUrlOpener()(supportPageUrl(topic));
}

void MainWindow::setupWiring()
{
    connect(mp_actionHelpSupport, &QAction::triggered, this, [this] { openSupportPage(QStringLiteral("contact")); });
    connect(mp_actionHelpUserManual, &QAction::triggered, this,
            [this] { openSupportPage(QStringLiteral("user-manual")); });
    connect(mp_dialogOrthoPhoto, &DialogOrthoPhoto::signalConfigSelected, this,
            &MainWindow::slotSketchFromProjectionConfigured);
    connect(mp_dialogModelIntersection, &DialogModelIntersection::signalConfigSelected, this,
            &MainWindow::slotSketchFromIntersectionConfigured);
}

}  // namespace Xol
