// The language catalogues: after a language switch the start-up's translation installs the
// chosen catalogue, and the main window's menus, its settings page and the log page show
// translated texts in each of the six translated languages.
#include "Widgets/LogWidget.h"
#include "Widgets/MainWindowForm.h"
#include "Widgets/SettingsConfigDialog.h"
#include "WidgetTestApp.h"

#include "Utils/AppLanguage.h"
#include "ui_SettingsConfigWidget.h"

#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Xol;

TEST(Translations, LanguageSwitchTranslatesMenusAndPages)
{
    struct Case
    {
        const char* code;
        const char* file;      // the File menu
        const char* settings;  // Edit > Settings and the settings page's header
        const char* download;  // the log page's archive button
    };
    const Case cases[] = {
        {"de", "Datei", "Einstellungen", "Protokolle herunterladen"},
        {"es", "Archivo", "Configuración", "Descargar registros"},
        {"fr", "Fichier", "Paramètres", "Télécharger les journaux"},
        {"it", "File", "Impostazioni", "Scarica registri"},
        {"ko", "파일", "설정", "로그 다운로드"},
        {"zh_CN", "文件", "设置", "下载日志"},
        {"en", "File", "Settings", "Download Logs"},
    };
    ensureWidgetApp();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnu"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessarel"));
    QSettings().remove("Language/Code");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        {
            const AppLanguage chooser;
            // A switch stores the choice; the next start's translation takes it.
            EXPECT_EQ(chooser.switch_language(c.code), QString(c.code) != "en" || QSettings().contains("Language/Code"));
            EXPECT_EQ(chooser.language_from_settings(), c.code);
        }
        AppLanguage language;
        ASSERT_TRUE(language.load_translation());
        QMainWindow window;
        Ui::MainWindow form;
        form.setupUi(&window);
        EXPECT_EQ(form.mp_menuFile->title(), QString::fromUtf8(c.file));
        EXPECT_EQ(form.mp_actionEditSettings->text(), QString::fromUtf8(c.settings));
        if (QString(c.code) != "en") {
            EXPECT_NE(form.mp_menuHelp->title(), "Help");
            EXPECT_NE(form.mp_actionHelpShowLog->text(), "Show Log");
        }
        QWidget central;
        SettingsConfigDialog page(nullptr, &central, nullptr, nullptr);
        EXPECT_EQ(page.form().mp_l_header->text(), QString::fromUtf8(c.settings));
        LogWidget log(&central);
        EXPECT_EQ(log.downloadButton()->text(), QString::fromUtf8(c.download));
    }
    QSettings().remove("Language/Code");
}
