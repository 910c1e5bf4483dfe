// The wheel over a control that holds a value scrolls the pane around it and leaves the value alone, until the
// user chooses the control (a click or Tab gives it the focus, not its window opening); scroll bars and lists
// keep the wheel.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <utility>

#include "Support/WheelSupport.h"
#include "Ui/WheelGuard.h"

namespace WheelGuardTests {

namespace {

struct Control {
    const char* name;
    std::function<QWidget*()> make;
    std::function<double(const QWidget*)> value;
};

// A pane that scrolls, with the control a little way down it and much more below.
struct Pane {
    QScrollArea area;
    QWidget* control = nullptr;

    explicit Pane(QWidget* held) : control(held) {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->addSpacing(80);
        column->addWidget(control);
        column->addSpacing(1500);
        area.setWidget(page);
        area.setWidgetResizable(true);
        area.resize(320, 240);
        area.show();
    }
    int scrolled() const { return area.verticalScrollBar()->value(); }
};

// A control of a range, at a value in its middle.
template <class W>
Control ranged(const char* name, double low, double high, double value) {
    using Value = decltype(std::declval<const W&>().value());
    return {name,
            [=] {
                auto* control = new W;
                control->setRange(Value(low), Value(high));
                control->setValue(Value(value));
                return static_cast<QWidget*>(control);
            },
            [](const QWidget* control) { return double(static_cast<const W*>(control)->value()); }};
}

const Control controls[] = {
    {"dropDown",
     [] {
         auto* box = new QComboBox;
         box->addItems({QStringLiteral("RGB 1"), QStringLiteral("Digital 1"), QStringLiteral("Digital 2")});
         box->setCurrentIndex(1);
         return static_cast<QWidget*>(box);
     },
     [](const QWidget* w) { return double(static_cast<const QComboBox*>(w)->currentIndex()); }},
    ranged<QSlider>("slider", 0, 1000, 750),
    ranged<QDial>("dial", 0, 100, 50),
    ranged<QSpinBox>("spinBox", 0, 100, 50),
    ranged<QDoubleSpinBox>("decimalSpinBox", -100.0, 20.0, -10.0),
};

class WheelGuardTest : public ::testing::TestWithParam<Control> {
protected:
    WheelGuard guard;  // as the application makes it at start-up
};

}  // namespace

TEST_P(WheelGuardTest, TheWheelScrollsThePaneUntilTheControlIsChosen) {
    const Control& kind = GetParam();
    Pane pane(kind.make());
    pane.area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane.area));
    pane.area.setFocus(Qt::OtherFocusReason);
    const double before = kind.value(pane.control);

    // Passing over it: the pane scrolls, the control keeps its value and is not chosen by the turn.
    WheelSupport::turn(pane.control);
    EXPECT_GT(pane.scrolled(), 0);
    EXPECT_EQ(kind.value(pane.control), before);
    EXPECT_FALSE(pane.control->hasFocus());

    // Given the focus by its window as it opened, not by the user: still the pane's.
    pane.area.verticalScrollBar()->setValue(0);
    pane.control->setFocus(Qt::ActiveWindowFocusReason);
    WheelSupport::turn(pane.control);
    EXPECT_GT(pane.scrolled(), 0);
    EXPECT_EQ(kind.value(pane.control), before);

    // Chosen by the user: the wheel is the control's, and the pane stays.
    pane.area.verticalScrollBar()->setValue(0);
    pane.area.setFocus(Qt::OtherFocusReason);
    pane.control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pane.control->hasFocus());
    WheelSupport::turn(pane.control);
    EXPECT_NE(kind.value(pane.control), before);
    EXPECT_EQ(pane.scrolled(), 0);
}

// The user's choice outlasts the focus going for a while, to a menu that pops up or to another window: when it
// comes back the wheel is still the control's. Focus the user moves to another control ends the choice, and
// the window giving it back later does not make it again.
TEST_P(WheelGuardTest, TheChoiceOutlastsAPopupAndAnotherWindowButNotAnotherControl) {
    const Control& kind = GetParam();
    Pane pane(kind.make());
    pane.area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane.area));
    pane.area.setFocus(Qt::OtherFocusReason);
    pane.control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pane.control->hasFocus());
    // Down, or up (the drop-down's three items leave room for one step either way from the middle).
    const auto turnsTheControl = [&](int notches) {
        pane.area.verticalScrollBar()->setValue(0);
        const double before = kind.value(pane.control);
        WheelSupport::turn(pane.control, notches);
        return kind.value(pane.control) != before && pane.scrolled() == 0;
    };

    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    menu.popup(pane.area.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.control->hasFocus(); }));
    EXPECT_TRUE(turnsTheControl(1)) << "after a menu";

    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(pane.control->hasFocus());
    pane.area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane.area));
    ASSERT_TRUE(pane.control->hasFocus());
    EXPECT_TRUE(turnsTheControl(-1)) << "after another window";

    pane.area.setFocus(Qt::MouseFocusReason);
    pane.control->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_FALSE(turnsTheControl(1)) << "after another control";
    EXPECT_GT(pane.scrolled(), 0);
}

INSTANTIATE_TEST_SUITE_P(Controls, WheelGuardTest, ::testing::ValuesIn(controls),
                         [](const ::testing::TestParamInfo<Control>& info) { return std::string(info.param.name); });

// A click in the field of a spin box that its window gave the focus as it opened: the user chose it.
TEST(WheelGuard, AClickChoosesAControlThatAlreadyHasTheFocus) {
    WheelGuard guard;
    auto* spin = new QSpinBox;
    spin->setRange(0, 100);
    spin->setValue(50);
    Pane pane(spin);
    pane.area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane.area));
    spin->setFocus(Qt::ActiveWindowFocusReason);
    ASSERT_TRUE(spin->hasFocus());
    QWidget* field = spin->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    WheelSupport::turn(spin);
    EXPECT_NE(spin->value(), 50);
    EXPECT_EQ(pane.scrolled(), 0);
}

TEST(WheelGuard, AListInsideThePaneScrollsItselfAndThePaneScrollsPastIt) {
    WheelGuard guard;
    auto* list = new QListWidget;
    for (int i = 1; i <= 60; ++i) list->addItem(QStringLiteral("Output %1").arg(i));
    list->setFixedHeight(120);
    Pane pane(list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane.area));
    WheelSupport::turn(list);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(pane.scrolled(), 0);
    WheelSupport::turn(pane.area.verticalScrollBar());
    EXPECT_GT(pane.scrolled(), 0);
}

}  // namespace WheelGuardTests
