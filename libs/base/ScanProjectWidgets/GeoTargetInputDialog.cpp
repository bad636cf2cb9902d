/*
 * Fills edit fields from a georeferenced target and writes the edited values back into a target.
 * No target changes before applyToTarget runs, so a cancelled dialog has no effect as long as the
 * caller then skips that call. The type box uses its entry index as the type code. Because a
 * target may carry a code without an entry, showTarget remembers whether the box could show it,
 * and applyToTarget uses that to decide whether to overwrite the type.
 */
#include "ScanProjectWidgets/GeoTargetInputDialog.h"

#include "ScanProject/GeoreferencedTarget.h"
#include "Utils/FormatNumber.h"
#include "Utils/Logger.h"
#include "ui_GeoTargetInputDialog.h"

#include <QDoubleValidator>
#include <QLocale>
#include <QPushButton>

#include <iostream>

namespace Xol {

namespace {

// A coordinate field read in the C locale; empty or no number gives 0.
double geoInputCoordinate(const QLineEdit* field)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(field->text(), &ok);
    return ok ? value : 0.0;
}

QString geoInputFixed(double value)
{
    return QString::fromStdString(format_number(value, 3));
}

}  // namespace

GeoTargetInputDialog::GeoTargetInputDialog(QWidget* parent)
    : QDialog(parent), mp_form(std::make_unique<Ui::GeoTargetInputDialogUI>())
{
    Ui::GeoTargetInputDialogUI& ui = *mp_form;
    ui.setupUi(this);
    setWindowTitle(QCoreApplication::translate("GeoTargetInputDialog", "Georeferenced Target"));

    mp_validator = new QDoubleValidator(this);
    mp_validator->setDecimals(3);
    // This locale has to match the one geoInputCoordinate parses with: a decimal comma let through
    // here would fail to parse there and be stored as 0.
    mp_validator->setLocale(QLocale::c());
    mp_validator->setNotation(QDoubleValidator::StandardNotation);
    ui.mp_l_x->setValidator(mp_validator);
    ui.mp_l_y->setValidator(mp_validator);
    ui.mp_l_z->setValidator(mp_validator);

    ui.mp_sb_weight->setLocale(QLocale::c());

    // The decimals come before the value because a QDoubleSpinBox starts with two and rounds what
    // it is given, so 0.145 would lose its last digit.
    ui.mp_sb_sphere_diameter->setDecimals(3);
    ui.mp_sb_sphere_diameter->setMinimum(0.0);
    ui.mp_sb_sphere_diameter->setMaximum(1.5);
    ui.mp_sb_sphere_diameter->setSingleStep(0.005);
    ui.mp_sb_sphere_diameter->setValue(0.145);

    ui.mp_cb_type->addItem(targetTypeName(0));
    ui.mp_cb_type->addItem(targetTypeName(1));

    ui.mp_button_box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ui.mp_button_box->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("GeoTargetInputDialog", "Cancel"));

    connect(ui.mp_button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui.mp_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui.mp_cb_type, &QComboBox::currentIndexChanged, this, &GeoTargetInputDialog::updateTypeFields);

    // The first addItem made entry 0 current before the signal was connected, so the diameter row
    // has to be brought in line by hand.
    updateTypeFields();
}

GeoTargetInputDialog::~GeoTargetInputDialog() = default;

void GeoTargetInputDialog::showTarget(const GeoreferencedTarget& target)
{
    Ui::GeoTargetInputDialogUI& ui = *mp_form;
    ui.mp_l_name->setText(QString::fromStdString(target.name()));
    const Vec3d g = target.geoLocation();
    ui.mp_l_x->setText(geoInputFixed(g[0]));
    ui.mp_l_y->setText(geoInputFixed(g[1]));
    ui.mp_l_z->setText(geoInputFixed(g[2]));
    ui.mp_sb_weight->setValue(target.weight());
    // For other types the box keeps what it holds, 0.145 in a new dialog, and that is stored if
    // the user switches the target to a sphere without editing it.
    if (target.type == 1)
        ui.mp_sb_sphere_diameter->setValue(target.size());

    // A negative code is no entry of the box either (it would empty the box).
    m_shownTypeOffered = target.type >= 0 && target.type < ui.mp_cb_type->count();
    if (m_shownTypeOffered)
        ui.mp_cb_type->setCurrentIndex(target.type);
    else
        LOG_WARNING("Checkbox not designed for this target type");
    // Has to be read after the box was set. A target of type 7 leaves a new dialog on entry 0:
    // accepting it untouched keeps the 7, picking entry 1 makes it a sphere.
    m_shownIndex = ui.mp_cb_type->currentIndex();
}

void GeoTargetInputDialog::applyToTarget(GeoreferencedTarget& target)
{
    Ui::GeoTargetInputDialogUI& ui = *mp_form;
    target.setName(ui.mp_l_name->text().toUtf8().toStdString());
    target.setGeoLocation(Vec3d(geoInputCoordinate(ui.mp_l_x), geoInputCoordinate(ui.mp_l_y),
                                geoInputCoordinate(ui.mp_l_z)));
    target.setWeight(ui.mp_sb_weight->value());

    const int index = ui.mp_cb_type->currentIndex();
    if (!m_shownTypeOffered && index == m_shownIndex)
        return;  // the box could not show the type; the user left it alone
    target.type = index;
    if (index == 1)
        target.setSize(ui.mp_sb_sphere_diameter->value());
}

void GeoTargetInputDialog::updateTypeFields()
{
    Ui::GeoTargetInputDialogUI& ui = *mp_form;
    ui.mp_l_sphere_diameter->hide();
    ui.mp_sb_sphere_diameter->hide();
    switch (ui.mp_cb_type->currentIndex()) {
    case 1:
        ui.mp_l_sphere_diameter->show();
        ui.mp_sb_sphere_diameter->show();
        break;
    case 0:
    case 2: break;
    default: LOG_WARNING("Unknown type");
    }
}

}  // namespace Xol
