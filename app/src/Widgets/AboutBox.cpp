#include "Widgets/AboutBox.h"

#include "XolBuildInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>

namespace Xol {

namespace {

QString tr_about(const char* text) { return QCoreApplication::translate("Xol::MainWindow", text); }

QDateTime buildTime()
{
    QDateTime t = QDateTime::fromString(QStringLiteral(XOL_BUILD_TIME), QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

}  // namespace

QString aboutHeading()
{
    return QStringLiteral("<h2>") + XOL_PRODUCT_NAME + " v" + QString::number(XOL_VERSION_MAJOR) + "." +
           QString::number(XOL_VERSION_MINOR) + "." + QString::number(XOL_VERSION_PATCH) + "</h2>";
}

QString aboutBuildTime() { return buildTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QString aboutInformativeText()
{
    const QString year = QString::number(buildTime().date().year());
    return "<br>" + tr_about(QT_TRANSLATE_NOOP("Xol::MainWindow", "Created")) + ": " + aboutBuildTime() + "<br><br>" + tr_about(QT_TRANSLATE_NOOP("Xol::MainWindow", "Revision")) + ": " +
           QStringLiteral(XOL_SOURCE_REVISION) + "<br><br>" +
           QCoreApplication::translate("Xol::MainWindow",
                                       "Copyright %1 the Tessarel developers. This program is provided as is, "
                                       "without warranty of any kind.")
               .arg(year);
}

QMessageBox* createAboutBox(QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(tr_about(QT_TRANSLATE_NOOP("Xol::MainWindow", "About")));
    box->setText(aboutHeading());
    box->setIconPixmap(QIcon(QStringLiteral(":IconAppTessarel")).pixmap(196, 196));
    box->setTextFormat(Qt::RichText);
    box->setInformativeText(aboutInformativeText());
    box->setStandardButtons(QMessageBox::Ok);
    if (auto* info = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        info->setAlignment(Qt::AlignLeft);
        info->setMinimumWidth(360);
    }
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        QFont font = label->font();
        font.setPointSize(16);
        font.setWeight(QFont::Bold);
        label->setFont(font);
        label->setAlignment(Qt::AlignLeft);
    }
    if (auto* icon = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
        icon->setMinimumHeight(180);
        icon->setAlignment(Qt::AlignCenter);
    }
    return box;
}

}  // namespace Xol
