#pragma once
// The settings page: a hidden child of the main window's central area that, when shown, covers
// it with a translucent dark backdrop and a centred panel with the tabs "Navigation"
// (orientation gizmo, default rotation, reversed mouse wheel) and "Language and Metric"
// (language, unit of length, foot standard). Apply stores the choices; a changed language or
// unit takes effect after a restart, which the page offers and requests by signal.

#include <QStringList>
#include <QWidget>

#include <memory>

class QSpacerItem;

namespace Ui {
class SettingsConfigWidget;
}

namespace Xol {

class InstanceRegistry;
class ProgressBarOverlayWidget;

class SettingsConfigDialog : public QWidget
{
    Q_OBJECT
public:
    // parent: the area to cover; reference: the widget below whose height the panel starts.
    SettingsConfigDialog(InstanceRegistry* registry, QWidget* parent, QWidget* reference,
                         ProgressBarOverlayWidget* overlay);
    ~SettingsConfigDialog() override;

    Ui::SettingsConfigWidget& form() { return *mp_form; }
    QWidget* backgroundWidget() const { return mp_background_widget; }
    int topOffset() const;

signals:
    void signalCloseRequested();
    void signalRestartRequested();
    void signalSettingsChanged();

public slots:
    void slotShow();
    void slotHide();
    void slotParentResized();
    void slotApply();

private:
    void fitToParent();

    std::unique_ptr<Ui::SettingsConfigWidget> mp_form;
    InstanceRegistry* mp_registry = nullptr;
    ProgressBarOverlayWidget* mp_overlay = nullptr;
    QWidget* mp_reference = nullptr;
    QWidget* mp_background_widget = nullptr;
    QSpacerItem* mp_topSpacer = nullptr;
    QSpacerItem* mp_bottomSpacer = nullptr;
    QStringList m_languageCodes;
    QStringList m_languageNames;
};

}  // namespace Xol
