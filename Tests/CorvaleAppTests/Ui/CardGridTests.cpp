// The card grid measures each card at its column width, again whenever a card's content changes, so that
// no card is drawn shorter than its content.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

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

}  // namespace CardGridTests
