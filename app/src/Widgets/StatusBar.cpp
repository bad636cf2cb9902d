#include "Widgets/StatusBar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <set>

namespace Xol {

namespace {

struct IdPool
{
    std::mutex mutex;
    std::set<std::size_t> released;
    std::size_t next = 0;
};

IdPool& idPool()
{
    static IdPool pool;
    return pool;
}

std::size_t take_id()
{
    IdPool& pool = idPool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (!pool.released.empty()) {
        const std::size_t id = *pool.released.begin();
        pool.released.erase(pool.released.begin());
        return id;
    }
    return pool.next++;
}

QString tr_status(const char* text) { return QCoreApplication::translate("Xol::StatusBar", text); }

// Room between the status bar's widgets and for its size grip, in pixels.
constexpr int kStatusSpacing = 8;
constexpr int kStatusGrip = 24;

}  // namespace

StatusBar::Info::Info(const QString& text_, int modifier_, int mouseButton, const QString& keyText, int placement_,
                      int minimumWidth)
    : id(take_id()), text(text_), modifier(modifier_), mouse_button(mouseButton), key_text(keyText),
      placement(placement_), minimum_width(minimumWidth)
{
}

QLabel* StatusBar::Info::key_label(QWidget* parent) const
{
    QString label;
    if (!key_text.isEmpty()) {
        label = key_text;
    } else {
        QString mod;
        if (modifier == 2) mod = tr_status(QT_TRANSLATE_NOOP("Xol::StatusBar", "Ctrl"));
        else if (modifier == 1) mod = tr_status(QT_TRANSLATE_NOOP("Xol::StatusBar", "Shift"));
        else if (modifier == 4) mod = tr_status(QT_TRANSLATE_NOOP("Xol::StatusBar", "Alt"));
        QString button;
        switch (mouse_button) {
        case 1: button = tr_status(QT_TRANSLATE_NOOP("Xol::StatusBar", "Left Mouse")); break;
        case 2: button = tr_status(QT_TRANSLATE_NOOP("Xol::StatusBar", "Mid Mouse")); break;
        case 4: button = tr_status(QT_TRANSLATE_NOOP("Xol::StatusBar", "Right Mouse")); break;
        case 8: button = tr_status(QT_TRANSLATE_NOOP("Xol::StatusBar", "Mouse Wheel")); break;
        case 16: button = tr_status(QT_TRANSLATE_NOOP("Xol::StatusBar", "Double Right Mouse")); break;
        default: break;
        }
        if (mod.isEmpty() && button.isEmpty()) return nullptr;
        label = mod + ((!mod.isEmpty() && !button.isEmpty()) ? QStringLiteral(" + ") : QString()) + button;
    }
    auto* l = new QLabel(label + QLatin1Char(':'), parent);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    l->setAlignment(Qt::AlignVCenter);
    return l;
}

QLabel* StatusBar::Info::text_label(QWidget* parent) const
{
    const bool keyHint = !key_text.isEmpty() || modifier != 0 || mouse_button != 0;
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignVCenter);
    if (keyHint) l->setToolTip(text);
    // Every text keeps the room it needs whole: where the bar is short of room, whole key hints
    // give way (StatusBar::fit_hints), never parts of texts.
    l->setMinimumWidth(minimum_width != -1 ? minimum_width : l->sizeHint().width());
    return l;
}

void StatusBar::release_info_id(std::size_t id)
{
    IdPool& pool = idPool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.released.insert(id);
}

StatusBar::StatusBar(QStatusBar* statusBar) : mp_statusBar(statusBar)
{
    if (mp_statusBar) {
        mp_statusBar->setContentsMargins(6, 0, 6, 6);
        mp_statusBar->installEventFilter(this);
    }
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mp_statusBar && event->type() == QEvent::Resize) fit_hints();
    return QObject::eventFilter(watched, event);
}

void StatusBar::fit_hints()
{
    if (!mp_statusBar) return;
    const auto need = [](const std::vector<QWidget*>& group) {
        int width = 0;
        for (const QWidget* w : group) width += std::max(w->minimumWidth(), w->sizeHint().width()) + kStatusSpacing;
        return width;
    };
    const QMargins margins = mp_statusBar->contentsMargins();
    int used = margins.left() + margins.right() + kStatusGrip;
    // What stays shown whatever the room: the permanent hints, messages and the window's own
    // widgets in the status area.
    for (QWidget* w : mp_statusBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!w->isWidgetType() || w->isWindow()) continue;
        const bool hint = std::any_of(m_hintGroups.begin(), m_hintGroups.end(), [w](const std::vector<QWidget*>& g) {
            return std::find(g.begin(), g.end(), w) != g.end();
        });
        if (!hint && !w->isHidden()) used += std::max(w->minimumWidth(), w->sizeHint().width()) + kStatusSpacing;
    }
    // Key hints in their order while they fit whole. The first one that does not fit whole is
    // shown in its short form, the key alone with its text as the key's tool tip, where that
    // fits; the rest go into the bar's tool tip.
    QStringList hidden;
    bool fits = true;
    for (const std::vector<QWidget*>& group : m_hintGroups) {
        QStringList texts;
        for (QWidget* w : group)
            if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        // The group's last label is its text; the widgets before it are the separator and key.
        const std::vector<QWidget*> keyPart(group.begin(), group.end() - 1);
        const int width = need(group);
        bool whole = fits && used + width <= mp_statusBar->width();
        bool shortForm = false;
        if (fits && !whole && keyPart.size() < group.size()) {
            const int keyWidth = need(keyPart);
            shortForm = used + keyWidth <= mp_statusBar->width();
            if (shortForm) used += keyWidth;
        } else if (whole) {
            used += width;
        }
        for (QWidget* w : group) w->setVisible(whole || (shortForm && w != group.back()));
        if (auto* key = keyPart.empty() ? nullptr : qobject_cast<QLabel*>(keyPart.back()); key && texts.size() > 1)
            key->setToolTip(shortForm ? texts.back() : QString());
        if (!whole) hidden << texts.join(QLatin1Char(' '));
        fits = whole;
    }
    mp_statusBar->setToolTip(hidden.join(QLatin1Char('\n')));
}

StatusBar::~StatusBar()
{
    // The list and its timers go; ids are not released here. The QStatusBar deletes the
    // widgets with itself.
}

void StatusBar::drop(std::vector<Info>::iterator it)
{
    it->timer.reset();
    release_info_id(it->id);
    m_infos.erase(it);
}

void StatusBar::add_info(const Info& info, int timeoutMs)
{
    auto it = std::find_if(m_infos.begin(), m_infos.end(), [&](const Info& i) {
        return i.modifier == info.modifier && i.mouse_button == info.mouse_button && i.key_text == info.key_text;
    });
    if (it == m_infos.end()) {
        m_infos.push_back(info);
        m_infos.back().timed = timeoutMs > 0;
    } else {
        it->timer.reset();
        release_info_id(it->id);
        *it = info;
        it->timed = timeoutMs > 0;
    }
    std::stable_sort(m_infos.begin(), m_infos.end(), [](const Info& a, const Info& b) {
        if (a.placement != b.placement) return a.placement < b.placement;
        if (a.mouse_button != b.mouse_button) return a.mouse_button < b.mouse_button;
        return a.modifier < b.modifier;
    });
    rebuild();
    if (timeoutMs > 0) {
        const std::size_t id = info.id;
        auto target = std::find_if(m_infos.begin(), m_infos.end(), [id](const Info& i) { return i.id == id; });
        if (target != m_infos.end()) {
            // The timer may be dropped from inside its own timeout: it is stopped at once and
            // deleted once control is back in the event loop.
            std::shared_ptr<QTimer> timer(new QTimer, [](QTimer* t) {
                t->stop();
                t->disconnect();
                t->deleteLater();
            });
            timer->setSingleShot(true);
            connect(timer.get(), &QTimer::timeout, this, [this, id] { slotSelfRemoveInfo(id); },
                    Qt::SingleShotConnection);
            target->timer = timer;
            timer->start(timeoutMs);
        }
    }
}

void StatusBar::remove_infos(bool all)
{
    bool removed = false;
    for (auto it = m_infos.begin(); it != m_infos.end();) {
        if (!all && it->timed) {
            ++it;
            continue;
        }
        it->timer.reset();
        release_info_id(it->id);
        it = m_infos.erase(it);
        removed = true;
    }
    if (removed) rebuild();
}

void StatusBar::slotSelfRemoveInfo(size_t _uid)
{
    auto it = std::find_if(m_infos.begin(), m_infos.end(), [_uid](const Info& i) { return i.id == _uid; });
    if (it != m_infos.end()) {
        it->timer.reset();
        release_info_id(it->id);
        m_infos.erase(it);
    }
    rebuild();
}

void StatusBar::rebuild()
{
    if (!mp_statusBar) return;
    // Only the widgets added here go; others in the status area (added by the window) stay.
    for (QWidget* w : m_widgets) {
        mp_statusBar->removeWidget(w);
        delete w;
    }
    m_widgets.clear();
    m_hintGroups.clear();

    auto add = [this](QWidget* w, bool permanent) {
        if (!w) return;
        m_widgets.push_back(w);
        if (permanent) mp_statusBar->addPermanentWidget(w, 0);
        else mp_statusBar->addWidget(w, 0);
    };
    auto separator = [this] {
        auto* line = new QFrame(mp_statusBar);
        line->setFrameStyle(QFrame::VLine);
        line->setMinimumWidth(20);
        return line;
    };

    add(new QFrame(mp_statusBar), false);
    std::size_t i = 0;
    for (bool first = true; i < m_infos.size() && m_infos[i].placement == 0; ++i, first = false) {
        const std::size_t start = m_widgets.size();
        if (!first) add(separator(), false);
        QLabel* key = m_infos[i].key_label(mp_statusBar);
        add(key, false);
        add(m_infos[i].text_label(mp_statusBar), false);
        // A key hint may give way to the others as a whole; a message always stays.
        if (key) m_hintGroups.emplace_back(m_widgets.begin() + std::ptrdiff_t(start), m_widgets.end());
    }
    for (bool first = true; i < m_infos.size(); ++i, first = false) {
        if (!first) add(separator(), true);
        QLabel* text = m_infos[i].text_label(mp_statusBar);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        add(m_infos[i].key_label(mp_statusBar), true);
        add(text, true);
    }
    fit_hints();
}

}  // namespace Xol
