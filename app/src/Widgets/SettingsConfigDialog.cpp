#include "Widgets/SettingsConfigDialog.h"

#include "QtWidgets/UnitComboBoxes.h"
#include "Utils/AppLanguage.h"
#include "Utils/ColorPalette.h"
#include "Utils/Logger.h"
#include "Utils/UnitConverter.h"

#include "ui_SettingsConfigWidget.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Xol {

namespace {

const QString kInvertMouseWheel = QStringLiteral("Navigation/InvertMouseWheel");
const QString kViewCube = QStringLiteral("Navigation/ViewCubeVisualization");
const QString kRotationMode = QStringLiteral("Navigation/DefaultRotationMode");

// Stored as these literals (the navigation code compares them with them), shown translated.
const QStringList kViewCubeTexts = {QT_TRANSLATE_NOOP("Xol::SettingsConfigDialog", "Small"),
                                    QT_TRANSLATE_NOOP("Xol::SettingsConfigDialog", "Normal"),
                                    QT_TRANSLATE_NOOP("Xol::SettingsConfigDialog", "Large"),
                                    QT_TRANSLATE_NOOP("Xol::SettingsConfigDialog", "Deactivated")};
const QStringList kRotationTexts = {QT_TRANSLATE_NOOP("Xol::SettingsConfigDialog", "Target Mode"),
                                    QT_TRANSLATE_NOOP("Xol::SettingsConfigDialog", "Panorama Mode")};

void refill_settings_combo(QComboBox* box, const QStringList& texts, const QString& selected)
{
    box->clear();
    for (const QString& text : texts)
        box->addItem(QCoreApplication::translate("Xol::SettingsConfigDialog", text.toUtf8().constData()), text);
    box->setCurrentIndex(std::max(0, int(texts.indexOf(selected))));
}

// The language the program runs in: the stored choice when it has a catalogue, else the
// system's language when it has one, else English.
QString running_language(const AppLanguage& language)
{
    QString resource, code;
    if (language.initial_language(resource, code) && language.has_translation(code)) return code;
    return QStringLiteral("en");
}

}  // namespace

SettingsConfigDialog::SettingsConfigDialog(InstanceRegistry* registry, QWidget* parent, QWidget* reference,
                                           ProgressBarOverlayWidget* overlay)
    : QWidget(parent),
      mp_form(std::make_unique<Ui::SettingsConfigWidget>()),
      mp_registry(registry),
      mp_overlay(overlay),
      mp_reference(reference)
{
    setObjectName(QStringLiteral("SettingsConfigDialog"));
    hide();
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_NoSystemBackground);

    const Vec3uc& c = ColorPalette::instance().m_fixedColors[3];
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    mp_background_widget = new QWidget(this);
    mp_background_widget->setObjectName(QStringLiteral("mp_background_widget"));
    mp_background_widget->setAttribute(Qt::WA_StyledBackground);
    mp_background_widget->setStyleSheet(
        QStringLiteral("QWidget#mp_background_widget {background-color: rgba(%1,%2,%3,180)}")
            .arg(c[0])
            .arg(c[1])
            .arg(c[2]));
    outer->addWidget(mp_background_widget);

    auto* layout = new QVBoxLayout(mp_background_widget);
    layout->setContentsMargins(0, 0, 0, 0);
    mp_topSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addItem(mp_topSpacer);
    auto* panel = new QWidget(mp_background_widget);
    mp_form->setupUi(panel);
    layout->addWidget(panel);
    mp_bottomSpacer = new QSpacerItem(20, 50, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout->addItem(mp_bottomSpacer);

    mp_form->mp_l_header->setTextFormat(Qt::RichText);
    QFont font = mp_form->mp_l_header->font();
    font.setPointSize(20);
    mp_form->mp_l_header->setFont(font);
    UnitComboBoxes::fill_combo_boxes(mp_form->mp_cb_units, mp_form->mp_cb_foot_standard, mp_form->mp_l_foot_standard);

    connect(mp_form->mp_b_close, &QPushButton::clicked, this, &SettingsConfigDialog::slotHide);
    connect(mp_form->mp_b_apply, &QPushButton::clicked, this, &SettingsConfigDialog::slotApply);
}

SettingsConfigDialog::~SettingsConfigDialog() = default;

int SettingsConfigDialog::topOffset() const { return (mp_reference ? mp_reference->height() : 0) + 60; }

void SettingsConfigDialog::fitToParent()
{
    if (parentWidget()) resize(parentWidget()->size());
    mp_topSpacer->changeSize(20, topOffset(), QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (layout()) layout()->invalidate();
    mp_background_widget->layout()->invalidate();
}

void SettingsConfigDialog::slotShow()
{
    show();
    raise();
    fitToParent();

    const QSettings settings;
    auto* wheel = mp_form->mp_ch_navigation_reverse_mousewheel;
    wheel->setChecked(false);
    if (settings.contains(kInvertMouseWheel)) wheel->setChecked(settings.value(kInvertMouseWheel).toBool());
    wheel->setContentsMargins(40, 0, 0, 0);

    refill_settings_combo(mp_form->mp_cb_view_cube, kViewCubeTexts,
                          settings.value(kViewCube, QStringLiteral("Normal")).toString());
    refill_settings_combo(mp_form->mp_cb_default_rotation, kRotationTexts,
                          settings.value(kRotationMode, QStringLiteral("Target Mode")).toString());

    // The languages: the entry of the running language is selected, English when that is
    // unknown.
    AppLanguage language;
    int english = -1;
    m_languageCodes.clear();
    m_languageNames.clear();
    if (!language.available_languages(m_languageCodes, m_languageNames, english))
        LOG_ERROR("Could not get available languages");
    mp_form->mp_cb_languages->clear();
    mp_form->mp_cb_languages->addItems(m_languageNames);
    mp_form->mp_cb_languages->setCurrentIndex(english);
    const QString running = running_language(language);
    if (m_languageCodes.contains(running))
        mp_form->mp_cb_languages->setCurrentIndex(int(m_languageCodes.indexOf(running)));

    const auto& unit = UnitConverter::instance();
    const int unitIndex = mp_form->mp_cb_units->findData(int(unit->m_unitType));
    if (unitIndex >= 0) mp_form->mp_cb_units->setCurrentIndex(unitIndex);
    mp_form->mp_cb_foot_standard->setCurrentIndex(unit->m_feetStandard != 0 ? 1 : 0);

    mp_form->mp_tab_widget->setCurrentIndex(0);
}

void SettingsConfigDialog::slotHide() { hide(); }

void SettingsConfigDialog::slotParentResized()
{
    if (isVisible()) fitToParent();
}

void SettingsConfigDialog::slotApply()
{
    QSettings settings;
    settings.setValue(kInvertMouseWheel, mp_form->mp_ch_navigation_reverse_mousewheel->isChecked());
    settings.setValue(kViewCube, mp_form->mp_cb_view_cube->currentData().toString());
    settings.setValue(kRotationMode, mp_form->mp_cb_default_rotation->currentData().toString());
    settings.sync();

    // The language counts as changed against the language the program runs in (the stored
    // one, or on a first start the one chosen from the system), so an untouched choice never
    // asks for a restart.
    AppLanguage language;
    const QString code = AppLanguage::lookup_by_code(m_languageCodes, m_languageNames,
                                                     mp_form->mp_cb_languages->currentText());
    const bool languageChanged =
        !code.isEmpty() && code != running_language(language) && language.has_translation(code);

    int type = 0, standard = 0;
    UnitComboBoxes::read_combo_boxes(mp_form->mp_cb_units, mp_form->mp_cb_foot_standard, type, standard);
    const auto& unit = UnitConverter::instance();
    const bool unitChanged = type != unit->m_unitType || (standard != 0) != (unit->m_feetStandard != 0);

    if (languageChanged || unitChanged) {
        QString text;
        if (languageChanged && unitChanged)
            text = tr("Changing the language and the unit of length requires a restart of the application. "
                      "Do you want to quit and restart the application now?");
        else if (languageChanged)
            text = tr("Changing the language requires a restart of the application. Do you want to quit and "
                      "restart the application now?");
        else
            text = tr("Changing the unit of length requires a restart of the application. Do you want to quit "
                      "and restart the application now?");
        QMessageBox box(QMessageBox::Question, tr("Restart needed"), text, QMessageBox::NoButton, this);
        QPushButton* yes = box.addButton(tr("Yes"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(tr("No"), QMessageBox::NoRole);
        box.setDefaultButton(no);
        box.exec();
        if (box.clickedButton() == yes) {
            if (languageChanged) language.switch_language(code);
            if (unitChanged) UnitConverter::store_to_settings(type, standard);
            emit signalRestartRequested();
        }
    }
    hide();
    emit signalSettingsChanged();
}

}  // namespace Xol
