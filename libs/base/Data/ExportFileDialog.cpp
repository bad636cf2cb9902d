#include "Data/ExportFileDialog.h"

#include "Geometry/VariantEntryMap.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLayoutItem>
#include <QPushButton>

#include <algorithm>

namespace Xol {

namespace {

struct OptionText
{
    const char* key;
    const char* text;
    const char* tool_tip;
    bool visible_at_start;
    bool checked_by_default;
};

// In the order of ExportFileDialog::Option (also the panel rows).
const OptionText kOptionTexts[ExportFileDialog::OptionCount] = {
    {"mp_cb_export_sketch_3D", QT_TRANSLATE_NOOP("Xol::ExportFileDialog", "Embed sketch in 3D space"),
     QT_TRANSLATE_NOOP("Xol::ExportFileDialog",
                       "Check to place the 2D sketch at the 3D position it was created. The .dxf file will contain "
                       "3D coordinates."),
     false, false},
    {"mp_cb_export_to_user_coordinates",
     QT_TRANSLATE_NOOP("Xol::ExportFileDialog", "Save in user defined coordinates"),
     QT_TRANSLATE_NOOP("Xol::ExportFileDialog",
                       "Object coordinates will be transformed to the user defined coordinate system."),
     false, true},
    {"mp_cb_export_in_mm", QT_TRANSLATE_NOOP("Xol::ExportFileDialog", "Save in millimeter"),
     QT_TRANSLATE_NOOP("Xol::ExportFileDialog",
                       "Standard unit is meter. If checked object coordinates will be exported as millimeter."),
     true, false},
    {"mp_cb_export_watertight", QT_TRANSLATE_NOOP("Xol::ExportFileDialog", "Watertight triangulation"),
     QT_TRANSLATE_NOOP("Xol::ExportFileDialog",
                       "Check to generate a watertight mesh where triangles can share common edges if the endpoints "
                       "of an edge lie at the same position (up to a threshold below one millimeter)."),
     false, false},
    {"mp_cb_export_points_as_crosses", QT_TRANSLATE_NOOP("Xol::ExportFileDialog", "Display points as crosses"),
     QT_TRANSLATE_NOOP("Xol::ExportFileDialog", "Points in a 2D sketch are represented as crosses in the dxf."),
     false, false},
};

const char* const kAdvancedKey = "mp_advanced_options";

bool remembered(const char* key, bool fallback)
{
    int64_t value = 0;
    if (!ExportFileDialog::export_settings().get_int(key, value)) return fallback;
    return value != 0;
}

int widget_height(QGridLayout* grid, int row)
{
    QLayoutItem* item = grid ? grid->itemAtPosition(row, 0) : nullptr;
    if (!item) return 0;
    if (QWidget* widget = item->widget()) return widget->sizeHint().height();
    return item->sizeHint().height();
}

}  // namespace

VariantEntryMap& ExportFileDialog::export_settings()
{
    static VariantEntryMap settings;
    return settings;
}

ExportFileDialog::ExportFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                                   const QString& filter, const QString& selectedFile)
    : QFileDialog(parent, caption, directory)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setDirectory(directory);
    if (!filter.isEmpty()) setNameFilter(filter);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setMinimumWidth(sizeHint().width());
    if (!selectedFile.isEmpty()) selectFile(selectedFile);

    setLabelText(QFileDialog::Accept, tr("Save"));
    setLabelText(QFileDialog::Reject, tr("Cancel"));
    setLabelText(QFileDialog::FileName, tr("File name:"));
    setLabelText(QFileDialog::FileType, tr("File type:"));

    mp_grid = qobject_cast<QGridLayout*>(layout());
    mp_advanced_options = new QPushButton(tr("Show more options"), this);
    mp_advanced_options->setObjectName(QStringLiteral("mp_advanced_options"));
    mp_advanced_options->setCheckable(true);
    mp_advanced_options->hide();
    if (mp_grid) mp_grid->addWidget(mp_advanced_options, 4, 0, 1, 3);

    mp_panel = new QWidget(this);
    mp_panel->hide();
    auto* panelGrid = new QGridLayout(mp_panel);
    panelGrid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < OptionCount; ++i) {
        const OptionText& text = kOptionTexts[i];
        auto* box = new QCheckBox(tr(text.text), mp_panel);
        box->setObjectName(QString::fromLatin1(text.key));
        box->setToolTip(tr(text.tool_tip));
        box->setChecked(remembered(text.key, text.checked_by_default));
        panelGrid->addWidget(box, i, 0, 1, 3);
        m_options[std::size_t(i)].box = box;
        m_options[std::size_t(i)].visible = text.visible_at_start;
    }
    if (mp_grid) mp_grid->addWidget(mp_panel, 5, 0, 1, 3);

    show();
    if (remembered(kAdvancedKey, false)) mp_advanced_options->setChecked(true);

    connect(mp_advanced_options, &QPushButton::toggled, this, &ExportFileDialog::slotUpdateShow);
    connect(m_options[EmbedSketch].box, &QCheckBox::toggled, this, &ExportFileDialog::slotUpdateShow);
    connect(this, &QFileDialog::filterSelected, this, &ExportFileDialog::slotFilterChanged);
    slotFilterChanged();
}

ExportFileDialog::~ExportFileDialog()
{
    VariantEntryMap& settings = export_settings();
    settings.set_int(kAdvancedKey, mp_advanced_options->isChecked() ? 1 : 0);
    for (int i = 0; i < OptionCount; ++i)
        settings.set_int(kOptionTexts[i].key, m_options[std::size_t(i)].box->isChecked() ? 1 : 0);
}

void ExportFileDialog::set_visible(Option option, bool visible)
{
    m_options[option].visible = visible;
    slotUpdateShow();
}

bool ExportFileDialog::available(Option option) const
{
    return m_options[option].visible && m_options[option].applicable;
}

bool ExportFileDialog::in_effect(Option option) const
{
    const OptionRecord& record = m_options[option];
    return available(option) && record.box->isEnabled() && record.box->isChecked();
}

void ExportFileDialog::slotFilterChanged()
{
    const QString f = selectedNameFilter();
    m_options[UserCoordinates].applicable = true;
    m_options[EmbedSketch].applicable = true;
    m_options[Millimeter].applicable = true;
    m_options[Watertight].applicable = f.contains(QLatin1String("(*.off)")) || f.contains(QLatin1String("(*.obj)")) ||
                                       f.contains(QLatin1String("(*.stl)")) || f.contains(QLatin1String("(*.ply)"));
    m_options[PointsAsCrosses].applicable = f.contains(QLatin1String("(*.dxf"));
    slotUpdateShow();
}

void ExportFileDialog::resize_to(int height)
{
    adjustSize();
    updateGeometry();
    resize(sizeHint().width(), height);
}

void ExportFileDialog::slotUpdateShow()
{
    adjustSize();
    updateGeometry();
    const int spacing = mp_grid ? std::max(0, mp_grid->verticalSpacing()) : 0;
    int height = 3 * spacing;
    for (int row = 0; row < 4; ++row) height += widget_height(mp_grid, row);

    bool any = false;
    for (int i = 0; i < OptionCount; ++i) any = any || available(Option(i));
    const auto hideBoxes = [this] {
        mp_panel->hide();
        for (OptionRecord& record : m_options) record.box->hide();
    };
    if (!any) {
        mp_advanced_options->hide();
        hideBoxes();
        m_base_height = height;
        resize_to(height);
        return;
    }
    mp_advanced_options->show();
    adjustSize();
    updateGeometry();
    height += mp_advanced_options->sizeHint().height() + spacing;
    if (!mp_advanced_options->isChecked()) {
        hideBoxes();
        m_base_height = height;
        resize_to(height);
        return;
    }
    mp_panel->show();
    for (int i = 0; i < OptionCount; ++i) {
        const bool on = available(Option(i));
        m_options[std::size_t(i)].box->setVisible(on);
        m_options[std::size_t(i)].box->setEnabled(on);
    }
    // Coordinates in the user frame only mean something for a sketch placed in 3-D.
    if (available(UserCoordinates) && available(EmbedSketch) && !m_options[EmbedSketch].box->isChecked())
        m_options[UserCoordinates].box->setEnabled(false);
    m_base_height = height;
    resize_to(height + mp_panel->sizeHint().height() + spacing);
}

}  // namespace Xol
