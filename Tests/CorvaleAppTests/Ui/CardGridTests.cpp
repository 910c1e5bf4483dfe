// The card grid measures each card at its column width, again whenever a card's content changes, so that
// no card is drawn shorter than its content, and keeps the place the user scrolled to while cards change.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

#include "Ui/CardFrame.h"
#include "Ui/CardGrid.h"
#include "Ui/ElidedLabel.h"

namespace CardGridTests {

namespace {

struct TestCard : CardFrame {
    CardStyle::Header header;
    QLabel* error = nullptr;

    TestCard() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(10);
        header = CardStyle::header(this, new QMenu(this));
        header.title->setFullText(QStringLiteral("Main stage left \u2014 Samsung QM85R portrait wall, gym, jpqy"));
        header.subtitle->setFullText(QStringLiteral("Samsung (MDC) \u00B7 127.0.0.21"));
        layout->addLayout(header.row);
        layout->addWidget(new QLabel(QStringLiteral("On"), this));
        error = new QLabel(this);
        error->setWordWrap(true);
        error->hide();
        layout->addWidget(error);
    }
};

// The card fits its content: nothing overlaps, and it is as tall as its layout asks at its width.
void expectFits(const TestCard& card) {
    EXPECT_GE(card.height(), card.heightForWidth(card.width()));
    EXPECT_GE(card.header.subtitle->geometry().top(), card.header.title->geometry().bottom());
    EXPECT_GE(card.header.title->height(), card.header.title->sizeHint().height());
    if (card.error->isVisible()) {
        EXPECT_LE(card.error->geometry().bottom(), card.height());
        EXPECT_GE(card.error->height(), card.error->heightForWidth(card.error->width()));
    }
}

}  // namespace

TEST(CardGrid, ACardIsMeasuredAgainWhenItsErrorLineAppears) {
    std::vector<TestCard*> made;
    CardGrid grid([&](const QString&) {
        auto* card = new TestCard;
        made.push_back(card);
        return card;
    });
    grid.resize(900, 700);
    grid.setKeys({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    ASSERT_EQ(made.size(), 3u);
    TestCard& card = *made.front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.height() > 0; }));
    QCoreApplication::processEvents();
    expectFits(card);
    const int before = card.height();

    card.error->setText(QStringLiteral("NAK for command 14 \u2014 the display refused the command it was sent"));
    card.error->show();
    // Measured again when the card's layout asks for it, before anything else runs (a paint in between
    // would draw the card squeezed into its old height).
    QCoreApplication::sendPostedEvents(&card, QEvent::LayoutRequest);
    EXPECT_GT(card.height(), before);
    expectFits(card);
    // The card under it has moved down already.
    EXPECT_GT(made[2]->y(), card.geometry().bottom());
    QCoreApplication::processEvents();
    expectFits(card);
    // The card beside it in the row keeps its own height; the next row starts below the taller one.
    EXPECT_EQ(made[1]->height(), before);
    EXPECT_GT(made[2]->y(), card.geometry().bottom());
}

namespace {

// A card of a set height, which the test changes as a card connecting again changes its own.
struct SizedCard : QWidget {
    static constexpr int tall = 150;
    QWidget* filler = new QWidget;

    SizedCard() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        filler->setFixedHeight(tall);
        layout->addWidget(filler);
    }
    void setFill(int fill) {
        filler->setFixedHeight(fill);
        QCoreApplication::processEvents();
    }
};

enum class Scrolled { top, partWay, end };

struct PlaceCase {
    const char* name;
    Scrolled scrolled;
    // Changes the list above the place the user scrolled to: the grid and its cards by key.
    std::function<void(CardGrid&, std::map<QString, SizedCard*>&)> change;
};

const std::vector<QString> threeCards = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};

void growFirst(CardGrid&, std::map<QString, SizedCard*>& cards) { cards["a"]->setFill(SizedCard::tall + 60); }
// Connecting again: its controls go for a moment, long enough for the list to be too short to stay put.
void reconnectFirst(CardGrid&, std::map<QString, SizedCard*>& cards) {
    cards["a"]->setFill(30);
    cards["a"]->setFill(SizedCard::tall);
}
void addAbove(CardGrid& grid, std::map<QString, SizedCard*>&) {
    grid.setKeys({QStringLiteral("new"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QCoreApplication::processEvents();
}
void removeFirst(CardGrid& grid, std::map<QString, SizedCard*>&) {
    grid.setKeys({QStringLiteral("b"), QStringLiteral("c")});
    QCoreApplication::processEvents();
}

const PlaceCase placeCases[] = {
    {"topGrow", Scrolled::top, growFirst},           {"topReconnect", Scrolled::top, reconnectFirst},
    {"topAdd", Scrolled::top, addAbove},             {"topRemove", Scrolled::top, removeFirst},
    {"partWayGrow", Scrolled::partWay, growFirst},   {"partWayReconnect", Scrolled::partWay, reconnectFirst},
    {"partWayAdd", Scrolled::partWay, addAbove},     {"partWayRemove", Scrolled::partWay, removeFirst},
    {"endGrow", Scrolled::end, growFirst},           {"endReconnect", Scrolled::end, reconnectFirst},
    {"endAdd", Scrolled::end, addAbove},             {"endRemove", Scrolled::end, removeFirst},
};

class CardGridPlace : public ::testing::TestWithParam<PlaceCase> {};

// Three cards in one column, shown, the list a little taller than the area.
struct SizedGrid {
    std::map<QString, SizedCard*> cards;
    CardGrid grid{[this](const QString& key) {
        auto* card = new SizedCard;
        cards[key] = card;
        return card;
    }};

    SizedGrid() {
        grid.setMaximumColumns(1);
        grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid.resize(420, 400);
        grid.setKeys(threeCards);
        grid.show();
    }
};

}  // namespace

// Three cards in one column, the list a little taller than the area: at its top it stays at its top, at its end
// at its end, and part-way the first card wholly in view keeps its place on screen, as far as the list's
// length allows, while a card above it changes.
TEST_P(CardGridPlace, TheListKeepsTheUsersPlaceWhileACardAboveChanges) {
    const PlaceCase& c = GetParam();
    SizedGrid sized;
    std::map<QString, SizedCard*>& cards = sized.cards;
    CardGrid& grid = sized.grid;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QCoreApplication::processEvents();
    QScrollBar* bar = grid.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 60);
    ASSERT_LT(bar->maximum(), SizedCard::tall);

    // Part-way: the first card partly out of sight above, the second wholly in view.
    bar->setValue(c.scrolled == Scrolled::top ? 0 : c.scrolled == Scrolled::end ? bar->maximum() : 40);
    QCoreApplication::processEvents();
    const QWidget* held = cards["b"];
    const int onScreen = held->y() - bar->value();

    c.change(grid, cards);
    switch (c.scrolled) {
    case Scrolled::top: EXPECT_EQ(bar->value(), 0); break;
    case Scrolled::end: EXPECT_EQ(bar->value(), bar->maximum()); break;
    case Scrolled::partWay:
        EXPECT_EQ(bar->value(), std::clamp(held->y() - onScreen, 0, bar->maximum()));
        break;
    }
}

// A card taller than the area, scrolled into its middle, is the one the user looks at though no card is wholly
// in view: it keeps its place on screen while a card above it grows, rather than the list going back to its top.
TEST(CardGrid, ACardTallerThanTheAreaKeepsItsPlaceWhileACardAboveGrows) {
    SizedGrid sized;
    std::map<QString, SizedCard*>& cards = sized.cards;
    CardGrid& grid = sized.grid;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QCoreApplication::processEvents();
    cards["b"]->setFill(3 * 400);
    QScrollBar* bar = grid.verticalScrollBar();
    const QWidget* tall = cards["b"];
    bar->setValue(tall->y() + 300);
    QCoreApplication::processEvents();
    ASSERT_LT(tall->y(), bar->value());
    ASSERT_GT(tall->geometry().bottom(), bar->value() + grid.viewport()->height());
    const int onScreen = tall->y() - bar->value();

    growFirst(grid, cards);
    EXPECT_EQ(tall->y() - bar->value(), onScreen);
}

INSTANTIATE_TEST_SUITE_P(Changes, CardGridPlace, ::testing::ValuesIn(placeCases),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

}  // namespace CardGridTests
