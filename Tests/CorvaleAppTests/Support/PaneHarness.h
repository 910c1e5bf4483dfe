#pragma once
// Detail panes under test against the simulated Mac: finding their widgets, typing into fields as a
// person does, and answering the modal confirmations they ask.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include <fstream>
#include <memory>

#include "Support/ModelHarness.h"

class PaneTest : public ModelTest {
protected:
    void answer() { ui->answerPassword(adminUser(), adminPassword); }

    template <class W = QWidget>
    static W* child(const QObject* parent, const char* name) {
        W* found = parent->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    // Replaces the field's text as typing does: every keystroke is an edit.
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Chooses the buttons in the next message boxes that open, one box each, in order (each box runs its
    // own event loop).
    static void answerNextBoxes(QStringList buttons) {
        auto* timer = new QTimer;
        timer->setInterval(5);
        auto last = std::make_shared<QPointer<QMessageBox>>();
        QObject::connect(timer, &QTimer::timeout, timer, [timer, buttons, last]() mutable {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == last->data() || !box->isVisible()) return;
            *last = box;
            const QString button = buttons.takeFirst();
            if (buttons.isEmpty()) {
                timer->stop();
                timer->deleteLater();
            }
            for (QAbstractButton* candidate : box->buttons())
                if (candidate->text() == button) {
                    candidate->click();
                    return;
                }
            ADD_FAILURE() << "no button " << button.toStdString();
            box->reject();
        });
        timer->start();
    }

    // The buttons of the next message box, then dismissed.
    static void readNextBox(QStringList* buttons, QString* informative) {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, buttons, informative] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            timer->stop();
            timer->deleteLater();
            for (QAbstractButton* candidate : box->buttons()) buttons->append(candidate->text());
            *informative = box->informativeText();
            box->reject();
        });
        timer->start();
    }

    std::optional<nlohmann::json> macVLAN(const std::string& name) const {
        // The dump is held by name: a loop over a member of the temporary would read freed memory.
        const nlohmann::json state = mac.dump();
        for (const auto& v : state["vlans"])
            if (v["name"] == name) return v;
        return std::nullopt;
    }

    // Starts the simulated Mac again with the service set to manual and no address typed in yet: its link
    // stays up, it has no address (a DHCP service without a server would take a self-assigned one).
    // Before makeModel(), so that the model reads it so from the start.
    void withoutAddress(const std::string& service) {
        nlohmann::json state = mac.dump();
        for (auto& s : state["services"])
            if (s["name"] == service) {
                s["mode"] = "manual";
                s["ip"] = nullptr;
                s["mask"] = nullptr;
            }
        const std::string path = mac.path("addressless-state.json");
        std::ofstream(path) << state.dump();
        ASSERT_EQ(mac.ctl({"reset", QString::fromStdString(path)}).exitCode, 0);
    }

    std::vector<std::string> presetServices() const {
        std::vector<std::string> out;
        for (const auto& p : model->presets()) out.push_back(p.service);
        return out;
    }
};
