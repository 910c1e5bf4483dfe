#include "Shell/MenuBarMenu.h"

#include <QAction>
#include <QCursor>
#include <QFont>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include "Model/AppModel.h"
#include "Ui/MenuText.h"
#include "Relay/WindowsRelayService.h"

MenuBarMenu::MenuBarMenu(AppModel& model, MenuBarContent::Hooks hooks, bool withTrayIcon, QObject* parent)
    : QObject(parent), m_content(model, std::move(hooks)), m_menu(new QMenu) {
    m_menu->setToolTipsVisible(false);
    connect(m_menu, &QMenu::aboutToShow, this, &MenuBarMenu::rebuild);

    for (auto signal : {&AppModel::presetsChanged, &AppModel::globalsChanged, &AppModel::servicesChanged,
                        &AppModel::hasSavedPasswordChanged, &AppModel::hiddenServicesChanged, &AppModel::busyChanged})
        connect(&model, signal, this, &MenuBarMenu::scheduleRebuild);
    connect(model.windowsRelay(), &WindowsRelayService::relaysChanged, this, &MenuBarMenu::scheduleRebuild);
    connect(model.windowsRelay(), &WindowsRelayService::adaptersChanged, this, &MenuBarMenu::scheduleRebuild);

    if (withTrayIcon) {
        m_tray = new QSystemTrayIcon(icon(), this);
        m_tray->setToolTip(QStringLiteral("Vantrel"));
        m_tray->setContextMenu(m_menu);
        // A click opens the menu, as it does in a menu bar; the context menu alone would need a right click.
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) m_menu->popup(QCursor::pos());
        });
        m_tray->show();
    }
    rebuild();
}

MenuBarMenu::~MenuBarMenu() {
    if (m_tray) m_tray->setContextMenu(nullptr);
    delete m_menu;
}

void MenuBarMenu::scheduleRebuild() {
    if (m_rebuildPending) return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildPending) rebuild();
    });
}

void MenuBarMenu::rebuild() {
    m_rebuildPending = false;
    m_menu->clear();
    for (auto& submenu : m_submenus)
        if (submenu) submenu->deleteLater();
    m_submenus.clear();
    for (const auto& entry : m_content.entries()) add(m_menu, entry);
}

void MenuBarMenu::add(QMenu* into, const MenuBarEntry& entry) {
    using Kind = MenuBarEntry::Kind;
    switch (entry.kind) {
    case Kind::separator:
        into->addSeparator();
        return;
    case Kind::inert: {
        QAction* line = into->addAction(MenuText::escaped(entry.title));
        line->setEnabled(false);
        return;
    }
    case Kind::section: {
        // A disabled title line rather than a section title: several tray hosts drop section titles.
        if (!into->isEmpty() && !into->actions().back()->isSeparator()) into->addSeparator();
        QAction* header = into->addAction(MenuText::escaped(entry.title));
        header->setEnabled(false);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        for (const auto& child : entry.children) add(into, child);
        return;
    }
    case Kind::submenu: {
        auto* submenu = new QMenu(MenuText::escaped(entry.title), into);
        m_submenus.emplace_back(submenu);
        for (const auto& child : entry.children) add(submenu, child);
        into->addMenu(submenu);
        return;
    }
    case Kind::item: {
        QAction* action = into->addAction(MenuText::escaped(entry.title));
        if (entry.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        action->setEnabled(entry.enabled);
        if (!entry.shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(entry.shortcut)));
        // Carried out on the next turn: applying can run a nested event loop, and a rebuild meanwhile
        // deletes this action while its signal would still be on the stack.
        connect(action, &QAction::triggered, this, [this, entry] {
            QTimer::singleShot(0, this, [this, entry] { m_content.choose(entry); });
        });
        return;
    }
    }
}

QIcon MenuBarMenu::icon() {
    QIcon icon;
    for (int size : {16, 22, 32, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 32.0, size / 32.0);
        // The wand, from the lower left to the upper right.
        painter.setPen(QPen(QColor(0x5a, 0x5f, 0x69), 3.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(5, 27), QPointF(19, 13));
        painter.setPen(QPen(QColor(0xf2, 0xf2, 0xf2), 3.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(19, 13), QPointF(22, 10));
        // Three four-pointed stars.
        auto star = [&painter](QPointF c, double r) {
            QPainterPath path;
            const double w = r * 0.28;
            path.moveTo(c.x(), c.y() - r);
            path.lineTo(c.x() + w, c.y() - w);
            path.lineTo(c.x() + r, c.y());
            path.lineTo(c.x() + w, c.y() + w);
            path.lineTo(c.x(), c.y() + r);
            path.lineTo(c.x() - w, c.y() + w);
            path.lineTo(c.x() - r, c.y());
            path.lineTo(c.x() - w, c.y() - w);
            path.closeSubpath();
            painter.fillPath(path, QColor(0xf5, 0xb7, 0x00));
        };
        painter.setPen(Qt::NoPen);
        star(QPointF(25, 7), 6);
        star(QPointF(13, 6), 3.5);
        star(QPointF(27, 19), 3.5);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
