// Every sheet opens with the keyboard in its first field, one that shows it has the focus: what a person types
// first lands there, not in a picker before it that takes keystrokes without a sign.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

#include "BridgeCheck/MakeReachableSheet.h"
#include "Console/CommandEditorSheet.h"
#include "Console/NewConsoleDeviceSheet.h"
#include "Interfaces/VLANEditorSheet.h"
#include "Relay/PairSheet.h"
#include "Relay/WindowsRelayService.h"
#include "Support/FakeNetwork.h"
#include "Support/ModelHarness.h"

namespace SheetFocusTests {

namespace {

using Kind = LinkState::Kind;

DanteRow heardDevice() {
    DanteRow row;
    row.id = "n:Amp";
    row.name = "Amp";
    row.ip = "169.254.77.10";
    row.heardOn = {"en7"};
    row.advertised = true;
    return row;
}

QString typedText(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(field)) return text->toPlainText();
    return QStringLiteral("(not a text field)");
}

class SheetFocusTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        network->setServices({fakeService("Stage", "en7", Kind::connected, "169.254.77.249", "255.255.0.0")});
        auto env = environment();
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
    }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
};

TEST_F(SheetFocusTest, ASheetOpensWithTheKeyboardInItsFirstField) {
    const VLANInfo vlan{"Dante VLAN", "en7", "vlan0", 20};
    const struct {
        const char* sheet;
        std::function<QDialog*()> make;
        std::function<QWidget*(QDialog*)> first;  // the field a person types into first
    } cases[] = {
        {"new VLAN, after its Interface picker", [&] { return new VLANEditorSheet(*model, VLANEditorSheet::Mode::create(std::nullopt)); },
         [](QDialog* sheet) { return sheet->findChild<QLineEdit*>("tag"); }},
        {"VLAN edit, after its Interface picker", [&] { return new VLANEditorSheet(*model, VLANEditorSheet::Mode::edit(vlan)); },
         [](QDialog* sheet) { return sheet->findChild<QLineEdit*>("tag"); }},
        {"make reachable, after its interface picker",
         [&] { return new MakeReachableSheet(*model, heardDevice(), {}, nullptr); },
         [](QDialog* sheet) { return sheet->findChild<QLineEdit*>("address"); }},
        {"command editor", [] { return new CommandEditorSheet(ConsoleCommand{}, [](const ConsoleCommand&) {}); },
         [](QDialog* sheet) { return static_cast<CommandEditorSheet*>(sheet)->nameField(); }},
        {"new console device", [] { return new NewConsoleDeviceSheet({}, {}, [](const ConsoleDevice&) {}); },
         [](QDialog* sheet) { return static_cast<NewConsoleDeviceSheet*>(sheet)->searchField(); }},
        {"pairing", [&] { return new PairSheet(*model->windowsRelay(), {"127.0.0.1", 8766, "WIN-PC"}); },
         [](QDialog* sheet) { return static_cast<PairSheet*>(sheet)->codeField(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        std::unique_ptr<QDialog> sheet(c.make());
        QWidget* first = c.first(sheet.get());
        ASSERT_NE(first, nullptr);
        sheet->show();
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
        EXPECT_EQ(QApplication::focusWidget(), first)
            << "the focus is in " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        EXPECT_TRUE(first->hasFocus());
        // Keys typed at the window reach the field, where they show, in place of what the sheet proposed there.
        QTest::keyClick(sheet->windowHandle(), Qt::Key_2);
        QTest::keyClick(sheet->windowHandle(), Qt::Key_0);
        EXPECT_EQ(typedText(first), QStringLiteral("20"));
        sheet->reject();
    }
}

}  // namespace

}  // namespace SheetFocusTests
