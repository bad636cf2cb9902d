// The language catalogues: after a language switch the start-up's translation installs the
// chosen catalogue, and the main window's menus, its settings page and the log page show
// translated texts in each of the six translated languages.
#include "Widgets/LogWidget.h"
#include "Widgets/MainWindowForm.h"
#include "Widgets/SettingsConfigDialog.h"
#include "WidgetTestApp.h"

#include "Data/DataObject.h"
#include "FloorPlans/FloorPlanExport.h"
#include "QtWidgets/UnitComboBoxes.h"
#include "Utils/AppLanguage.h"
#include "Widgets/ProgressBar.h"
#include "ui_SettingsConfigWidget.h"

#include <QComboBox>

#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTextEdit>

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

// Texts built outside tr() (marked where they are defined, translated where they are shown)
// reach the user in the chosen language: a data object's type name, the unit names of the
// settings page, a library's progress caption, a file format of the save dialog, the dialog's
// "All types" entry and the log page's session title.
TEST(Translations, TextsBuiltFromDataAreTranslated)
{
    struct Case
    {
        const char* code;
        const char* cloud;     // the point cloud's type name in the scene tree
        const char* feetInch;  // the last unit of the settings page
        const char* survey;    // the US survey foot standard
        const char* loading;   // the caption a project load gives the progress bar
        const char* excel;     // a floor plan export format
        const char* allTypes;  // the first entry of a file dialog's type list
        const char* session;   // the log page's title of the running session
    };
    const Case cases[] = {
        {"de", "Punktwolke", "Fuß und Zoll", "US Survey", "Projekt wird geladen", "Excel-Datei", "Alle Typen",
         "Aktuelle Sitzung"},
        {"ko", "포인트 클라우드", "피트와 인치", "미국 측량", "프로젝트 불러오는 중", "Excel 파일", "모든 형식", "현재 세션"},
        {"fr", "Nuage de points", "Pied et pouce", "Arpentage US", "Chargement du projet", "Fichier Excel",
         "Tous les types", "Session actuelle"},
        {"en", "Point Cloud", "Foot and Inch", "US Survey", "Loading project", "Excel File", "All types",
         "Current session"},
    };
    ensureWidgetApp();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnu"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessarel"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        QSettings().setValue("Language/Code", QString::fromLatin1(c.code));
        AppLanguage language;
        ASSERT_TRUE(language.load_translation());
        EXPECT_EQ(data_object_type_label(1), QString::fromUtf8(c.cloud));
        QComboBox units, standards;
        UnitComboBoxes::fill_combo_boxes(&units, &standards);
        ASSERT_EQ(units.count(), 6);
        EXPECT_EQ(units.itemText(5), QString::fromUtf8(c.feetInch));
        EXPECT_EQ(standards.itemText(1), QString::fromUtf8(c.survey));
        ProgressBar progress;
        progress.start(3, 1, "Loading project");
        EXPECT_EQ(QString::fromStdString(progress.caption()), QString::fromUtf8(c.loading));
        const FileTypeFilterList formats = floor_plan_file_formats();
        ASSERT_GE(formats.size(), 3u);
        EXPECT_EQ(formats[2].description, QString::fromUtf8(c.excel));
        EXPECT_TRUE(formats.filter_string(true).startsWith(QString::fromUtf8(c.allTypes) + " (*.svg "))
            << formats.filter_string(true).toStdString();
        QWidget parent;
        parent.resize(800, 600);
        LogWidget page(&parent);
        parent.show();
        page.slotShow();
        EXPECT_TRUE(page.textView()->toPlainText().startsWith(QString::fromUtf8(c.session)))
            << page.textView()->toPlainText().left(40).toStdString();
    }
    QSettings().remove("Language/Code");
}
