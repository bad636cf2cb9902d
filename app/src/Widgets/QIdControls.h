#pragma once
// Standard controls that carry an integer id and repeat their signals with it, so one slot can
// serve a whole row of actions or buttons: QIdAction, QIdPushButton and the image button
// QIdPushButtonImage (a pixmap with a caption under it, darkened while disabled).

#include <QAction>
#include <QPixmap>
#include <QPushButton>
#include <QString>

namespace Xol {

class QIdAction : public QAction
{
    Q_OBJECT
public:
    QIdAction(const QString& text, int id, QObject* parent);
    int id() const { return m_id; }

signals:
    void signalTriggered(bool _checked, int id);

public slots:
    void slotTriggered(bool _checked);

private:
    int m_id;
};

class QIdPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QIdPushButton(QWidget* parent = nullptr, int id = -1);
    int id() const { return m_id; }
    // The id the signals carry from now on (a reused row button takes its new row's id).
    void set_id(int id) { m_id = id; }

signals:
    void signalToggled(bool state, int id);
    void signalClicked(int id);
    void hovered();
    void left();

public slots:
    void slotToggled(bool _val);
    void slotClicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_id;
};

class QIdPushButtonImage : public QIdPushButton
{
    Q_OBJECT
public:
    explicit QIdPushButtonImage(QWidget* parent = nullptr, int id = -1);

    // Keeps the pixmap and its darkened copy (shown while disabled) and repaints.
    void set_pixmap(const QPixmap& pixmap);
    // The caption drawn centred under the pixmap's lower edge (less 4 pixels), wrapped at word
    // boundaries where the button is too narrow for one line; repaints.
    void set_text(const QString& text);
    // Where the caption goes, and the font that shows it whole there: the button's font, made
    // smaller (down to 6 points) while a word is wider than the button or the lines are taller
    // than the room. captionFits() tells whether even the smallest font leaves it whole.
    QRect captionRect() const;
    QFont captionFont() const;
    bool captionFits() const;

    const QPixmap& pixmap() const { return m_pixmap; }
    const QPixmap& disabledPixmap() const { return m_pixmapDisabled; }
    const QString& caption() const { return m_caption; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
    QPixmap m_pixmapDisabled;
    QString m_caption;
};

}  // namespace Xol
