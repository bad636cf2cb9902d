// The main window's HUD: created over the 3-D viewer, sized with it, and the selection's label
// list with its new-label field.
#include "main/MainWindow.h"

#include "Data/AppData.h"
#include "Data/UserLabelObject.h"
#include "Utils/Logger.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"

#include <iostream>

namespace Xol {

void MainWindow::setupHud()
{
    delete mp_hud;
    mp_hud = new HudWidget(mp_statusBarHints, mp_glWidget);
    connect(mp_appViewer, &ViewerBase::signalResized, mp_hud, &CustomizableHud::slotParentResized);
    connect(this, &MainWindow::signalSelectionLabelsChanged, this, &MainWindow::showSelectionLabels);
    // Idle: the HUD is up over the viewer; its elements come as the tools ask for them.
    mp_hud->show_over_parent();
}

void MainWindow::showSelectionLabels()
{
    HudMultiSelectWidget* list = mp_hud->user_labels_widget();
    disconnect(list, &MultiSelectBox::signalItemStateChanged, nullptr, nullptr);
    disconnect(list, &MultiSelectBox::signalNewItemRequested, nullptr, nullptr);
    const auto* labels = dynamic_cast<UserLabelObject*>(AppData::instance().data_objects.active_user_labels);
    const UserLabelMap none;
    mp_hud->show_selection_labels(labels ? labels->labels : none, m_selectionLabels.counts,
                                  m_selectionLabels.show_list, m_selectionLabels.selected);
    // The check states are set before the list is connected, so setting them changes nothing.
    if (m_selectionLabels.selected > 0) {
        connect(list, &MultiSelectBox::signalItemStateChanged, this, &MainWindow::slotUpdateSelectionLabels);
        connect(list, &MultiSelectBox::signalNewItemRequested, this, &MainWindow::slotAddUserLabel);
    }
}

void MainWindow::slotAddUserLabel(QString text)
{
    // Labels are told apart by their text: an empty or existing text is refused.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        LOG_WARNING("empty label refused");
        return;
    }
    DataObjects& objects = AppData::instance().data_objects;
    if (!objects.active_user_labels) {
        if (auto created = objects.createObject(UserLabelObjectType)) {
            const QString id = created->hash_id();
            objects.add(std::move(created));
            objects.setActiveDataObject(UserLabelObjectType, id, false);
        }
    }
    auto* labels = dynamic_cast<UserLabelObject*>(objects.active_user_labels);
    if (!labels) return;
    const std::string utf8 = trimmed.toStdString();
    for (const auto& [id, label] : labels->labels) {
        if (label && label->get_label() == utf8) {
            LOG_WARNING("label already present");
            return;
        }
    }
    const std::string id = labels->labels.create_hash_id();
    auto label = std::make_shared<UserLabel>();
    label->set_label(utf8);
    labels->labels.insert(id, label);
    labels->modified = true;
    // Checked: a label typed while objects are selected goes onto them (one undo step) and tags
    // the surfaces added afterwards.
    mp_hud->user_labels_widget()->add_item({trimmed, QString::fromStdString(id)}, Qt::Checked);
    slotSaveProject();
}

}  // namespace Xol
