/*
 * Builds the page on which scan files are chosen and their import settings are made. Files arrive
 * by drag and drop, by the open dialog or from show(), and end up in
 * ImportWidgetInputFiles::setFilenames, whose signal makes slotFilenamesChanged reset the settings
 * and derive new ones from the first file. A registration project also fills the lists of cleanups
 * and existing point clouds from its JSON. What is visible depends on the state of the
 * advanced-options button and on the entries in those lists, so that state has to be settled
 * before the update methods run. Ok just emits a signal; the receiver reads the choices with
 * getInputFilenames and getImportOptions.
 */
#include "Widgets/ImportWidget.h"

#include "Data/AppData.h"
#include "Data/CleanupAssets.h"
#include "Data/DataObjects.h"
#include "Data/IconPixmaps.h"
#include "File/EnableableHashes.h"
#include "File/FileTools.h"
#include "File/JsonFile.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/ReCap/ReCapScan.h"
#include "QtWidgets/UnitComboBoxes.h"
#include "Utils/ColorPalette.h"
#include "Utils/Logger.h"
#include "Utils/UnitConverter.h"
#include "Widgets/QIdControls.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QMimeData>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

#include <iostream>

namespace Xol {

// --- hover-aware controls -------------------------------------------------------------

void ImportDialogLabel::enterEvent(QEnterEvent* event)
{
    // hovered(true) brings up the explanation panel connected to a control, and the hovered(false)
    // of the matching leaveEvent takes it down again. The two have to stay paired, or a panel
    // would remain over the page.
    emit hovered(true);
    QLabel::enterEvent(event);
}

void ImportDialogLabel::leaveEvent(QEvent* event)
{
    emit hovered(false);
    QLabel::leaveEvent(event);
}

void ImportDialogComboBox::enterEvent(QEnterEvent* event)
{
    emit hovered(true);
    // The base handler still has to run, since the control draws its own hover state from the
    // enter and leave events.
    QComboBox::enterEvent(event);
}

void ImportDialogComboBox::leaveEvent(QEvent* event)
{
    emit hovered(false);
    QComboBox::leaveEvent(event);
}

void ImportDialogDoubleSpinBox::enterEvent(QEnterEvent* event)
{
    emit hovered(true);
    LengthSpinBox::enterEvent(event);
}

void ImportDialogDoubleSpinBox::leaveEvent(QEvent* event)
{
    emit hovered(false);
    LengthSpinBox::leaveEvent(event);
}

// --- drop area -------------------------------------------------------------------------

ImportWidgetInputFiles::ImportWidgetInputFiles(QWidget* parent) : QLabel(parent)
{
    setAcceptDrops(true);
    clearFilenames();
    // The same list serves both ways of choosing files: has_suffix filters what is dropped, and
    // filter_string builds the name filter of the open dialog. A format added here appears in
    // both, but slotFilenamesChanged needs its own branch if the format is to change the default
    // settings.
    m_fileTypes = {
        FileTypeFilter{{"trf"}, tr("Tarnu Registration"), 0},
        FileTypeFilter{{"e57", "E57"}, tr("E57 file"), 0},
        FileTypeFilter{{"ptx", "PTX", "xyz", "XYZ"}, tr("Text files"), 0},
    };
    // A format is offered only when the program can read it.
    if (recap_available()) {
        m_fileTypes.push_back(FileTypeFilter{{"rcp", "RCP"}, tr("Autodesk ReCap project"), 0});
        m_fileTypes.push_back(FileTypeFilter{{"rcs", "RCS"}, tr("Autodesk ReCap scans"), 0});
    }
}

// Gives rich text: the number of files in large type, then the folder of the first file. The name
// is added for a single file only, so /data/hall.2.e57 gives "1 file(s): hall.2" above "/data",
// while three files give just "3 file(s)" and the first one's folder.
QString ImportWidgetInputFiles::listText(const QStringList& list)
{
    if (list.isEmpty()) return tr("Drop files here");
    const int n = int(list.size());
    QString text = "<span style=\"font-size:16pt;\">" + tr("%n file(s)", "", n);
    if (n == 1) text += ": " + QFileInfo(list.front()).completeBaseName();
    text += "</span><br><br>" + QFileInfo(list.front()).absolutePath();
    return text;
}

void ImportWidgetInputFiles::updateText() { setText(listText(m_filenames)); }

void ImportWidgetInputFiles::setFilenames(const QStringList& list)
{
    // The copy has to come first and the signal has to send m_filenames: dropEvent passes
    // m_pending itself as the list, so after m_pending.clear() the parameter is empty too.
    m_filenames = list;
    m_pending.clear();
    updateText();
    // Sent even when the list is unchanged or empty. show() relies on this to bring the settings
    // and the Ok button up to date for an empty list.
    emit signalFilenamesChanged(m_filenames);
}

// Sorts the dragged files while they are still over the label, so that the text can announce the
// outcome before the drop. The usable paths wait in m_pending and the ReCap files that cannot be
// read are counted in m_refusedReCap; dropEvent works from these two and does not look at the mime
// data again.
void ImportWidgetInputFiles::dragEnterEvent(QDragEnterEvent* event)
{
    setText(tr("Drop files here"));
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasUrls()) return;
    // Both results of an earlier drag are dropped here, because dragLeaveEvent leaves them as they
    // are.
    m_pending.clear();
    m_refusedReCap = 0;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        // Only regular files: a folder named like a scan file cannot be read as one.
        if (!path_exists(path) || !QFileInfo(path).isFile()) continue;
        // The accepted types are tested first, so a ReCap file counts as refused only when its
        // type was not added in the constructor. Other suffixes are passed over without a count.
        if (m_fileTypes.has_suffix(path))
            m_pending.append(path);
        else if (is_recap_suffix(QFileInfo(path).suffix()))
            ++m_refusedReCap;
    }
    // Counts the usable files, not the dragged ones: with five files of which two have an unknown
    // suffix, the label reads "Drop 3 file(s)".
    const int n = int(m_pending.size());
    if (n > 0)
        setText("<span style=\"font-size:16pt;\">" + tr("Drop %n file(s)", "", n) + "</span>");
    else if (m_refusedReCap > 0)
        setText(recap_unavailable_text());
    else
        setText(tr("Invalid files"));
    // Accepted even if no file is usable. Qt sends the leave and drop events only to a widget that
    // accepted the drag, and those events are what replace the "Invalid files" text again.
    event->acceptProposedAction();
}

void ImportWidgetInputFiles::dragLeaveEvent(QDragLeaveEvent* event)
{
    (void)event;
    // Puts back the text for the current list, which a drag does not change until the drop.
    updateText();
}

void ImportWidgetInputFiles::dropEvent(QDropEvent* event)
{
    // Dropped ReCap files that cannot be read: the reason stays shown (with the list of the
    // files taken, if any) until the list changes again.
    const int refused = m_refusedReCap;
    m_refusedReCap = 0;
    if (m_pending.isEmpty()) {
        if (refused > 0)
            setText(recap_unavailable_text());
        else
            updateText();
        // Nothing usable was dropped, so the current list stays and no signal is sent; the
        // settings made for it are kept.
        return;
    }
    setFilenames(m_pending);
    // Has to follow setFilenames, which rewrites the label through updateText. The label holds
    // rich text at this point, so the plain reason is escaped before it is joined on.
    if (refused > 0) setText(text() + "<br><br>" + recap_unavailable_text().toHtmlEscaped());
    event->acceptProposedAction();
}

// --- form --------------------------------------------------------------------------------

namespace {

// Looks a text up in the "DialogImport" translation context. The callers wrap their literals in
// QT_TRANSLATE_NOOP because the translation tools collect literals and cannot see through the
// variable passed here.
QString formText(const char* text) { return QCoreApplication::translate("DialogImport", text); }

}  // namespace

// Creates the widgets and layouts of the form inside host, which must not have a layout yet. The
// widgets get Qt parents and are deleted with them. Most row labels set here are first versions
// that the ImportWidget constructor replaces, and the signals are connected there as well.
void ImportWidgetForm::setupUi(QWidget* host)
{
    host->setObjectName("DialogImport");
    horizontalLayout_2 = new QHBoxLayout(host);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->addItem(new QSpacerItem(243, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    mp_widget = new QWidget(host);
    mp_widget->setObjectName("mp_widget");
    // One width for the column: 450 pixels. (A minimum of 600 above a maximum of 450 would
    // leave the width to the layout's tie-break, which picks the minimum.)
    mp_widget->setMinimumSize(QSize(450, 0));
    // 16777215 is Qt's largest widget size, so the height stays unlimited while the width is
    // fixed. The expanding spacers on both sides share the remaining width and keep the column in
    // the middle.
    mp_widget->setMaximumSize(QSize(450, 16777215));
    horizontalLayout_2->addWidget(mp_widget);
    horizontalLayout_2->addItem(new QSpacerItem(242, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    verticalLayout = new QVBoxLayout(mp_widget);
    verticalLayout->setObjectName("verticalLayout");
    mp_label_headline = new QLabel(mp_widget);
    mp_label_headline->setObjectName("mp_label_headline");
    QFont headline = mp_label_headline->font();
    headline.setPointSize(24);
    mp_label_headline->setFont(headline);
    mp_label_headline->setAlignment(Qt::AlignCenter);
    mp_label_headline->setText(formText(QT_TRANSLATE_NOOP("DialogImport", "Create Project")));
    verticalLayout->addWidget(mp_label_headline);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    mp_l_set_input = new ImportWidgetInputFiles(mp_widget);
    mp_l_set_input->setObjectName("mp_l_set_input");
    mp_l_set_input->setFrameShape(QFrame::Box);
    mp_l_set_input->setAlignment(Qt::AlignCenter);
    mp_l_set_input->setText(formText(QT_TRANSLATE_NOOP("DialogImport", "TextLabel")));
    horizontalLayout->addWidget(mp_l_set_input);
    mp_b_set_input = new QIdPushButtonImage(mp_widget);
    mp_b_set_input->setObjectName("mp_b_set_input");
    mp_b_set_input->setFixedSize(100, 100);
    mp_b_set_input->setLayoutDirection(Qt::LeftToRight);
    mp_b_set_input->setText(QString());
    horizontalLayout->addWidget(mp_b_set_input);
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));

    mp_advanced_options = new QPushButton(mp_widget);
    mp_advanced_options->setObjectName("mp_advanced_options");
    mp_advanced_options->setCheckable(true);
    mp_advanced_options->setText(formText(QT_TRANSLATE_NOOP("DialogImport", "Show more options")));
    verticalLayout->addWidget(mp_advanced_options);
    // Kept as a member because slotShowAdvancedOptions changes its size when the options are
    // opened or closed.
    advancedOptionsSpacer = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout->addItem(advancedOptionsSpacer);

    gridLayout = new QGridLayout();
    gridLayout->setObjectName("gridLayout");
    // The two helpers fill one grid row: row() puts the label in column 0 and box() the control in
    // column 1. The object name is set in the same step, so it is in place before
    // connectSlotsByName runs.
    auto row = [this](int r, QLabel* label, const char* name, const char* text) {
        label->setObjectName(name);
        label->setText(formText(text));
        gridLayout->addWidget(label, r, 0);
    };
    auto box = [this](int r, QWidget* control, const char* name) {
        control->setObjectName(name);
        gridLayout->addWidget(control, r, 1);
    };
    mp_label_point_cloud = new QLabel(mp_widget);
    row(0, mp_label_point_cloud, "mp_label_point_cloud", QT_TRANSLATE_NOOP("DialogImport", "Point Cloud"));
    mp_cb_point_cloud = new QComboBox(mp_widget);
    box(0, mp_cb_point_cloud, "mp_cb_point_cloud");
    mp_label_data_cleanup = new ImportDialogLabel(mp_widget);
    mp_label_data_cleanup->setMaximumWidth(200);
    row(1, mp_label_data_cleanup, "mp_label_data_cleanup", QT_TRANSLATE_NOOP("DialogImport", "Cleanup"));
    mp_cb_cleanup = new ImportDialogComboBox(mp_widget);
    box(1, mp_cb_cleanup, "mp_cb_cleanup");
    mp_label_density = new ImportDialogLabel(mp_widget);
    row(2, mp_label_density, "mp_label_density", QT_TRANSLATE_NOOP("DialogImport", "Density"));
    mp_density = new ImportDialogDoubleSpinBox(mp_widget);
    box(2, mp_density, "mp_density");
    mp_label_data_accuracy = new ImportDialogLabel(mp_widget);
    row(3, mp_label_data_accuracy, "mp_label_data_accuracy", QT_TRANSLATE_NOOP("DialogImport", "Accuracy"));
    // Row 3 holds two controls, the level and the custom deviation, so column 1 gets a nested
    // layout instead of a call to box().
    horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setObjectName("horizontalLayout_4");
    horizontalLayout_4->setSpacing(6);
    mp_data_accuracy = new ImportDialogComboBox(mp_widget);
    mp_data_accuracy->setObjectName("mp_data_accuracy");
    horizontalLayout_4->addWidget(mp_data_accuracy);
    mp_data_accuracy_custom_value = new LengthSpinBox(mp_widget);
    mp_data_accuracy_custom_value->setObjectName("mp_data_accuracy_custom_value");
    horizontalLayout_4->addWidget(mp_data_accuracy_custom_value);
    gridLayout->addLayout(horizontalLayout_4, 3, 1);
    mp_label_data_type = new ImportDialogLabel(mp_widget);
    row(4, mp_label_data_type, "mp_label_data_type", QT_TRANSLATE_NOOP("DialogImport", "Type"));
    mp_data_type = new ImportDialogComboBox(mp_widget);
    box(4, mp_data_type, "mp_data_type");
    mp_label_normals = new QLabel(mp_widget);
    row(5, mp_label_normals, "mp_label_normals", QT_TRANSLATE_NOOP("DialogImport", "Normals"));
    mp_normals = new ImportDialogComboBox(mp_widget);
    box(5, mp_normals, "mp_normals");
    mp_l_target_unit = new QLabel(mp_widget);
    row(6, mp_l_target_unit, "mp_l_target_unit", QT_TRANSLATE_NOOP("DialogImport", "Unit in data"));
    mp_cb_target_unit = new QComboBox(mp_widget);
    box(6, mp_cb_target_unit, "mp_cb_target_unit");
    mp_l_standard = new QLabel(mp_widget);
    row(7, mp_l_standard, "mp_l_standard", QT_TRANSLATE_NOOP("DialogImport", "Foot Standard in data"));
    mp_cb_standard = new QComboBox(mp_widget);
    box(7, mp_cb_standard, "mp_cb_standard");
    verticalLayout->addLayout(gridLayout);
    verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));

    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName("horizontalLayout_3");
    mp_b_cancel = new QPushButton(mp_widget);
    mp_b_cancel->setObjectName("mp_b_cancel");
    mp_b_cancel->setMinimumWidth(100);
    mp_b_cancel->setText(formText(QT_TRANSLATE_NOOP("DialogImport", "Cancel")));
    horizontalLayout_3->addWidget(mp_b_cancel);
    mp_b_ok = new QPushButton(mp_widget);
    mp_b_ok->setObjectName("mp_b_ok");
    mp_b_ok->setMinimumWidth(100);
    mp_b_ok->setText(formText(QT_TRANSLATE_NOOP("DialogImport", "Ok")));
    horizontalLayout_3->addWidget(mp_b_ok);
    verticalLayout->addLayout(horizontalLayout_3);
    verticalLayout->addItem(new QSpacerItem(20, 120, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Matches slots of host by the pattern on_objectName_signal, which is why it comes last, after
    // the object names are set. The page's own slots do not follow that pattern and are connected
    // explicitly.
    QMetaObject::connectSlotsByName(host);
}

// --- page --------------------------------------------------------------------------------

namespace {

// Holds the function that asks the user for files. It is a function-local static returned by
// reference, so setFileDialogHook can replace it for the whole process. The default opens a modal
// Qt dialog for several existing files and returns an empty list on cancel, which
// slotGetInputFilenames takes as "no change".
ImportWidget::FileDialog& fileDialog()
{
    static ImportWidget::FileDialog hook = [](const QString& filter, const QString& directory) {
        QFileDialog dialog;
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilter(filter);
        if (!directory.isEmpty()) dialog.setDirectory(directory);
        if (dialog.exec() != QDialog::Accepted) return QStringList();
        return dialog.selectedFiles();
    };
    return hook;
}

// Joins three channels for a style sheet, for example 30, 60, 90 to "30,60,90"; the callers add
// "rgba(" and the alpha value around it.
QString rgbText(int r, int g, int b)
{
    return QString::number(r) + "," + QString::number(g) + "," + QString::number(b);
}

const char* const kLabelToolTipStyle = "QToolTip{text-align:center;} ";

}  // namespace

// Affects every ImportWidget, including those already created. The hook is called without a check,
// so it has to hold a callable.
void ImportWidget::setFileDialogHook(FileDialog hook) { fileDialog() = std::move(hook); }

ImportWidget::ImportWidget(QWidget* parent) : QWidget(parent), mp_form(std::make_unique<ImportWidgetForm>())
{
    // 1. Hidden, tracking the mouse, no system background.
    hide();
    setAttribute(Qt::WA_MouseTracking);
    // Qt no longer clears the page before painting, so the background widget has to cover it
    // fully: it fills the outer layout without margins and gets an opaque colour in step 3.
    setAttribute(Qt::WA_NoSystemBackground);

    // 2. Outer layout, background, spacer and the form.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    mp_backgroundWidget = new QWidget(this);
    mp_backgroundWidget->setObjectName("mp_background_widget");
    outer->addWidget(mp_backgroundWidget);
    auto* background = new QVBoxLayout(mp_backgroundWidget);
    background->setContentsMargins(0, 0, 0, 0);
    background->addItem(new QSpacerItem(20, 100, QSizePolicy::Minimum, QSizePolicy::Fixed));
    mp_formHost = new QWidget(mp_backgroundWidget);
    background->addWidget(mp_formHost);
    mp_form->setupUi(mp_formHost);
    ImportWidgetForm& ui = *mp_form;

    // 3. The background in the window colour.
    const QColor window = mp_backgroundWidget->palette().color(QPalette::Window);
    // The selector names the one widget by its object name, so the colour does not spread to the
    // controls inside it. The window colour is read once here, and a later palette change does not
    // alter it.
    setStyleSheet("QWidget#mp_background_widget{ background-color: rgba(" +
                  rgbText(window.red(), window.green(), window.blue()) + ",255); }");

    // 4. Open-files button and the page's connections.
    ui.mp_b_set_input->set_pixmap(pixmap_from_file(":IconOpenProject", 10, 10, ui.mp_b_set_input->width()));
    connect(ui.mp_b_set_input, &QPushButton::clicked, this, &ImportWidget::slotGetInputFilenames);
    connect(ui.mp_l_set_input, &ImportWidgetInputFiles::signalFilenamesChanged, this,
            &ImportWidget::slotFilenamesChanged);
    connect(ui.mp_b_cancel, &QPushButton::clicked, this, &ImportWidget::slotCancelClicked);
    connect(ui.mp_b_ok, &QPushButton::clicked, this, &ImportWidget::slotOkClicked);

    // 5. The advanced-options button.
    ui.mp_advanced_options->setCheckable(true);
    ui.mp_advanced_options->setText(tr("Show more options"));

    // 6. Row 0: existing point cloud.
    ui.mp_label_point_cloud->setText(tr("Point Cloud") + ": ");
    ui.mp_label_point_cloud->hide();
    ui.mp_cb_point_cloud->setToolTip(tr("Create a new fused point cloud or select an existing point cloud."));
    ui.mp_cb_point_cloud->hide();
    // This also fires when the list is changed by code: clear() sets the index to -1 and the first
    // addItem to 0, so updateTrfElements runs while slotFilenamesChanged is still refilling the
    // lists.
    connect(ui.mp_cb_point_cloud, &QComboBox::currentIndexChanged, this, &ImportWidget::updateTrfElements);

    // 7. Row 1: cleanup.
    ui.mp_label_data_cleanup->setText(tr("Cleanup") + ": ");
    ui.mp_label_data_cleanup->hide();
    ui.mp_cb_cleanup->setToolTip(tr("Before mergin point-clouds are cleaned according to these settings."));
    ui.mp_cb_cleanup->hide();

    // 8. Row 2: density.
    ui.mp_label_density->setText(tr("Point density") + ": ");
    // Three decimals are needed for the step of 0.001 and for defaults such as 0.015, so they are
    // set before the range and the value.
    ui.mp_density->setDecimals(3);
    ui.mp_density->setMinimum(0.001);
    ui.mp_density->setMaximum(10.0);
    ui.mp_density->setSingleStep(0.001);
    ui.mp_density->setValue(0.015);
    // The value reads as a phrase, for example "1 point per 0.015" followed by whatever unit the
    // box shows.
    ui.mp_density->setPrefix(tr("%1 point per").arg(1) + " ");

    // 9. Row 3: data accuracy with its custom value.
    const QString accuracyText =
        "<em>" + tr("High") + "</em>: " + tr("deviation up to several millimeters (laser-scanning).") +
        "<br><br><em>" + tr("Medium") + "</em>: " +
        tr("deviation between millimeters and centimeters (structured light, time-of-flight).") + "<br><br><em>" +
        tr("Low") + "</em>: " + tr("deviation above several centimeters (photogrammetry).") + "<br><br><em>" +
        tr("Custom") + "</em>: " +
        tr("manually set the desired deviation of points from the detected planes (in meter).");
    ui.mp_label_data_accuracy->setStyleSheet(kLabelToolTipStyle);
    ui.mp_label_data_accuracy->setText(tr("Data accuracy") + ": ");
    // The order of these entries is part of the interface: getImportOptions hands on the bare
    // index as accuracyLevel, and slotAccuracySelectionChanged takes index 3 to be "Custom". A new
    // level must not shift them.
    ui.mp_data_accuracy->addItem(tr("High"));
    ui.mp_data_accuracy->addItem(tr("Medium"));
    ui.mp_data_accuracy->addItem(tr("Low"));
    ui.mp_data_accuracy->addItem(tr("Custom"));
    ui.mp_data_accuracy->setCurrentIndex(0);
    ui.mp_data_accuracy_custom_value->setDecimals(3);
    ui.mp_data_accuracy_custom_value->setMinimum(0.002);
    ui.mp_data_accuracy_custom_value->setMaximum(0.5);
    ui.mp_data_accuracy_custom_value->setSingleStep(0.001);
    ui.mp_data_accuracy_custom_value->setValue(0.008);

    // 10. Rows 6 and 7: unit of the data.
    UnitComboBoxes::fill_combo_boxes(ui.mp_cb_target_unit, ui.mp_cb_standard, ui.mp_l_standard);

    // 11. Row 4: scanner locations.
    const QString dataTypeText =
        "<em>" + tr("Known scanner locations") + "</em>: " +
        tr("each point \"remembers\" the position from which it was scanned. This is typically true when point "
           "clouds come from single scans (KyxT), or when the entire point cloud was captured with a mobile "
           "scanner (KyxH) that records its trajectory.") +
        "<br><br><em>" + tr("Unknown scanner locations") + "</em>: " +
        tr("the points no longer carry scanner position information, as is the case when multiple scans are "
           "merged into one cloud.");
    ui.mp_label_data_type->setStyleSheet(kLabelToolTipStyle);
    ui.mp_label_data_type->setText(tr("Scanner locations") + ": ");
    // Index 0 means known and 1 unknown scanner locations; slotFilenamesChanged selects by these
    // numbers and getImportOptions passes them on.
    ui.mp_data_type->addItem(tr("Known"));
    ui.mp_data_type->addItem(tr("Unknown"));

    // 12. Row 5: normals.
    const QString normalsText = "<em>" + tr("Re-Use from input") + "</em>: " +
                                tr("load existing normals from input file.") + "<br><br><em>" + tr("Compute") +
                                "</em>: " + tr("re-compute normals.");
    ui.mp_label_normals->setStyleSheet(kLabelToolTipStyle);
    ui.mp_label_normals->setText(tr("Normals") + ": ");
    // Index 0 re-uses the normals of the input and 1 computes them. slotFilenamesChanged starts
    // from 1 and switches to 0 after finding normals in the file.
    ui.mp_normals->addItem(tr("Re-Use from input"));
    ui.mp_normals->addItem(tr("Compute"));

    // 13. The info panels.
    createInfoPanel(m_panels[PanelDensity], ":IconPointDensityGrid",
                    tr("After merging, redundant points will be removed. After that each point has approximately "
                       "this distance to its neighbor."));
    createInfoPanel(m_panels[PanelDataType], ":IconDataType", dataTypeText);
    createInfoPanel(m_panels[PanelDataAccuracy], ":IconDataAccuracy", accuracyText);
    createInfoPanel(m_panels[PanelNormals], QString(), normalsText);

    // 14. Hover explanations and the accuracy rule.
    connect(ui.mp_density, &ImportDialogDoubleSpinBox::hovered, this, &ImportWidget::slotShowToolTipDensity);
    connect(ui.mp_data_type, &ImportDialogComboBox::hovered, this, &ImportWidget::slotShowToolDataType);
    connect(ui.mp_data_accuracy, &ImportDialogComboBox::hovered, this, &ImportWidget::slotShowToolDataAccuracy);
    connect(ui.mp_normals, &ImportDialogComboBox::hovered, this, &ImportWidget::slotShowToolNormals);
    // Connected after the entries were added, so filling the box does not trigger the slot. The
    // custom value gets its first visibility from slotShowAdvancedOptions.
    connect(ui.mp_data_accuracy, &QComboBox::currentIndexChanged, this,
            &ImportWidget::slotAccuracySelectionChanged);
}

ImportWidget::~ImportWidget() = default;

// Builds one hidden explanation panel. The frame is a child of the page but in none of its
// layouts, so it floats over the form without moving it, and showInfoPanel has to place it by
// hand. With an empty iconPath neither the icon nor its spacer is created.
void ImportWidget::createInfoPanel(HoverInfoPanel& panel, const QString& iconPath, const QString& text)
{
    panel.frame = new QFrame(this);
    panel.frame->hide();
    panel.frame->setLineWidth(3);
    panel.frame->setFrameShape(QFrame::Panel);
    panel.frame->setFrameShadow(QFrame::Sunken);
    const Vec3uc& dark = ColorPalette::instance().m_fixedColors[3];
    panel.frame->setStyleSheet("background-color: rgba(" + rgbText(dark[0], dark[1], dark[2]) + ",255)");
    if (!iconPath.isEmpty()) {
        panel.icon = new QLabel(panel.frame);
        panel.icon->setPixmap(QPixmap(iconPath));
        panel.icon->setScaledContents(true);
    }
    panel.text = new QLabel(panel.frame);
    panel.text->setAlignment(Qt::AlignTop | Qt::AlignJustify);
    panel.text->setWordWrap(true);
    panel.text->setText(text);
    if (!iconPath.isEmpty()) panel.iconSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Maximum);
    panel.endSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    panel.layout = new QVBoxLayout(panel.frame);
    QMargins margins = panel.layout->contentsMargins();
    // Doubles the space above the first element and leaves the other three margins at the style's
    // values.
    margins.setTop(2 * margins.top());
    panel.layout->setContentsMargins(margins);
    if (panel.icon) {
        panel.layout->addWidget(panel.icon);
        panel.layout->addItem(panel.iconSpacer);
    }
    panel.layout->addWidget(panel.text);
    panel.layout->addItem(panel.endSpacer);
    panel.frame->setAttribute(Qt::WA_MouseTracking, false);
    // The panel can appear under the cursor. If it took mouse events, the control below would get
    // a leave event, hide the panel, be entered again and so make it flicker.
    panel.frame->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    panel.frame->updateGeometry();
    panel.frame->hide();
}

// Places the panel at the right edge of the page, 9 pixels from the top, right and bottom. On a
// page of 1000 x 700 the frame becomes 256 x 682 at (735, 9). The size is worked out on each
// showing, so it follows a page that was resized in between.
void ImportWidget::showInfoPanel(bool visible, HoverInfoPanel& panel)
{
    if (!visible) {
        panel.frame->hide();
        return;
    }
    panel.frame->resize(256, height() - 18);
    panel.frame->move(width() - panel.frame->width() - 9, 9);
    panel.frame->updateGeometry();
    panel.frame->show();
    // The form lies in the same area, so the frame has to be lifted above it.
    panel.frame->raise();
}

// Opens the page in a fresh state: file list and folder are cleared, the options are opened or
// closed, and then the starting list is set. An existing defaultFile with the suffix trf becomes
// that list and opens the advanced options; otherwise the page starts empty with the options
// closed.
void ImportWidget::show(const QString& dir, const QString& defaultFile)
{
    ImportWidgetForm& ui = *mp_form;
    LOG_DEBUG_STREAM("ImportWidget::show()" << std::endl);
    LOG_DEBUG_STREAM("Dir: " << dir.toStdString() << std::endl);
    LOG_DEBUG_STREAM("Def: " << defaultFile.toStdString() << std::endl);
    if (parentWidget()) resize(parentWidget()->size());
    ui.mp_l_set_input->clearFilenames();
    m_importDirectory.clear();

    // setChecked below would run the slot, but only if the state really changes. With the
    // connection cut, the direct call further down runs it exactly once in either case. The
    // constructor does not make this connection, so on the first call there is nothing to cut.
    disconnect(ui.mp_advanced_options, &QPushButton::toggled, this, &ImportWidget::slotShowAdvancedOptions);
    ui.mp_advanced_options->setCheckable(true);
    ui.mp_advanced_options->setText(tr("Show more options"));
    QStringList list;
    if (path_exists(defaultFile) && QFileInfo(defaultFile).suffix() == QLatin1String("trf")) {
        ui.mp_advanced_options->setChecked(true);
        list.append(defaultFile);
    } else {
        ui.mp_advanced_options->setChecked(false);
    }
    // The button state must already be set here, because updateTrfElements and
    // slotFilenamesChanged ask the button and not the argument.
    slotShowAdvancedOptions(ui.mp_advanced_options->isChecked());
    connect(ui.mp_advanced_options, &QPushButton::toggled, this, &ImportWidget::slotShowAdvancedOptions);

    // A folder that does not exist leaves m_importDirectory empty, and the open dialog then starts
    // at its own default.
    if (path_exists(dir)) m_importDirectory = dir;
    // Runs slotFilenamesChanged through the signal, also for an empty list, which disables Ok. For
    // a trf file this is the step that reads the project and fills the cleanup and point cloud
    // lists.
    ui.mp_l_set_input->setFilenames(list);
    QWidget::show();
    raise();
}

QStringList ImportWidget::getInputFilenames() const { return mp_form->mp_l_set_input->filenames(); }

// Copies the present state of the controls into out. Levels and types go out as list indexes,
// while the cleanup file and the point cloud hash come from the data stored with the selected
// entries.
void ImportWidget::getImportOptions(ImportOptions& out) const
{
    const ImportWidgetForm& ui = *mp_form;
    out.pointSpacing = ui.mp_density->value();
    out.accuracyLevel = ui.mp_data_accuracy->currentIndex();
    out.customDeviation = ui.mp_data_accuracy_custom_value->value();
    out.scannerLocations = ui.mp_data_type->currentIndex();
    out.cleanupFile = ui.mp_cb_cleanup->currentData().toString();
    out.pointCloudHash = ui.mp_cb_point_cloud->currentData().toString();
    out.normalsIndex = ui.mp_normals->currentIndex();
    out.existingObjects = m_existingObjects;
    out.inputUnit.reset();
    // isHidden tells whether this control itself was hidden, whatever the state of the page around
    // it. The unit is therefore still reported if the page has been closed by the time the options
    // are read; without unit rows inputUnit stays unset.
    if (!ui.mp_cb_target_unit->isHidden())
        out.inputUnit = UnitComboBoxes::create_unit_from_combo_boxes(ui.mp_cb_target_unit, ui.mp_cb_standard);
}

void ImportWidget::slotParentResized()
{
    // A hidden page can skip this, since show() takes the parent's size anyway.
    if (!isHidden() && parentWidget()) resize(parentWidget()->size());
}

void ImportWidget::slotGetInputFilenames()
{
    const ImportWidgetInputFiles& drop = *mp_form->mp_l_set_input;
    // The folder is tested again because it may have been removed since show() stored it.
    const QString directory = path_exists(m_importDirectory) ? m_importDirectory : QString();
    const QStringList files = fileDialog()(drop.fileTypes().filter_string(true), directory);
    // Dialog choices are taken as they are; only the drop area checks the file types.
    if (!files.isEmpty()) mp_form->mp_l_set_input->setFilenames(files);
}

// Opens or closes the optional rows. Cleanup and point cloud are left to updateTrfElements, since
// they also depend on the entries found. The unit rows are not touched on closing: they depend on
// the file type and stay visible for formats that need them.
void ImportWidget::slotShowAdvancedOptions(bool _val)
{
    ImportWidgetForm& ui = *mp_form;
    LOG_DEBUG_STREAM("slotShowAdvancedOptions" << (_val ? 1 : 0) << std::endl);
    QWidget* const rows[] = {ui.mp_label_density, ui.mp_density,        ui.mp_label_data_accuracy,
                             ui.mp_data_accuracy, ui.mp_label_data_type, ui.mp_data_type,
                             ui.mp_label_normals, ui.mp_normals};
    if (_val) {
        ui.advancedOptionsSpacer->changeSize(0, 20, QSizePolicy::Minimum, QSizePolicy::Fixed);
        for (QWidget* w : rows) w->show();
        updateTrfElements();
        slotAccuracySelectionChanged();
        // Comes last because it hides the normals row that the loop has just shown, unless the
        // file calls for it. It also resets density, scanner locations, normals and cleanup, so
        // opening the options replaces earlier entries with the values derived from the file.
        // Closing keeps them.
        slotFilenamesChanged();
    } else {
        ui.advancedOptionsSpacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        for (QWidget* w : rows) w->hide();
        // Not part of rows, because opening the options must show it for the "Custom" accuracy
        // alone.
        ui.mp_data_accuracy_custom_value->hide();
        updateTrfElements();
    }
    // Qt needs this after changeSize on a spacer that is already in a layout; otherwise the old
    // size stays in the layout's cache.
    ui.verticalLayout->invalidate();
}

void ImportWidget::slotShowToolTipDensity(bool _val) { showInfoPanel(_val, m_panels[PanelDensity]); }

void ImportWidget::slotShowToolDataAccuracy(bool _val) { showInfoPanel(_val, m_panels[PanelDataAccuracy]); }

void ImportWidget::slotShowToolDataType(bool _val) { showInfoPanel(_val, m_panels[PanelDataType]); }

void ImportWidget::slotShowToolNormals(bool _val) { showInfoPanel(_val, m_panels[PanelNormals]); }

void ImportWidget::setUnitRowsVisible(bool visible)
{
    ImportWidgetForm& ui = *mp_form;
    // The casts give the list one element type, as it mixes combo boxes and labels. Visibility
    // here is more than display: getImportOptions reports a unit only while the unit box is not
    // hidden.
    for (QWidget* w : {static_cast<QWidget*>(ui.mp_cb_target_unit), static_cast<QWidget*>(ui.mp_cb_standard),
                       static_cast<QWidget*>(ui.mp_l_target_unit), static_cast<QWidget*>(ui.mp_l_standard)})
        w->setVisible(visible);
}

// Derives the settings from the file list. It runs when the list is set and when the advanced
// options are opened. The first file alone decides, so in a mixed list the settings for that file
// apply to the whole import.
void ImportWidget::slotFilenamesChanged()
{
    ImportWidgetForm& ui = *mp_form;
    QElapsedTimer timer;
    timer.start();
    const QStringList files = ui.mp_l_set_input->filenames();
    ui.mp_b_ok->setEnabled(!files.isEmpty());

    // Every change starts from the defaults.
    setUnitRowsVisible(false);
    ui.mp_label_data_cleanup->hide();
    ui.mp_label_point_cloud->hide();
    ui.mp_cb_point_cloud->hide();
    ui.mp_cb_point_cloud->clear();
    // Entry 0 has a null string as its data, so choosing it gives an empty pointCloudHash. Real
    // entries follow from index 1, which is why updateTrfElements tests for count() > 1 and for
    // index 0. The cleanup list is built the same way.
    ui.mp_cb_point_cloud->addItem(tr("Use scans"), QString());
    ui.mp_cb_point_cloud->setCurrentIndex(0);
    ui.mp_cb_cleanup->hide();
    ui.mp_cb_cleanup->clear();
    ui.mp_cb_cleanup->addItem(tr("No Cleanup"), QString());
    ui.mp_cb_cleanup->setCurrentIndex(0);
    ui.mp_data_type->setCurrentIndex(0);
    ui.mp_label_normals->hide();
    ui.mp_normals->hide();
    ui.mp_normals->setCurrentIndex(1);
    ui.mp_density->setValue(0.015);
    // With no file the defaults stand and Ok is disabled.
    if (files.isEmpty()) return;

    const QFileInfo first(files.front());
    const QString suffix = first.suffix();
    if (path_exists(first.absoluteFilePath())) {
        if (suffix == QLatin1String("trf")) {
            analyseRegistrationProject(first.absoluteFilePath());
        } else if (suffix == QLatin1String("xyz") || suffix == QLatin1String("XYZ")) {
            // Plain text points bring neither scanner positions nor a unit: locations become
            // "Unknown", the spacing rises from 0.015 to 0.02 and the user is asked for the unit.
            ui.mp_data_type->setCurrentIndex(1);
            ui.mp_density->setValue(0.02);
            setUnitRowsVisible(true);
        } else if (suffix == QLatin1String("e57") && files.size() == 1) {
            // A single E57 file is opened to look for normals. The tests run in this order because
            // each needs the one before: the scan count needs an open file, and reading the fields
            // of scan 0 needs that scan to exist. All three normal components must be present;
            // otherwise the defaults remain.
            E57Reader reader;
            QStringList fields;
            if (reader.open(first.absoluteFilePath().toStdString()) && reader.n_scans() == 1 &&
                reader.get_range_data_properties(0, fields) && fields.contains("nor:normalX") &&
                fields.contains("nor:normalY") && fields.contains("nor:normalZ")) {
                ui.mp_normals->setCurrentIndex(0);
                ui.mp_data_type->setCurrentIndex(1);
                // The two selections above apply even with the options closed. Just the row waits,
                // and it appears when opening the options runs this method again.
                if (ui.mp_advanced_options->isChecked()) {
                    ui.mp_label_normals->show();
                    ui.mp_normals->show();
                }
            }
        } else if (suffix == QLatin1String("ptx")) {
            // Only the unit is asked for here; locations, density and normals keep the defaults.
            setUnitRowsVisible(true);
        }
    }
    // Nanoseconds divided by 1e6 keep the fraction of a millisecond, so 2500000 is logged as 2.5.
    LOG_INFO("Adapted settings for {} ({}ms)", suffix.toStdString(), double(timer.nsecsElapsed()) / 1e6);
}

// Adds the cleanups and point clouds of a registration project to the two lists and preselects the
// active cleanup. The caller must have reset both lists to their first entry. If the JSON cannot
// be read, they stay that way and the import uses the scans without cleanup.
void ImportWidget::analyseRegistrationProject(const QString& path)
{
    ImportWidgetForm& ui = *mp_form;
    QJsonObject root;
    if (!loadJsonRoot(path, root)) return;
    const QString dataFolder = AppData::project_data_directory(path);
    const QString stampFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // Turns milliseconds since the epoch into a local-time prefix in square brackets for the list
    // entries.
    auto stamp = [&](std::int64_t ms) {
        return "[" + QDateTime::fromMSecsSinceEpoch(ms).toString(stampFormat) + "] ";
    };

    // Cleanups: the current collection layout, else the older list of files.
    AppDataCleanupAssetMap cleanups;
    cleanups.set_folder(dataFolder);
    // Index of the entry to preselect; 0 is "No Cleanup" and remains if no active cleanup with an
    // existing file turns up.
    int selected = 0;
    const bool hasCleanups = root.contains("CleanupFiles");
    const QJsonObject cleanupJson = root.value("CleanupFiles").toObject();
    if (hasCleanups && cleanups.from_json(cleanupJson)) {
        for (int i = 0; i < cleanups.size(); ++i) {
            const HashedMiniAssetPtr asset = cleanups.at(i);
            const QString file = cleanup_file_path(*asset, cleanups.folder());
            if (!path_exists(file)) {
                LOG_DEBUG_STREAM("File not found: " << file.toStdString() << std::endl);
                continue;
            }
            // A timestamp of -1 means that none is known, so the prefix is left out. An unnamed
            // cleanup is named by its position, for example "Cleanup-03" for i = 3.
            QString text = asset->timestamp != -1 ? stamp(asset->timestamp) : QString();
            text += asset->name.isEmpty() ? QString::asprintf("Cleanup-%02d", i) : asset->name;
            if (asset->hash_id == cleanups.active_hash()) {
                // count() before addItem is the index the entry is about to get. The loop counter
                // would not do, because of entry 0 and of skipped files: if asset 0 has no file
                // and asset 1 is active, asset 1 lands at index 1, not 2.
                selected = ui.mp_cb_cleanup->count();
                text += " (" + tr("active") + ")";
            }
            ui.mp_cb_cleanup->addItem(text, file);
        }
    }
    // At most one entry means that the first layout added nothing, either because it did not match
    // or because its files are gone. selected is then still 0, so the older layout can set it
    // freshly.
    if (ui.mp_cb_cleanup->count() <= 1) {
        EnableableHashes older(dataFolder + "/Cleanups", "3dedit");
        if (hasCleanups && older.load(cleanupJson)) {
            for (const EnableableHashes::Entry& entry : older.entries()) {
                const QString file = older.filePath(entry.hash_id);
                if (!path_exists(file)) {
                    LOG_DEBUG_STREAM("File not found: " << file.toStdString() << std::endl);
                    continue;
                }
                if (entry.hash_id == older.activeHash()) selected = ui.mp_cb_cleanup->count();
                ui.mp_cb_cleanup->addItem(stamp(entry.timestamp) + entry.user_tag, file);
            }
        }
    }

    // The project's existing point clouds.
    auto objects = std::make_shared<DataObjects>();
    // Stored before loading, so getImportOptions hands out this same collection, also when the
    // project lists no objects.
    m_existingObjects = objects;
    objects->setBaseDirectory(dataFolder + "/Generated");
    if (root.contains("DataObjects") && objects->loadDataObjects(root)) {
        for (int i = 0; i < objects->size(); ++i) {
            const DataObject* object = objects->at(i);
            // Other object types are left out of the list but stay in the collection. The hash is
            // the entry's data and becomes pointCloudHash when the entry is chosen.
            if (object->type() == CloudObjectType) ui.mp_cb_point_cloud->addItem(object->type_name(), object->hash_id());
        }
    }
    // Set after both layouts were tried, when the entry at this index is certain to exist.
    ui.mp_cb_cleanup->setCurrentIndex(selected);
    // Needed because adding further entries does not change the current index of the point cloud
    // list and so sends no signal; without the call the new entries would stay hidden.
    updateTrfElements();
}

// Shows the cleanup and point cloud rows only if the advanced options are open and the list offers
// more than its first entry. It hides everything first, so it can be called at any time and in any
// state.
void ImportWidget::updateTrfElements()
{
    ImportWidgetForm& ui = *mp_form;
    ui.mp_label_point_cloud->hide();
    ui.mp_cb_point_cloud->hide();
    ui.mp_label_data_cleanup->hide();
    ui.mp_cb_cleanup->hide();
    if (!ui.mp_advanced_options->isChecked()) return;
    if (ui.mp_cb_cleanup->count() > 1) {
        ui.mp_label_data_cleanup->show();
        ui.mp_cb_cleanup->show();
    }
    if (ui.mp_cb_point_cloud->count() > 1) {
        ui.mp_label_point_cloud->show();
        ui.mp_cb_point_cloud->show();
    }
    // A cleanup applies when a new cloud is made from the scans. With an existing cloud selected
    // the cleanup row is greyed out rather than hidden, and its selection is kept.
    const bool useScans = ui.mp_cb_point_cloud->currentIndex() == 0;
    ui.mp_label_data_cleanup->setEnabled(useScans);
    ui.mp_cb_cleanup->setEnabled(useScans);
}

// Nothing is undone here; the next show() resets the file list and with it the settings derived
// from it.
void ImportWidget::slotCancelClicked() { hide(); }

// The page stays open and checks nothing; closing it and reading the choices is up to the receiver
// of the signal.
void ImportWidget::slotOkClicked() { emit signalOkClicked(); }

void ImportWidget::slotAccuracySelectionChanged()
{
    LOG_DEBUG_STREAM("slotAccuracySelectionChanged" << std::endl);
    // Index 3 is "Custom", the fourth entry added in the constructor. slotShowAdvancedOptions
    // calls this directly too, because opening the options does not change the index. The
    // deviation is reported by getImportOptions for every level, so its reader has to look at
    // accuracyLevel.
    mp_form->mp_data_accuracy_custom_value->setVisible(mp_form->mp_data_accuracy->currentIndex() == 3);
}

}  // namespace Xol
